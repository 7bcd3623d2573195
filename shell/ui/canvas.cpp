#include "canvas.h"

#include "monofont.h"
#include "printing.h"
#include "text.h"
#include "twips.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPaintEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace shell {

namespace {

// Farthest pixel coordinate handed to the painting engine, whose rasterizer
// works in fixed point and would overflow on coordinates far beyond it.
constexpr double kFarthestPixel = 1.0e6;
// Lines are cut to the window and this many pixels around it before they
// are painted, so a line running off far away still shows its visible part.
constexpr double kLineClipMargin = 4096.0;

constexpr double kMetersPerInch = 0.0254;
constexpr double kTwipsPerInch = 1440.0;

int nearestPixel(double v)
{
    return static_cast<int>(std::lround(v));
}

bool near(double v)
{
    return std::isfinite(v) && std::abs(v) <= kFarthestPixel;
}

// Does the box [x1, x2] x [y1, y2] (either order) reach into `area`?  False
// for coordinates that are not numbers.
bool boxMeets(double x1, double y1, double x2, double y2, const QRectF& area)
{
    return std::min(x1, x2) <= area.right() && std::max(x1, x2) >= area.left()
        && std::min(y1, y2) <= area.bottom() && std::max(y1, y2) >= area.top();
}

// Cuts the segment a-b to `box` (Liang-Barsky); false when nothing is left.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& box)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(),
                         a.y() - box.top(), box.bottom() - a.y()};
    double t0 = 0.0;
    double t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    const QPointF d(dx, dy);
    a = start + t0 * d;
    b = start + t1 * d;
    return std::isfinite(a.x()) && std::isfinite(a.y()) && std::isfinite(b.x())
        && std::isfinite(b.y());
}

// Does the circle's outline stay outside `area` because the area lies wholly
// inside the circle?
bool areaInsideCircle(const QRectF& area, double cx, double cy, double r)
{
    const double inner = r - 1.0;
    if (inner <= 0.0)
        return false;
    for (const QPointF& c : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        if (std::hypot(c.x() - cx, c.y() - cy) >= inner)
            return false;
    }
    return true;
}

// Text bytes as shown: UTF-8, a byte that is not valid UTF-8 as its
// Windows-1252 character (text.h); control characters (which have no glyph)
// become blanks.
QString displayText(std::string_view bytes)
{
    QString text = QString::fromStdString(utf8FromInput(bytes));
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0))
            c = QChar(u' ');
    }
    return text;
}

// A white picture of `pixels` with the screen's DPI, so that text has the
// size it has on the screen.
QImage blankPicture(QSize pixels, double pixelsPerTwip)
{
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const int dotsPerMeter = nearestPixel(pixelsPerTwip * kTwipsPerInch / kMetersPerInch);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

}  // namespace

Canvas::Canvas(QWidget* parent)
    : QWidget(parent)
    , foreColor_(Qt::black)
{
    setFont(monospaceFont());
    // Every paint covers its rectangle with the white ground first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Canvas::clear()
{
    items_.clear();
    shown_.clear();
    currentX_ = 0;
    currentY_ = 0;
    pictureStale_ = true;
    update();
}

void Canvas::setForeColor(const QColor& color)
{
    foreColor_ = color;
}

QColor Canvas::foreColor() const
{
    return foreColor_;
}

void Canvas::add(const Item& item, QString shown)
{
    items_.push_back(item);
    shown_.push_back(std::move(shown));
    update();
}

void Canvas::point(double x, double y)
{
    point(x, y, foreColor_);
}

void Canvas::point(double x, double y, const QColor& color)
{
    add(Item{Item::Kind::Point, color, x, y, 0, 0, {}});
    setCurrentPosition(x, y);
}

void Canvas::line(double x1, double y1, double x2, double y2)
{
    line(x1, y1, x2, y2, foreColor_);
}

void Canvas::line(double x1, double y1, double x2, double y2, const QColor& color)
{
    add(Item{Item::Kind::Line, color, x1, y1, x2, y2, {}});
    setCurrentPosition(x2, y2);
}

void Canvas::circle(double cx, double cy, double radius)
{
    circle(cx, cy, radius, foreColor_);
}

void Canvas::circle(double cx, double cy, double radius, const QColor& color)
{
    add(Item{Item::Kind::Circle, color, cx, cy, radius, 0, {}});
    setCurrentPosition(cx, cy);
}

double Canvas::currentX() const
{
    return currentX_;
}

double Canvas::currentY() const
{
    return currentY_;
}

void Canvas::setCurrentPosition(double x, double y)
{
    currentX_ = x;
    currentY_ = y;
}

void Canvas::write(std::string_view chars)
{
    if (chars.empty())
        return;
    QString shown = displayText(chars);
    const QFontMetricsF fm(font(), this);
    const double perTwip = pixelsPerTwip(this);
    const double width = fm.horizontalAdvance(shown) / perTwip;
    const double height = fm.height() / perTwip;
    const double x = currentX_;
    const double y = currentY_;
    add(Item{Item::Kind::Text, foreColor_, x, y, x + width, y + height, std::string(chars)},
        std::move(shown));
    currentX_ = x + width;
}

void Canvas::endLine()
{
    currentX_ = 0;
    currentY_ += textHeightTwips();
}

int Canvas::widthTwips() const
{
    return pixelsToTwips(width(), this);
}

int Canvas::heightTwips() const
{
    return pixelsToTwips(height(), this);
}

double Canvas::textHeightTwips() const
{
    return QFontMetricsF(font(), this).height() / pixelsPerTwip(this);
}

double Canvas::textWidthTwips(std::string_view chars) const
{
    return QFontMetricsF(font(), this).horizontalAdvance(displayText(chars)) / pixelsPerTwip(this);
}

const std::vector<Canvas::Item>& Canvas::items() const
{
    return items_;
}

void Canvas::paintItems(QPainter& painter, const QRect& area, std::size_t first) const
{
    const double k = pixelsPerTwip(this);
    // One pixel of slack: a coordinate rounds to the nearest pixel.
    const QRectF reach = QRectF(area).adjusted(-1, -1, 1, 1);
    const QRectF lineBox = QRectF(rect()).adjusted(-kLineClipMargin, -kLineClipMargin,
                                                   kLineClipMargin, kLineClipMargin);
    const qreal ascent = QFontMetricsF(font(), this).ascent();

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font());

    lineRun_.clear();
    pointRun_.clear();
    auto flushRuns = [&] {
        if (!lineRun_.empty())
            painter.drawLines(lineRun_.data(), static_cast<int>(lineRun_.size()));
        if (!pointRun_.empty())
            painter.drawPoints(pointRun_.data(), static_cast<int>(pointRun_.size()));
        lineRun_.clear();
        pointRun_.clear();
    };
    QColor penColor;
    bool penSet = false;
    // Lines and points of one colour may be painted in any order among
    // themselves; a new colour, a circle or a text ends the run.
    auto usePen = [&](const QColor& color) {
        if (penSet && color == penColor)
            return;
        flushRuns();
        painter.setPen(QPen(color, 1));
        penColor = color;
        penSet = true;
    };

    for (std::size_t i = first; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const double x1 = item.x1 * k;
        const double y1 = item.y1 * k;
        switch (item.kind) {
        case Item::Kind::Point:
            if (!near(x1) || !near(y1) || !reach.contains(x1, y1))
                break;
            usePen(item.color);
            pointRun_.emplace_back(nearestPixel(x1), nearestPixel(y1));
            break;
        case Item::Kind::Line: {
            QPointF a(x1, y1);
            QPointF b(item.x2 * k, item.y2 * k);
            if (!boxMeets(a.x(), a.y(), b.x(), b.y(), reach))
                break;
            if (!lineBox.contains(a) || !lineBox.contains(b)) {
                if (!clipSegment(a, b, lineBox))
                    break;
            }
            usePen(item.color);
            lineRun_.emplace_back(nearestPixel(a.x()), nearestPixel(a.y()),
                                  nearestPixel(b.x()), nearestPixel(b.y()));
            break;
        }
        case Item::Kind::Circle: {
            const double r = std::abs(item.x2) * k;
            if (!near(x1) || !near(y1) || !near(r))
                break;
            if (!boxMeets(x1 - r, y1 - r, x1 + r, y1 + r, reach) || areaInsideCircle(reach, x1, y1, r))
                break;
            usePen(item.color);
            flushRuns();
            const int pr = nearestPixel(r);
            painter.drawEllipse(QPoint(nearestPixel(x1), nearestPixel(y1)), pr, pr);
            break;
        }
        case Item::Kind::Text:
            if (!near(x1) || !near(y1) || !boxMeets(x1, y1, item.x2 * k, item.y2 * k, reach))
                break;
            usePen(item.color);
            flushRuns();
            painter.drawText(QPointF(nearestPixel(x1), nearestPixel(y1) + ascent), shown_[i]);
            break;
        }
    }
    flushRuns();
}

void Canvas::updatePicture()
{
    const qreal ratio = devicePixelRatio();
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)),
                       static_cast<int>(std::ceil(height() * ratio)));
    const double k = pixelsPerTwip(this);
    if (pictureStale_ || picture_.size() != pixels || picture_.devicePixelRatio() != ratio
        || picturePixelsPerTwip_ != k) {
        picture_ = blankPicture(pixels, k);
        picture_.setDevicePixelRatio(ratio);
        picturePixelsPerTwip_ = k;
        paintedItems_ = 0;
        pictureStale_ = false;
    }
    if (picture_.isNull() || paintedItems_ == items_.size())
        return;
    QPainter painter(&picture_);
    paintItems(painter, rect(), paintedItems_);
    paintedItems_ = items_.size();
}

void Canvas::paintEvent(QPaintEvent* event)
{
    updatePicture();
    QPainter painter(this);
    const QRect area = event->rect();
    if (picture_.isNull()) {
        painter.fillRect(area, Qt::white);
        return;
    }
    const qreal ratio = picture_.devicePixelRatio();
    painter.drawImage(area, picture_,
                      QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
}

void Canvas::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        pictureStale_ = true;
    QWidget::changeEvent(event);
}

QImage Canvas::toImage() const
{
    QImage image = blankPicture(size(), pixelsPerTwip(this));
    if (image.isNull())
        return image;
    QPainter painter(&image);
    paintItems(painter, image.rect(), 0);
    return image;
}

bool Canvas::savePng(const QString& path, QString* error) const
{
    const QImage image = toImage();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        if (error != nullptr) {
            *error = "Cannot draw the picture for the PNG file '" + path + "'";
        }
        return false;
    }
    return writeFileBytes(path, bytes, "PNG file", error);
}

bool Canvas::savePdf(const QString& path, QString* error) const
{
    if (width() <= 0 || height() <= 0) {
        if (error != nullptr) {
            *error = "Cannot draw the picture for the PDF file '" + path + "': it has no size";
        }
        return false;
    }
    return writePdf(path, [this](QPdfWriter& writer) {
        // One dot of the page for one pixel of the screen: the items are
        // placed, and the text sized, exactly as on the screen, in vectors.
        const double dotsPerInch = pixelsPerTwip(this) * kTwipsPerInch;
        writer.setResolution(nearestPixel(dotsPerInch));
        const QPageSize page(QSizeF(width() / dotsPerInch, height() / dotsPerInch), QPageSize::Inch,
                             QString(), QPageSize::ExactMatch);
        if (!writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF())))
            return false;
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        paintItems(painter, rect(), 0);
        return painter.end();
    }, error);
}

QMenu* Canvas::createContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* png = menu->addAction(tr("Save as PNG..."));
    connect(png, &QAction::triggered, this, &Canvas::savePngRequested);
    QAction* pdf = menu->addAction(tr("Save as PDF..."));
    connect(pdf, &QAction::triggered, this, &Canvas::savePdfRequested);
    // Actions a window gives the canvas (saving the plotted values) follow
    // the canvas's own.
    if (!actions().isEmpty()) {
        menu->addSeparator();
        menu->addActions(actions());
    }
    return menu;
}

void Canvas::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(createContextMenu(this));
    menu->exec(event->globalPos());
}

}  // namespace shell

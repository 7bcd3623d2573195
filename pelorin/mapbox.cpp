#include "mapbox.h"

#include "twips.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorin {

MapBox::MapBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapBox::setPicture(const QImage& picture)
{
    picture_ = picture;
    stretched_ = QPixmap();
    update();
}

void MapBox::setMarks(const MapMarks& marks)
{
    marks_ = marks;
    // What the marks say, for those who cannot see them.
    QStringList said;
    for (const ControlPointMark& m : marks_.controlPoints) {
        said << "control point " + QString::fromStdString(ControlPointCaption(m, marks_.residualDecimals)) +
                    (m.largest ? " (largest residual)" : "");
    }
    for (const PointMark& m : marks_.points) {
        said << QString("point %1").arg(m.number);
    }
    setAccessibleDescription(said.join("; "));
    update();
}

void MapBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.fillRect(rect(), Qt::white);
        paintMarks(painter);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    if (stretched_.isNull() || stretched_.size() != pixels) {
        stretched_ = QPixmap::fromImage(
            picture_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        stretched_.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(0, 0, stretched_);
    paintMarks(painter);
}

QPoint MapBox::pixelsOf(double x, double y) const
{
    const double perTwip = shell::pixelsPerTwip(this);
    return QPointF(x * perTwip, y * perTwip).toPoint();
}

// The digitized points first, so that a control point's cross and its
// residual stay readable where a point was digitized on top of it.
void MapBox::paintMarks(QPainter& painter) const
{
    for (const PointMark& mark : marks_.points) {
        paintDot(painter, mark);
    }
    for (const ControlPointMark& mark : marks_.controlPoints) {
        paintCross(painter, mark);
    }
}

// Filled rectangles on whole pixels, not stroked lines: the arms are sharp
// at any scale and the pixel under the click is the mark's own colour.
void MapBox::paintCross(QPainter& painter, const ControlPointMark& mark) const
{
    const QPoint c = pixelsOf(mark.x, mark.y);
    const int arm = mark.largest ? 9 : 7;
    const int half = mark.largest ? 2 : 1;  // arms 3 or 5 pixels thick
    const QRect across(c.x() - arm, c.y() - half, 2 * arm + 1, 2 * half + 1);
    const QRect down(c.x() - half, c.y() - arm, 2 * half + 1, 2 * arm + 1);
    painter.fillRect(across.adjusted(-1, -1, 1, 1), Qt::white);
    painter.fillRect(down.adjusted(-1, -1, 1, 1), Qt::white);
    const QColor colour = QColor::fromRgb(mark.largest ? kLargestResidualColour : kControlPointColour);
    painter.fillRect(across, colour);
    painter.fillRect(down, colour);
    paintCaption(painter, c, arm, QString::fromStdString(ControlPointCaption(mark, marks_.residualDecimals)),
                 colour, mark.largest);
}

void MapBox::paintDot(QPainter& painter, const PointMark& mark) const
{
    const QPoint c = pixelsOf(mark.x, mark.y);
    const QColor colour = QColor::fromRgb(kPointColour);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(c), 4.5, 4.5);
    painter.restore();
    paintCaption(painter, c, 5, QString::number(mark.number), colour, false);
}

// The caption above and right of its mark, or left of it where it would run
// past the box's right edge.
void MapBox::paintCaption(QPainter& painter, QPoint at, int clearance, const QString& text, QColor colour,
                          bool bold) const
{
    QFont captionFont = font();
    captionFont.setBold(bold);
    const QFontMetrics metrics(captionFont);
    const int width = metrics.horizontalAdvance(text);
    int left = at.x() + clearance + 3;
    if (left + width > this->width() && at.x() - clearance - 3 - width >= 0) {
        left = at.x() - clearance - 3 - width;
    }
    const int baseline = std::max(at.y() - 3, metrics.ascent() + 2);
    QPainterPath outline;
    outline.addText(QPointF(left, baseline), captionFont, text);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pale card under the text dims busy map detail such as contour lines
    // without hiding it; the halo keeps each letter apart from the card's
    // edge and from what shows through.
    const QRectF card(left - 2, baseline - metrics.ascent() - 1, width + 4, metrics.height() + 2);
    painter.fillRect(card, QColor(255, 255, 255, 170));
    painter.strokePath(outline, QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(outline, colour);
    painter.restore();
}

void MapBox::mousePressEvent(QMouseEvent* event)
{
    const double perTwip = shell::pixelsPerTwip(this);
    const QPointF at = event->position();
    emit mouseDown(static_cast<float>(at.x() / perTwip), static_cast<float>(at.y() / perTwip));
    event->accept();
}

std::optional<QImage> ReadPicture(const QString& path, QString* error)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (error != nullptr) {
            *error = reader.errorString();
        }
        return std::nullopt;
    }
    return picture;
}

QImage BuiltInPicture()
{
    QImage picture(220, 124, QImage::Format_RGB32);
    picture.fill(QColor(0xF4, 0xEE, 0xD8));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xC8, 0xD8, 0xE8), 1));
    for (int x = 0; x < picture.width(); x += 22) {
        painter.drawLine(x, 0, x, picture.height());
    }
    for (int y = 0; y < picture.height(); y += 22) {
        painter.drawLine(0, y, picture.width(), y);
    }
    // Contour lines round a hill, a little off centre.
    painter.setPen(QPen(QColor(0xA0, 0x60, 0x20), 1.5));
    for (int k = 1; k <= 5; ++k) {
        QPainterPath contour;
        const double rx = 18.0 * k;
        const double ry = 9.5 * k;
        for (int step = 0; step <= 72; ++step) {
            const double t = step * 2 * std::numbers::pi / 72;
            const double wobble = 1 + 0.08 * std::sin(3 * t + k);
            const QPointF p(100 + rx * wobble * std::cos(t), 60 + ry * wobble * std::sin(t));
            step == 0 ? contour.moveTo(p) : contour.lineTo(p);
        }
        painter.drawPath(contour);
    }
    painter.setPen(QPen(QColor(0x20, 0x50, 0xA0), 2));
    painter.drawLine(QPointF(0, 110), QPointF(220, 92));
    return picture;
}

}  // namespace pelorin

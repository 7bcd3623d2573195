#include "mapbox.h"

#include "twips.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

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

void MapBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.fillRect(rect(), Qt::white);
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

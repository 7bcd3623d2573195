// The image box of the scanned map: the picture stretched to the box, and
// the mouse-down position in twips from the box's upper-left corner, which is
// what the digitizer computes with (only the control-point file carries a
// click over to the picture's own pixels, picturescale.h).
#pragma once

#include "marks.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace pelorin {

class MapBox : public QWidget {
    Q_OBJECT
public:
    explicit MapBox(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

    // The marks drawn over the picture, at their twips from the box's corner;
    // they are part of the box's own painting, so they come back whenever the
    // box is painted again (uncovered, resized).
    void setMarks(const MapMarks& marks);
    const MapMarks& marks() const { return marks_; }

    // The colours of the marks; each is drawn with a white halo so that it
    // reads on dark and light parts of any map.
    static constexpr QRgb kControlPointColour = 0xFFD00000;  // red crosses
    static constexpr QRgb kLargestResidualColour = 0xFFC000C0;  // magenta, and bolder
    static constexpr QRgb kPointColour = 0xFF0040E0;  // blue dots

signals:
    // Any button, any shift state; x to the right, y downwards, in twips.
    void mouseDown(float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintMarks(QPainter& painter) const;
    void paintCross(QPainter& painter, const ControlPointMark& mark) const;
    void paintDot(QPainter& painter, const PointMark& mark) const;
    void paintCaption(QPainter& painter, QPoint at, int clearance, const QString& text, QColor colour,
                      bool bold) const;
    QPoint pixelsOf(double x, double y) const;

    QImage picture_;
    MapMarks marks_;
    QPixmap stretched_;  // the picture at the box's size, made again on a resize
};

// Reads a picture file in any format the toolkit reads (BMP, PNG, JPEG, ...).
// nullopt, with the reason in `error`, when the file cannot be read as a
// picture.
std::optional<QImage> ReadPicture(const QString& path, QString* error);

// The picture shown before a map is chosen: a sketch of contour lines.
QImage BuiltInPicture();

}  // namespace pelorin

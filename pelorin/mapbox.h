// The image box of the scanned map: the picture stretched to the box, and
// the mouse-down position in twips from the box's upper-left corner, which is
// all the digitizer needs of a click (the picture's own pixels play no part).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

namespace pelorin {

class MapBox : public QWidget {
    Q_OBJECT
public:
    explicit MapBox(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

signals:
    // Any button, any shift state; x to the right, y downwards, in twips.
    void mouseDown(float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    QPixmap stretched_;  // the picture at the box's size, made again on a resize
};

// Reads a picture file in any format the toolkit reads (BMP, PNG, JPEG, ...).
// nullopt, with the reason in `error`, when the file cannot be read as a
// picture.
std::optional<QImage> ReadPicture(const QString& path, QString* error);

// The picture shown before a map is chosen: a sketch of contour lines.
QImage BuiltInPicture();

}  // namespace pelorin

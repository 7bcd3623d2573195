// A drawing surface in twips (1440 to the inch): the picture boxes on which
// the programs plot networks, graphs and messages.
//
// What is drawn is kept as a list of items and painted again whenever the
// window is uncovered or resized, so a plot never disappears behind another
// window.  Drawing commands move a current position, as text printed next
// starts there: a point or a circle moves it to its centre, a line to its end.
// The canvas is a shell::TextSink, so shell::Printer prints report items on
// it at the current position; an ended line moves the position to the left
// edge, one text line down.
#pragma once

#include "textsink.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

namespace shell {

class Canvas : public QWidget, public TextSink {
    Q_OBJECT
public:
    struct Item {
        enum class Kind { Point, Line, Circle, Text };
        Kind kind;
        QColor color;
        double x1, y1;      // point, line start, circle centre, text top-left (twips)
        double x2, y2;      // line end; circle: x2 is the radius
        std::string text;   // Text items
    };

    explicit Canvas(QWidget* parent = nullptr);

    // Erases everything and puts the current position at the top left (0, 0).
    void clear();

    // The drawing colour used when a command gives none (black at start),
    // and the background (white).
    void setForeColor(const QColor& color);
    QColor foreColor() const;

    // A dot of one pixel (at least) at (x, y); moves the current position there.
    void point(double x, double y);
    void point(double x, double y, const QColor& color);
    void line(double x1, double y1, double x2, double y2);
    void line(double x1, double y1, double x2, double y2, const QColor& color);
    // Circle outline, radius in twips.
    void circle(double cx, double cy, double radius);
    void circle(double cx, double cy, double radius, const QColor& color);

    double currentX() const;
    double currentY() const;
    void setCurrentPosition(double x, double y);

    // TextSink: text at the current position in the drawing colour (its top
    // left corner there); the position moves right by the text's width.
    void write(std::string_view chars) override;
    // The position goes to x = 0, one text line lower.
    void endLine() override;

    // Size of the drawing surface in twips, rounded to whole twips.
    int widthTwips() const;
    int heightTwips() const;
    // Height of one text line in twips.
    double textHeightTwips() const;

    const std::vector<Item>& items() const;

    // The drawing as a picture of the canvas's current size.
    QImage toImage() const;
    // Saves the drawing as PNG; false (and the file untouched) on failure.
    bool savePng(const QString& path) const;

signals:
    // "Save as PNG..." was chosen in the context menu; the window asks for the name.
    void savePngRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace shell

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
//
// Coordinates stay reals in twips; only painting turns them into pixels, at
// the logical DPI of the canvas's screen, each coordinate rounded to the
// nearest pixel (so a point at whole twips lands on shell::twipsToPixels of
// them).  Shapes are drawn one pixel wide without smoothing, as picture boxes
// draw.  Text uses the fixed-pitch font of the report windows
// (shell::monospaceFont), so printed columns line up as in a report; its
// bytes are shown as UTF-8 (text.h: a byte that is not valid UTF-8 as its
// Windows-1252 character), control characters as blanks.  A circle,
// point or text more than a million pixels away from the origin is not
// painted (the painting engine cannot take such coordinates) but stays in
// the list; a line is painted as far as it crosses the window.
//
// The items are painted once onto a picture kept with the canvas (new items
// are added to it; a resize, a clear or another screen density paints it
// anew), and an uncovered part of the window is copied from that picture:
// a long list is not painted again on every exposure, and a part painted
// alone has exactly the pixels of the whole picture (the painting engine
// places the pixels of a line cut at the edge of a smaller area slightly
// differently).
#pragma once

#include "textsink.h"

#include <QColor>
#include <QImage>
#include <QLine>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QPainter;

namespace shell {

class Canvas : public QWidget, public TextSink {
    Q_OBJECT
public:
    struct Item {
        enum class Kind { Point, Line, Circle, Text };
        Kind kind;
        QColor color;
        double x1, y1;      // point, line start, circle centre, text top-left (twips)
        double x2, y2;      // line end; circle: x2 is the radius (y2 unused);
                            // text: bottom-right corner of the text's box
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
    // Width in twips that write() would take for these bytes.
    double textWidthTwips(std::string_view chars) const;

    const std::vector<Item>& items() const;

    // The drawing as a picture of the canvas's current size.
    QImage toImage() const;
    // Saves the drawing as PNG by the suite's file policy (printing.h:
    // writeFileBytes); false, the file untouched and the message in `error`
    // on failure.
    bool savePng(const QString& path, QString* error = nullptr) const;
    // Saves the drawing as a one-page PDF of shapes and text, not pixels, so
    // it stays sharp at any magnification and its text can be searched.  The
    // page is the picture: the canvas's size (in twips, 1440 to the inch) and
    // no margins, so the drawing keeps its scale and measures on paper what
    // it measures on the screen.  Written and failing as savePng.
    bool savePdf(const QString& path, QString* error = nullptr) const;

    // The context menu ("Save as PNG...", "Save as PDF...", then the actions
    // a window added to the canvas, QWidget::addAction); the caller owns it.
    QMenu* createContextMenu(QWidget* parent);

signals:
    // "Save as PNG..." or "Save as PDF..." was chosen in the context menu;
    // the window asks for the name.
    void savePngRequested();
    void savePdfRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void add(const Item& item, QString shown = QString());
    // Paints the items from `first` on that reach into `area` (pixels), on
    // a white ground already laid by the caller.
    void paintItems(QPainter& painter, const QRect& area, std::size_t first) const;
    // Brings the kept picture up to the items, the size and the screen.
    void updatePicture();

    std::vector<Item> items_;
    // Text items as displayed, decoded once when written (null for shapes).
    std::vector<QString> shown_;
    QColor foreColor_;
    double currentX_ = 0;
    double currentY_ = 0;

    // Consecutive lines and points of one colour go to the painter in one
    // call; the buffers are kept between paints.
    mutable std::vector<QLine> lineRun_;
    mutable std::vector<QPoint> pointRun_;

    QImage picture_;                 // the items painted so far (device pixels)
    std::size_t paintedItems_ = 0;   // items_[0, paintedItems_) are on picture_
    double picturePixelsPerTwip_ = 0;
    bool pictureStale_ = true;       // cleared or new font: paint from scratch
};

}  // namespace shell

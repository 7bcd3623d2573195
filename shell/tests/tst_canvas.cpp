/*
 * Exercises shell::Canvas, a widget that keeps drawing commands (points, lines, circles, and text
 * written through shell::Printer) as items in twip coordinates and paints them at pixel scale. The
 * helpers turn whole-twip positions into the canvas's pixels, find the bounding box of non-white
 * pixels, and run short textual drawing scripts. The tests check the stored items, the current
 * position each command leaves, and that toImage() equals what grab() paints, whole or in parts,
 * after hiding, covering and resizing. They also cover PNG saving, the context menu's actions, and
 * painting with non-finite, huge or very many coordinates. Expected pixels come from the same
 * canvas's twip conversion, not from fixed numbers.
 */
#include "canvas.h"
#include "printer.h"
#include "twips.h"

#include <QAction>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using shell::Canvas;

namespace {

using Kind = Canvas::Item::Kind;

// Pixels are compared with these colours through rgb(), so each one must come out of an RGB32
// image unchanged.
const QColor kRed(254, 0, 0);
const QColor kGreen(0, 254, 0);
const QColor kBlue(0, 0, 255);

// Pixel of a position given in whole twips.
QPoint pixelAt(int xTwips, int yTwips, const QWidget* w)
{
    return QPoint(shell::twipsToPixels(xTwips, w), shell::twipsToPixels(yTwips, w));
}

double twipsPerPixel(const QWidget* w)
{
    // Twips per pixel is the reciprocal of pixelsPerTwip. The tests multiply font metrics, which
    // are in pixels, by it to get the expected item sizes in twips.
    return 1.0 / shell::pixelsPerTwip(w);
}

QImage asRgb32(const QImage& image)
{
    // grab() gives a pixmap whose image format may differ from toImage(). Converting it to RGB32
    // first keeps QImage equality down to the pixels.
    return image.convertToFormat(QImage::Format_RGB32);
}

bool isWhite(QRgb c)
{
    // Only pure white counts as background, so anti-aliased grey also counts as ink.
    return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255;
}

// Smallest rectangle holding every pixel that is not white (null if none).
QRect inkBounds(const QImage& image)
{
    // A null QRect united with a 1x1 rectangle gives that rectangle. The first ink pixel therefore
    // starts the bounds, and an all-white image leaves them null.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isWhite(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// firstDifference is used only for failure messages. When the sizes and every pixel agree, the two
// images can have differed only in format.
QString firstDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel %1,%2 is %3, expected %4")
                    .arg(x).arg(y).arg(actual.pixel(x, y), 8, 16).arg(expected.pixel(x, y), 8, 16);
    return QStringLiteral("formats differ");
}

// Runs drawing commands written as "point x y; line x1 y1 x2 y2; circle x y r;
// at x y" on the canvas.
void runScript(Canvas& canvas, const QString& script)
{
    // Commands are split on ';' and words on blanks, with empty parts skipped, so stray blanks are
    // harmless. The numbers follow the keyword.
    for (const QString& command : script.split(u';', Qt::SkipEmptyParts)) {
        const QStringList w = command.split(u' ', Qt::SkipEmptyParts);
        QVERIFY(!w.isEmpty());
        std::vector<double> v;
        for (qsizetype i = 1; i < w.size(); ++i)
            v.push_back(w[i].toDouble());
        // Circles are drawn in kRed; the other commands use the canvas's current drawing colour.
        if (w[0] == u"point" && v.size() == 2)
            canvas.point(v[0], v[1]);
        else if (w[0] == u"line" && v.size() == 4)
            canvas.line(v[0], v[1], v[2], v[3]);
        else if (w[0] == u"circle" && v.size() == 3)
            canvas.circle(v[0], v[1], v[2], kRed);
        else if (w[0] == u"at" && v.size() == 2)
            canvas.setCurrentPosition(v[0], v[1]);
        else
            QFAIL(qPrintable(QStringLiteral("bad command: ") + command));
    }
}

}  // namespace

class TestCanvas : public QObject {
    Q_OBJECT
private slots:
    void currentPosition_data();
    void currentPosition();
    void itemsKeepCoordinatesAndColours();
    void printedTextStartsAtPositionAndAdvances();
    void printedTextIsPaintedBelowRightOfPosition();
    void textBytesDecodedForDisplay_data();
    void textBytesDecodedForDisplay();
    void clearResetsDrawingAndPosition();
    void shapesLandOnTheirPixels();
    void partialRepaintsMatchWholePicture();
    void drawingSurvivesHideShowAndResize();
    void savePngRoundTrip();
    void savePngFailureLeavesFileAlone();
    void contextMenuRequestsSave();
    void contextMenuListsTheWindowsActions();
    void farAwayAndInvalidCoordinates();
    void hundredThousandItemsPaint();
};

void TestCanvas::currentPosition_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    // A new canvas starts at 0,0.
    QTest::newRow("start") << QString() << 0.0 << 0.0;
    QTest::newRow("point") << "point 100 200" << 100.0 << 200.0;
    QTest::newRow("line to its end") << "line 10 20 300 400" << 300.0 << 400.0;
    // A line leaves the position at its second end, whichever direction it runs.
    QTest::newRow("line drawn backwards") << "line 300 400 10 20" << 10.0 << 20.0;
    QTest::newRow("circle to its centre") << "circle 500 600 80" << 500.0 << 600.0;
    QTest::newRow("fractions kept") << "point 12.25 7.5" << 12.25 << 7.5;
    QTest::newRow("set position") << "at 1234.5 -10" << 1234.5 << -10.0;
    QTest::newRow("last command wins") << "line 1 2 3 4; circle 50 60 7; point 8 9" << 8.0 << 9.0;
    QTest::newRow("circle after point") << "point 8 9; circle 50 60 7" << 50.0 << 60.0;
    // line takes both of its ends, so the earlier position plays no part in it.
    QTest::newRow("line ignores start position") << "at 5000 5000; line 10 20 30 40" << 30.0 << 40.0;
    // The network plot moves the text position with a white dot.
    QTest::newRow("dot moves text position") << "circle 400 400 80; point 450 350" << 450.0 << 350.0;
}

void TestCanvas::currentPosition()
{
    QFETCH(QString, script);
    QFETCH(double, x);
    QFETCH(double, y);
    Canvas canvas;
    runScript(canvas, script);
    // The fractions row shows that positions are kept as given, not rounded to pixels or whole
    // twips.
    QCOMPARE(canvas.currentX(), x);
    QCOMPARE(canvas.currentY(), y);
}

void TestCanvas::itemsKeepCoordinatesAndColours()
{
    Canvas canvas;
    // A new canvas draws in black.
    QCOMPARE(canvas.foreColor(), QColor(Qt::black));
    canvas.point(1.5, 2.5);
    canvas.setForeColor(kGreen);
    canvas.line(10, 20, 30.25, 40.75);
    canvas.circle(100, 200, 80, kRed);
    QCOMPARE(canvas.foreColor(), kGreen);  // an explicit colour leaves it alone

    // Items are kept in drawing order. A line keeps its second end in x2,y2, and a circle keeps
    // its radius in x2 (80 here).
    const auto& items = canvas.items();
    QCOMPARE(items.size(), std::size_t(3));
    QCOMPARE(items[0].kind, Kind::Point);
    QCOMPARE(items[0].color, QColor(Qt::black));
    QCOMPARE(items[0].x1, 1.5);
    QCOMPARE(items[0].y1, 2.5);
    QCOMPARE(items[1].kind, Kind::Line);
    QCOMPARE(items[1].color, kGreen);
    QCOMPARE(items[1].x2, 30.25);
    QCOMPARE(items[1].y2, 40.75);
    QCOMPARE(items[2].kind, Kind::Circle);
    QCOMPARE(items[2].color, kRed);
    QCOMPARE(items[2].x1, 100.0);
    QCOMPARE(items[2].y1, 200.0);
    QCOMPARE(items[2].x2, 80.0);
}

void TestCanvas::printedTextStartsAtPositionAndAdvances()
{
    Canvas canvas;
    // Expected text sizes are font metrics in pixels times twips per pixel, for the canvas's own
    // font.
    const QFontMetricsF fm(canvas.font(), &canvas);
    const double perPixel = twipsPerPixel(&canvas);
    const double lineHeight = fm.height() * perPixel;
    QVERIFY(lineHeight > 0);
    QCOMPARE(canvas.textHeightTwips(), lineHeight);

    canvas.setForeColor(kBlue);
    canvas.setCurrentPosition(300, 450);
    shell::Printer out(canvas);
    // An int is printed with one blank on each side, " 12 ". Its item spans from the position to
    // the text's advance in x, and one line height in y.
    out << 12 << shell::endl;

    QCOMPARE(canvas.items().size(), std::size_t(1));
    const Canvas::Item& number = canvas.items()[0];
    QCOMPARE(number.kind, Kind::Text);
    QCOMPARE(number.text, std::string(" 12 "));
    QCOMPARE(number.color, kBlue);
    QCOMPARE(number.x1, 300.0);
    QCOMPARE(number.y1, 450.0);
    // At 300,450, with an advance of a pixels for " 12 ", x2 = 300 + a × twips per pixel.
    QCOMPARE(number.x2, 300.0 + fm.horizontalAdvance(QStringLiteral(" 12 ")) * perPixel);
    QCOMPARE(number.y2, 450.0 + lineHeight);
    // Measured before printing, a text takes the width it takes printed.
    QCOMPARE(canvas.textWidthTwips(" 12 "), number.x2 - number.x1);
    QCOMPARE(canvas.textWidthTwips(""), 0.0);
    // The ended line puts the position at the left edge, one line lower.
    QCOMPARE(canvas.currentX(), 0.0);
    QCOMPARE(canvas.currentY(), 450.0 + lineHeight);

    // Items of one line follow each other; an empty item adds nothing.
    out << "ab";
    out << "";
    out << 7;
    QCOMPARE(canvas.items().size(), std::size_t(3));
    const Canvas::Item& ab = canvas.items()[1];
    const Canvas::Item& seven = canvas.items()[2];
    QCOMPARE(ab.x1, 0.0);
    QCOMPARE(ab.y1, 450.0 + lineHeight);
    QCOMPARE(seven.text, std::string(" 7 "));
    // "ab" is kept as written, without blanks, and the empty string adds no item. The next item
    // starts where the previous one ended.
    QCOMPARE(seven.x1, ab.x2);
    QCOMPARE(seven.x1, fm.horizontalAdvance(QStringLiteral("ab")) * perPixel);
    QCOMPARE(canvas.currentX(), seven.x2);
    QCOMPARE(canvas.currentY(), 450.0 + lineHeight);

    // An empty line moves down only.
    out << shell::endl << shell::endl;
    QCOMPARE(canvas.currentX(), 0.0);
    // The two endl calls move down two more lines, so y is 450 + lineHeight + 2 × lineHeight = 450
    // + 3 × lineHeight.
    QCOMPARE(canvas.currentY(), 450.0 + 3 * lineHeight);
    QCOMPARE(canvas.items().size(), std::size_t(3));

    // Drawing goes on after a paint; a clear removes what was painted.
    canvas.line(0, 0, 5000, 4000, kGreen);
    QCOMPARE(asRgb32(canvas.grab().toImage()), canvas.toImage());
    canvas.clear();
    canvas.point(3000, 3000, kRed);
    // This second grab must not still hold the green line painted by the first.
    const QImage cleared = asRgb32(canvas.grab().toImage());
    QCOMPARE(cleared, canvas.toImage());
    // Only the red point remains, and it is exactly one pixel at its converted position.
    QCOMPARE(inkBounds(cleared), QRect(pixelAt(3000, 3000, &canvas), QSize(1, 1)));
}

void TestCanvas::printedTextIsPaintedBelowRightOfPosition()
{
    Canvas canvas;
    canvas.resize(400, 200);
    canvas.setForeColor(kRed);
    // A white point moves the text position to 1500,1500 without leaving ink, so all ink on the
    // image belongs to the text.
    canvas.point(1500, 1500, Qt::white);
    shell::Printer(canvas) << "MWMW";

    const Canvas::Item& text = canvas.items().back();
    const double k = shell::pixelsPerTwip(&canvas);
    // The item's twip box is converted with floor at the top-left and ceil at the bottom-right, so
    // the text still fits when its edges fall between pixels.
    const QRect box(QPoint(int(std::floor(text.x1 * k)), int(std::floor(text.y1 * k))),
                    QPoint(int(std::ceil(text.x2 * k)), int(std::ceil(text.y2 * k))));
    const QImage image = canvas.toImage();
    const QRect ink = inkBounds(image);
    QVERIFY(!ink.isNull());
    QVERIFY2(box.contains(ink), qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside the text box")
                                               .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    // Real letters, not a sliver: the ink spreads over most of the box width.
    QVERIFY(ink.width() > box.width() / 2);
    // Painted in the drawing colour: the darkest pixel is pure red.
    bool red = false;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            red = red || image.pixel(x, y) == kRed.rgb();
    QVERIFY(red);
}

void TestCanvas::textBytesDecodedForDisplay_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    // The item keeps the raw bytes. How they were decoded shows only in the width, which is
    // compared with the advance of the expected display string.
    QTest::newRow("ascii") << QByteArray(" RMS = ") << QStringLiteral(" RMS = ");
    QTest::newRow("utf-8 sigma") << QByteArray(" \xcf\x83x  = ") << QString::fromUtf8(" σx  = ");
    // Bytes that are not valid UTF-8 are expected to be shown as the Windows-1252 characters in
    // the rows' display strings.
    QTest::newRow("windows-1252 letter") << QByteArray("caf\xe9") << QString::fromUtf8("café");
    QTest::newRow("windows-1252 euro") << QByteArray("\x80 5") << QString::fromUtf8("€ 5");
    // One stray byte leaves the valid UTF-8 beside it as it is.
    QTest::newRow("utf-8 and a stray byte") << QByteArray("\xcf\x83 M\xfcller") << QString::fromUtf8("σ Müller");
    // A tab is measured as one blank.
    QTest::newRow("control as blank") << QByteArray("a\tb") << QStringLiteral("a b");
}

void TestCanvas::textBytesDecodedForDisplay()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    Canvas canvas;
    canvas.write(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    const Canvas::Item& item = canvas.items().front();
    QCOMPARE(item.text, bytes.toStdString());
    const QFontMetricsF fm(canvas.font(), &canvas);
    // The item starts at 0, so x2 is exactly the display string's advance converted to twips.
    QCOMPARE(item.x2, fm.horizontalAdvance(shown) * twipsPerPixel(&canvas));
}

void TestCanvas::clearResetsDrawingAndPosition()
{
    Canvas canvas;
    canvas.resize(200, 100);
    canvas.setForeColor(kBlue);
    canvas.line(0, 0, 2000, 1000);
    canvas.circle(700, 700, 300);
    shell::Printer(canvas) << "text" << shell::endl;
    QVERIFY(!inkBounds(canvas.toImage()).isNull());

    canvas.clear();
    // clear() empties the items and resets the position but keeps the drawing colour. The point
    // drawn afterwards proves the colour was kept.
    QVERIFY(canvas.items().empty());
    QCOMPARE(canvas.currentX(), 0.0);
    QCOMPARE(canvas.currentY(), 0.0);
    QCOMPARE(canvas.foreColor(), kBlue);  // the drawing colour stays
    QVERIFY(inkBounds(canvas.toImage()).isNull());

    canvas.point(30, 30);
    QCOMPARE(canvas.items().size(), std::size_t(1));
    QCOMPARE(canvas.items()[0].color, kBlue);
}

void TestCanvas::shapesLandOnTheirPixels()
{
    Canvas canvas;  // never shown: drawn at its current size
    canvas.resize(300, 200);
    canvas.circle(1500, 1500, 600, kRed);
    canvas.line(150, 2400, 3000, 2400, kBlue);
    canvas.point(3750, 450, kGreen);

    const QImage image = canvas.toImage();
    // toImage() has the widget's size even though the widget was never shown.
    QCOMPARE(image.size(), QSize(300, 200));

    const QPoint centre = pixelAt(1500, 1500, &canvas);
    const int r = shell::twipsToPixels(600, &canvas);
    // The four points one radius from the centre along each axis must be red, and the centre and a
    // pixel just outside must be white. The circle is drawn as a ring, not a disc.
    for (const QPoint& d : {QPoint(r, 0), QPoint(-r, 0), QPoint(0, r), QPoint(0, -r)})
        QCOMPARE(image.pixel(centre + d), kRed.rgb());
    QVERIFY(isWhite(image.pixel(centre)));
    QVERIFY(isWhite(image.pixel(centre + QPoint(r + 2, 0))));

    const QPoint lineStart = pixelAt(150, 2400, &canvas);
    const QPoint lineEnd = pixelAt(3000, 2400, &canvas);
    QCOMPARE(image.pixel(lineStart), kBlue.rgb());
    QCOMPARE(image.pixel((lineStart + lineEnd) / 2), kBlue.rgb());
    // The horizontal line is one pixel thick.
    QVERIFY(isWhite(image.pixel(lineStart + QPoint(0, 1))));
    QVERIFY(isWhite(image.pixel(lineStart + QPoint(0, -1))));

    // A point is exactly one pixel at this scale.
    const QPoint dot = pixelAt(3750, 450, &canvas);
    QCOMPARE(image.pixel(dot), kGreen.rgb());
    for (const QPoint& d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
        QVERIFY(isWhite(image.pixel(dot + d)));

    // Nothing else: the ground is white.
    QVERIFY(isWhite(image.pixel(0, 0)));
    QVERIFY(isWhite(image.pixel(299, 199)));
    const QRect ink = inkBounds(image);
    // The dot at y 450 lies above the circle's top (1500 − 600 = 900), and the line at 2400 lies
    // below its bottom (2100). The ink box therefore runs from the green dot at the top to the
    // blue line at the bottom.
    QCOMPARE(ink, QRect(QPoint(std::min(centre.x() - r, lineStart.x()), dot.y()),
                        QPoint(std::max(centre.x() + r, dot.x()), lineEnd.y())));
}

void TestCanvas::partialRepaintsMatchWholePicture()
{
    Canvas canvas;
    canvas.resize(320, 240);
    // Shapes crossing the parts with their ends outside them.
    canvas.line(0, 0, 4800, 3600, kBlue);
    canvas.line(4700, 100, 100, 3500, kRed);
    canvas.circle(2400, 1800, 1500, kGreen);
    canvas.circle(2400, 1800, 80, kRed);
    for (int i = 0; i < 40; ++i)
        canvas.point(120.0 * i, 90.0 * i, kRed);
    canvas.setCurrentPosition(1000, 1000);
    // A string, an ended line and a double put text into the parts as well.
    shell::Printer(canvas) << "Residuals of map coords" << shell::endl << 3.25;

    const QImage whole = canvas.toImage();
    // Each part is grabbed on its own, so painting is clipped to it. Shapes whose ends lie outside
    // a part must still match the whole picture there, down to the single-pixel part.
    for (const QRect& part : {QRect(0, 0, 320, 240), QRect(100, 50, 60, 40), QRect(150, 110, 20, 20),
                              QRect(1, 1, 1, 1), QRect(60, 60, 80, 30), QRect(250, 0, 70, 240)}) {
        const QImage painted = asRgb32(canvas.grab(part).toImage());
        QVERIFY2(painted == whole.copy(part), qPrintable(firstDifference(painted, whole.copy(part))));
    }
}

void TestCanvas::drawingSurvivesHideShowAndResize()
{
    Canvas canvas;
    canvas.resize(240, 160);
    // The canvas is shown so that hiding, covering and resizing go through real paint events.
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    canvas.circle(1200, 1200, 600, kRed);
    canvas.line(0, 2000, 3000, 100, kBlue);
    shell::Printer(canvas) << "P1" << shell::endl;
    const QImage before = asRgb32(canvas.grab().toImage());
    QVERIFY(!inkBounds(before).isNull());
    QCOMPARE(before, canvas.toImage());

    // Another window over it, then hidden and shown again.
    auto cover = std::make_unique<QWidget>();
    cover->setGeometry(canvas.geometry());
    cover->show();
    QVERIFY(QTest::qWaitForWindowExposed(cover.get()));
    // Destroying the cover exposes the canvas again, and it must repaint from its items.
    cover.reset();
    canvas.hide();
    QCoreApplication::processEvents();
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    QCOMPARE(asRgb32(canvas.grab().toImage()), before);

    // Larger: the same drawing, white around it.
    canvas.resize(400, 300);
    QCoreApplication::processEvents();
    const QImage larger = asRgb32(canvas.grab().toImage());
    QCOMPARE(larger.size(), QSize(400, 300));
    // The old area is unchanged after growing, so drawing stays anchored at the top-left and is
    // not stretched.
    QCOMPARE(larger.copy(0, 0, 240, 160), before);
    QVERIFY(inkBounds(larger.copy(240, 0, 160, 300)).isNull());
    QVERIFY(inkBounds(larger.copy(0, 160, 400, 140)).isNull());
    // Resizing keeps the circle, the line and the one text item; endl adds no item.
    QCOMPARE(canvas.items().size(), std::size_t(3));
}

void TestCanvas::savePngRoundTrip()
{
    Canvas canvas;
    canvas.resize(160, 120);
    canvas.circle(1200, 900, 450, kRed);
    canvas.line(0, 0, 2400, 1800, kBlue);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("network.png"));
    // A file with other content already sits at the path. savePng must replace it and leave no
    // other file in the folder, which the entryList check confirms.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older plot");
    old.close();

    QVERIFY(canvas.savePng(path));
    QImage saved(path, "PNG");
    QVERIFY(!saved.isNull());
    // Reading the file back as PNG must give exactly toImage()'s pixels.
    QCOMPARE(asRgb32(saved), canvas.toImage());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("network.png")});
}

void TestCanvas::savePngFailureLeavesFileAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Canvas canvas;
    canvas.resize(50, 50);
    canvas.point(100, 100);

    // No such folder.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/plot.png"));
    QVERIFY(!canvas.savePng(missing));
    QVERIFY(!QFile::exists(missing));
    // A folder in the way of the file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.png")));
    QVERIFY(!canvas.savePng(dir.filePath(QStringLiteral("taken.png"))));

    // A canvas without area has no picture to save; the old file stays.
    const QString path = dir.filePath(QStringLiteral("plot.png"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older plot");
    old.close();
    // A 0×0 canvas has a null image. savePng then fails, and the old bytes stay in the file.
    canvas.resize(0, 0);
    QVERIFY(canvas.toImage().isNull());
    QVERIFY(!canvas.savePng(path));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an older plot"));
}

void TestCanvas::contextMenuRequestsSave()
{
    Canvas canvas;
    // The menu's actions only emit these signals; the window that owns the canvas does the saving.
    QSignalSpy png(&canvas, &Canvas::savePngRequested);
    QSignalSpy pdf(&canvas, &Canvas::savePdfRequested);
    // The caller owns the returned menu, held in a unique_ptr here.
    const std::unique_ptr<QMenu> menu(canvas.createContextMenu(nullptr));
    const QList<QAction*> actions = menu->actions();
    // With no actions added to the canvas, the menu holds exactly the two save actions, PNG first.
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), QStringLiteral("Save as PNG..."));
    QCOMPARE(actions[1]->text(), QStringLiteral("Save as PDF..."));
    actions[0]->trigger();
    QCOMPARE(png.count(), 1);
    QCOMPARE(pdf.count(), 0);
    actions[1]->trigger();
    QCOMPARE(png.count(), 1);
    QCOMPARE(pdf.count(), 1);
}

// A window's own action on the canvas (saving the values plotted) follows
// the picture's two, after a separator.
void TestCanvas::contextMenuListsTheWindowsActions()
{
    Canvas canvas;
    auto* values = new QAction(QStringLiteral("Save values as CSV..."), &canvas);
    QSignalSpy triggered(values, &QAction::triggered);
    // The action is added to the canvas's own action list, and createContextMenu appends it after
    // the separator.
    canvas.addAction(values);
    const std::unique_ptr<QMenu> menu(canvas.createContextMenu(nullptr));
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions[1]->text(), QStringLiteral("Save as PDF..."));
    QVERIFY(actions[2]->isSeparator());
    // The menu holds the same QAction object, so triggering it reaches the window's connection.
    QCOMPARE(actions[3], values);
    actions[3]->trigger();
    QCOMPARE(triggered.count(), 1);
}

void TestCanvas::farAwayAndInvalidCoordinates()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Canvas canvas;
    canvas.resize(200, 100);
    // A plot whose scale divided by a zero spread.
    canvas.circle(nan, nan, 80, kRed);
    // NaN, infinite and huge coordinates must be stored yet paint nothing. The ink check below
    // allows only the blue line.
    canvas.point(inf, 400);
    canvas.line(nan, 0, 100, 100);
    canvas.line(-inf, 300, inf, 300);
    canvas.circle(1e300, -1e300, 1e300);
    canvas.circle(1000, 700, 1e12);
    canvas.point(-1e200, 1e200);
    // Text placed at a non-finite or very distant position is stored but leaves no ink.
    canvas.setCurrentPosition(1e300, nan);
    shell::Printer(canvas) << "far" << shell::endl;
    canvas.setCurrentPosition(-1e15, 100);
    shell::Printer(canvas) << "left of everything";
    // A line from far away through the window is painted where it crosses.
    canvas.line(-1e13, 750, 1e13, 750, kBlue);
    // All ten commands are kept: seven shapes, two texts and the blue line.
    QCOMPARE(canvas.items().size(), std::size_t(10));

    const QImage image = canvas.toImage();
    const int row = shell::twipsToPixels(750, &canvas);
    for (int x : {0, 100, 199})
        QCOMPARE(image.pixel(x, row), kBlue.rgb());
    const QRect ink = inkBounds(image);
    // The -inf to inf line at 300 paints nothing, while the finite one at 750 fills a full
    // 200-pixel row one pixel high.
    QCOMPARE(ink, QRect(0, row, 200, 1));
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    // Painting on screen must give the same pixels as toImage().
    QCOMPARE(asRgb32(canvas.grab().toImage()), image);
}

void TestCanvas::hundredThousandItemsPaint()
{
    Canvas canvas;
    canvas.resize(640, 480);
    const int count = 100000;
    // A curve of short segments like the genetic-algorithm graph, then a
    // network-like mix of circles, dots and names, some of them off the canvas.
    canvas.setCurrentPosition(0, 3600);
    // The curve has 50,000 segments. Each one starts at the current position, which is the end of
    // the segment before it.
    for (int i = 0; i < count / 2; ++i) {
        const double x = i * 0.2;
        canvas.line(canvas.currentX(), canvas.currentY(), x, 3600 - 3000 * std::sin(x / 800.0), kRed);
    }
    shell::Printer out(canvas);
    for (int i = 0; canvas.items().size() < std::size_t(count); ++i) {
        // For i = 1, x = 7919 % 12000 − 1000 = 6919 and y = 104729 % 9000 − 1000 = 4729. Over all
        // i, x stays in −1000..10999 and y in −1000..7999.
        const double x = double((i * 7919LL) % 12000 - 1000);
        const double y = double((i * 104729LL) % 9000 - 1000);
        switch (i % 4) {
        case 0: canvas.circle(x, y, 80, kGreen); break;
        case 1: canvas.point(x, y); break;
        case 2: canvas.line(x, y, y, x, kBlue); break;
        // Each printed number adds one item, starting at the position left by the shape drawn
        // before it.
        default: out << i; break;
        }
    }
    QCOMPARE(canvas.items().size(), std::size_t(count));

    const QImage image = canvas.toImage();
    QCOMPARE(image.size(), QSize(640, 480));
    QVERIFY(!inkBounds(image).isNull());
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    QCOMPARE(asRgb32(canvas.grab().toImage()), image);
    // A partial repaint and a clear must still work after this many items, and after the clear the
    // picture is all white.
    canvas.repaint(QRect(100, 100, 50, 50));
    canvas.clear();
    QVERIFY(inkBounds(canvas.toImage()).isNull());
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"

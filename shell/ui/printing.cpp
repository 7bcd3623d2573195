#include "printing.h"

#include "error.h"
#include "files.h"
#include "reportfile.h"

#include "canvas.h"
#include "dialogs.h"
#include "monofont.h"
#include "printview.h"

#include <QAction>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

const QString kPngFilter = QStringLiteral("PNG Images|*.png|All Files|*.*");
const QString kPdfFilter = QStringLiteral("PDF Files|*.pdf|All Files|*.*");

// A font measured against a printer's resolution: the fonts of the screen
// come in whole pixels, but a page is measured in its own dots.
QFontMetricsF measured(const QFont& font, QPagedPaintDevice& device)
{
    return QFontMetricsF(font, &device);
}

// The line that takes the most room.  In a fixed-pitch font it stays the
// widest at every size, so the fitting below measures only it.
QString widestLine(const QStringList& lines, const QFontMetricsF& metrics)
{
    QString widest;
    qreal widestWidth = -1;
    for (const QString& line : lines) {
        const qreal w = metrics.horizontalAdvance(line);
        if (w > widestWidth) {
            widest = line;
            widestWidth = w;
        }
    }
    return widest;
}

// The font in which the widest line fits `width`, no smaller than the
// smallest legible size.  Advances grow with the size in proportion, but
// glyph metrics are rounded at each size: the proportional guess is checked
// and nudged down until it really fits.
QFont fittedFont(const QFont& base, const QStringList& lines, qreal width, QPagedPaintDevice& device)
{
    QFont font = base;
    if (font.pointSizeF() <= 0) {
        font.setPointSizeF(kDefaultPrintPointSize);
    }
    const QString widest = widestLine(lines, measured(font, device));
    const qreal widestWidth = measured(font, device).horizontalAdvance(widest);
    if (widestWidth <= width) {
        return font;
    }
    qreal size = std::max(kSmallestPrintPointSize, font.pointSizeF() * width / widestWidth);
    font.setPointSizeF(size);
    while (size > kSmallestPrintPointSize && measured(font, device).horizontalAdvance(widest) > width) {
        size = std::max(kSmallestPrintPointSize, size - 0.1);
        font.setPointSizeF(size);
    }
    return font;
}

// Does `text` fit into `width`?
bool fits(const QString& text, const QFontMetricsF& metrics, qreal width)
{
    return metrics.horizontalAdvance(text) <= width;
}

// How many characters from `from` on fit into `width` (at least one, and
// never the first half of a surrogate pair alone).  The font is fixed-pitch,
// so counting cells would do; measuring keeps a wide glyph honest.
qsizetype fittingLength(const QString& text, qsizetype from, const QFontMetricsF& metrics, qreal width)
{
    qsizetype n = 1;
    while (from + n < text.size() && fits(text.mid(from, n + 1), metrics, width)) {
        ++n;
    }
    if (from + n < text.size() && text.at(from + n - 1).isHighSurrogate() && n > 1) {
        --n;
    }
    return n;
}

// `line` in pieces that fit `width`: the first as much of it as fits, each
// further piece the continuation mark and as much of the rest as fits.
QStringList wrapped(const QString& line, const QFontMetricsF& metrics, qreal width)
{
    const QString mark = QString::fromUtf16(kContinuationMark);
    const qreal markWidth = metrics.horizontalAdvance(mark);
    QStringList pieces;
    qsizetype from = fittingLength(line, 0, metrics, width);
    pieces << line.left(from);
    while (from < line.size()) {
        const qsizetype n = fittingLength(line, from, metrics, std::max<qreal>(width - markWidth, 0));
        pieces << mark + line.mid(from, n);
        from += n;
    }
    return pieces;
}

// The lines as printed: those too wide for the page wrapped.
QStringList printedLines(const QStringList& lines, const QFontMetricsF& metrics, qreal width, int& wrappedCount)
{
    QStringList printed;
    printed.reserve(lines.size());
    wrappedCount = 0;
    for (const QString& line : lines) {
        if (fits(line, metrics, width)) {
            printed << line;
        } else {
            printed << wrapped(line, metrics, width);
            ++wrappedCount;
        }
    }
    return printed;
}

}  // namespace

std::optional<PrintedPages> printLines(QPagedPaintDevice& device, const QStringList& lines, const QFont& font)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        return std::nullopt;
    }
    // The painter's origin is the top left corner of the printable area.
    const qreal width = device.width();
    const qreal height = device.height();

    PrintedPages result;
    const QFont printFont = fittedFont(font, lines, width, device);
    const QFontMetricsF metrics = measured(printFont, device);
    const QStringList printed = printedLines(lines, metrics, width, result.wrappedLines);
    const qreal lineStep = metrics.lineSpacing();
    result.pointSize = printFont.pointSizeF();
    result.linesPerPage = std::max(1, static_cast<int>(std::floor(height / lineStep)));

    painter.setFont(printFont);
    painter.setPen(Qt::black);
    result.pages = 1;
    for (qsizetype i = 0; i < printed.size(); ++i) {
        const int row = static_cast<int>(i % result.linesPerPage);
        if (i > 0 && row == 0) {
            if (!device.newPage()) {
                painter.end();
                return std::nullopt;
            }
            ++result.pages;
        }
        painter.drawText(QPointF(0, row * lineStep + metrics.ascent()), printed.at(i));
    }
    if (!painter.end()) {
        return std::nullopt;
    }
    return result;
}

QPageLayout reportPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

bool writeFileBytes(const QString& path, const QByteArray& bytes, const std::string& role, QString* error)
{
    try {
        refuseOverHeldFiles(path.toStdString(), role);
        ReportFile file(path.toStdString(), ReportFile::Mode::Replace, role);
        file.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        file.close();
    } catch (const Error& e) {
        if (error != nullptr) {
            *error = QString::fromStdString(e.what());
        }
        return false;
    }
    return true;
}

bool writePdf(const QString& path, const std::function<bool(QPdfWriter&)>& paint, QString* error)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("shell"));
        if (!paint(writer)) {
            if (error != nullptr) {
                *error = "Cannot paint the pages of the PDF file '" + path + "'";
            }
            return false;
        }
    }
    return writeFileBytes(path, bytes, "PDF file", error);
}

QStringList viewLines(const PrintView& view)
{
    if (view.lineCount() == 0) {
        return {};
    }
    return view.text().split(u'\n');
}

namespace {

void printView(PrintView* view, Dialogs& dialogs)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!dialogs.choosePrinter(view->window(), printer)) {
        return;
    }
    if (!printLines(printer, viewLines(*view), monospaceFont())) {
        const QString where = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        dialogs.message(view->window(), "The text could not be printed on '" + where + "'.");
    }
}

void saveViewAsPdf(PrintView* view, Dialogs& dialogs)
{
    const QString name = dialogs.saveFileName(view->window(), kPdfFilter);
    if (name.isEmpty()) {
        return;
    }
    const QStringList lines = viewLines(*view);
    QString reason;
    const bool saved = writePdf(
        name,
        [&lines](QPdfWriter& writer) {
            writer.setPageLayout(reportPageLayout());
            return printLines(writer, lines, monospaceFont()).has_value();
        },
        &reason);
    if (!saved) {
        dialogs.message(view->window(), reason);
    }
}

}  // namespace

QAction* addPrinting(PrintView* view, Dialogs& dialogs, QWidget* shortcutScope)
{
    auto* print = new QAction(QObject::tr("Print..."), view);
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    print->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(print, &QAction::triggered, view, [view, &dialogs] { printView(view, dialogs); });

    auto* pdf = new QAction(QObject::tr("Save as PDF..."), view);
    QObject::connect(pdf, &QAction::triggered, view, [view, &dialogs] { saveViewAsPdf(view, dialogs); });

    // The view's own actions are listed in its context menu.
    view->addAction(print);
    view->addAction(pdf);
    if (shortcutScope != nullptr) {
        shortcutScope->addAction(print);
    }
    return print;
}

void saveCanvas(QWidget* window, Dialogs& dialogs, const Canvas& canvas, PictureFormat format)
{
    const bool pdf = format == PictureFormat::Pdf;
    const QString name = dialogs.saveFileName(window, pdf ? kPdfFilter : kPngFilter);
    if (name.isEmpty()) {
        return;
    }
    QString reason;
    if (!(pdf ? canvas.savePdf(name, &reason) : canvas.savePng(name, &reason))) {
        dialogs.message(window, reason);
    }
}

}  // namespace shell

// Paper copies and PDF files of what the windows show: the printed report
// lines of a print view, and the pictures of a canvas.
//
// Report lines are printed in the fixed-pitch font of the print views, so
// the columns of a report stay columns on paper.  A line wider than the
// page is never cut off silently:
//   - first the font is made smaller, for every line of the copy alike,
//     until the longest line fits the width of the page;
//   - below kSmallestPrintPointSize the print would no longer be legible,
//     so the font stays at that size and a line still too wide is wrapped:
//     its rest goes on the next lines, each starting with the continuation
//     mark kContinuationMark, so the reader sees it is one line.
// As many lines go on a page as fit its height.
//
// Printing and saving as PDF share one rendering (printLines), so a PDF file
// shows exactly what a printer would print.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <optional>

class QAction;
class QPagedPaintDevice;
class QPdfWriter;
class QWidget;

namespace shell {

class Canvas;
class Dialogs;
class PrintView;

// The smallest font size in which report lines are printed (points).
inline constexpr qreal kSmallestPrintPointSize = 6.0;
// Starts each continuation of a line wrapped at the page's edge.
inline constexpr char16_t kContinuationMark[] = u"\u00bb ";
// The size of the font when the one given has its size in pixels only.
inline constexpr qreal kDefaultPrintPointSize = 10.0;

// How a copy of report lines came out.
struct PrintedPages {
    int pages = 0;
    int linesPerPage = 0;   // printed lines (continuations counted) per full page
    qreal pointSize = 0;    // size of the font the lines were printed in
    int wrappedLines = 0;   // lines too wide even in the smallest font
};

// Prints `lines` on `device` (a printer or a PDF writer, with its page set
// up) in `font`, fitted to the page as described above.  Nothing when
// painting on the device cannot begin (a printer that is not there, a file
// that cannot be written).
std::optional<PrintedPages> printLines(QPagedPaintDevice& device, const QStringList& lines, const QFont& font);

// The page of a PDF copy of report lines: A4 upright, 15 mm margins.
QPageLayout reportPageLayout();

// Writes a file the program makes besides its reports (a PDF, a picture)
// by the suite's file policy, as a report is written (reportfile.h): a
// side file that takes the name only when the whole file is written, a
// device written in place, and never one of the files the program holds
// (files.h: its input, its report).  `role` names the file in messages
// ("PDF file").  On failure, false and the message in `error`.
bool writeFileBytes(const QString& path, const QByteArray& bytes, const std::string& role, QString* error = nullptr);

// Writes a PDF file so (writeFileBytes).  `paint` sets up the page and
// paints; it returns false when it could not.
bool writePdf(const QString& path, const std::function<bool(QPdfWriter&)>& paint, QString* error = nullptr);

// Gives a print view "Print..." (Ctrl+P) and "Save as PDF..." in its
// context menu.  The shortcut works while the view, or `shortcutScope` (its
// window, say) or a control in it, has the focus.  The printer and the file
// name are asked through `dialogs`, which must outlive the view.  Returns
// the "Print..." action.
QAction* addPrinting(PrintView* view, Dialogs& dialogs, QWidget* shortcutScope = nullptr);

// The lines of a print view as they are shown.
QStringList viewLines(const PrintView& view);

// The file formats in which a canvas saves its picture.
enum class PictureFormat { Png, Pdf };

// Asks for a file name and saves the picture in it (writeFileBytes); a
// failure is told by its message ("Cannot create the PNG file 'NAME': Is a
// directory").  A cancelled choice saves nothing.
void saveCanvas(QWidget* window, Dialogs& dialogs, const Canvas& canvas, PictureFormat format);

}  // namespace shell

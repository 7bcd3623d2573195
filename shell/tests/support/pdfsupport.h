// Reading printed PDF files back in tests, with the tools of poppler-utils:
// pdftotext for the text a reader of the file sees, pdfinfo for the page,
// pdfimages for pictures embedded as pixels.
#pragma once

#include "canvas.h"
#include "dialogs.h"
#include "printview.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QStringList>
#include <QtTest>

#include <memory>

namespace suitetest {

inline bool havePdfTools()
{
    return !QStandardPaths::findExecutable("pdftotext").isEmpty()
        && !QStandardPaths::findExecutable("pdfinfo").isEmpty()
        && !QStandardPaths::findExecutable("pdfimages").isEmpty();
}

#define SUITE_REQUIRE_PDF_TOOLS()                                                                 \
    do {                                                                                          \
        if (!suitetest::havePdfTools())                                                           \
            QSKIP("pdftotext, pdfinfo, pdfimages (Debian package poppler-utils) not installed: "   \
                  "the PDF files cannot be read back");                                           \
    } while (false)

// What `tool` writes to its standard output, or a line saying that it failed.
inline QString pdfTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The pages of a PDF file as pdftotext lays them out, each a list of its
// non-blank lines with runs of blanks made single: the layout only guesses
// the width of a gap between words (two blanks may come back as three).
inline QList<QStringList> pdfPages(const QString& path)
{
    QString text = pdfTool("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"});
    if (text.endsWith(u'\f'))
        text.chop(1);
    QList<QStringList> pages;
    for (const QString& page : text.split(u'\f')) {
        QStringList lines;
        for (const QString& line : page.split(u'\n')) {
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        }
        pages << lines;
    }
    return pages;
}

// The lines of every page, one after the other.
inline QStringList pdfLines(const QString& path)
{
    QStringList all;
    for (const QStringList& page : pdfPages(path))
        all << page;
    return all;
}

// The lines made comparable with pdfLines: blank ones left out, blanks single.
inline QStringList comparableLines(const QStringList& lines)
{
    QStringList kept;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            kept << line.simplified();
    }
    return kept;
}

// The size of the first page, in points ("Page size: 225 x 150 pts").
inline QSizeF pdfPageSize(const QString& path)
{
    static const QRegularExpression size(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)");
    const QRegularExpressionMatch match = size.match(pdfTool("pdfinfo", {path}));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// Pictures embedded as pixels (pdfimages lists them under two heading lines).
inline int pdfImageCount(const QString& path)
{
    return int(pdfTool("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts).size()) - 2;
}

inline bool isPdfFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

// Chooses `text` in the context menu of `view`; false when it has no such entry.
inline bool chooseFromMenu(shell::PrintView* view, const QString& text)
{
    const std::unique_ptr<QMenu> menu(view->createContextMenu(nullptr));
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// The first word of the last text item on `canvas` (empty if none): a
// text running off the picture's edge is cut there on the page as well.
inline QString lastCanvasWord(const shell::Canvas* canvas)
{
    const auto& items = canvas->items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const QString text = QString::fromStdString(it->text).simplified();
        if (it->kind == shell::Canvas::Item::Kind::Text && !text.isEmpty())
            return text.section(' ', 0, 0);
    }
    return {};
}

// A window's picture saved as PDF through the canvas's context menu: into
// `pdf` a PDF file holding the picture's last text as text (not pixels);
// into a folder, refused with the file policy's message.
inline void checkCanvasSavesPdf(shell::ScriptedDialogs& dialogs, shell::Canvas* canvas, const QString& pdf,
                                const QString& folder)
{
    const QString label = lastCanvasWord(canvas);
    QVERIFY2(!label.isEmpty(), "the picture holds no text to look for");
    dialogs.files << pdf;
    emit canvas->savePdfRequested();
    QCOMPARE(dialogs.filters.last(), QString("PDF Files|*.pdf|All Files|*.*"));
    QCOMPARE(dialogs.messages, QStringList());
    QVERIFY(isPdfFile(pdf));
    if (havePdfTools()) {
        const QString text = pdfLines(pdf).join('\n');
        QVERIFY2(text.contains(label), qPrintable(label + " not in: " + text));
        QCOMPARE(pdfImageCount(pdf), 0);
    }
    dialogs.files << folder;
    emit canvas->savePdfRequested();
    QCOMPARE(dialogs.messages, QStringList{"Cannot create the PDF file '" + folder + "': Is a directory"});
}

}  // namespace suitetest

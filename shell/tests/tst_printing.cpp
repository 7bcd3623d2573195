// Printing and PDF copies: report lines from a print view, pictures from a
// canvas.  What was written is read back with pdftotext (poppler-utils),
// so the tests see the text a reader of the file would see.
#include "canvas.h"
#include "dialogs.h"
#include "files.h"
#include "monofont.h"
#include "printing.h"
#include "printwindow.h"
#include "twips.h"

#include "pdfsupport.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

using shell::PrintedPages;

namespace {

using suitetest::chooseFromMenu;
using suitetest::isPdfFile;
using suitetest::pdfLines;
using suitetest::pdfPages;

QByteArray fileStart(const QString& path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// Report lines told apart by their number, each a little different, with
// single blanks between words, as they come back from pdfPages.
QStringList reportLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        lines << QStringLiteral("Point P%1 E = %2 N = %3")
                     .arg(i, 3, 10, QChar('0'))
                     .arg(1000 + 7.25 * i, 0, 'f', 3)
                     .arg(2000 - 3.5 * i, 0, 'f', 3);
    }
    return lines;
}

void write(shell::TextSink& sink, const QStringList& lines)
{
    for (const QString& line : lines) {
        sink.write(line.toStdString());
        sink.endLine();
    }
}

// Lines per page of a PDF copy of a report, from a throw-away copy.
int reportLinesPerPage()
{
    QBuffer scratch;
    scratch.open(QIODevice::WriteOnly);
    QPdfWriter writer(&scratch);
    writer.setPageLayout(shell::reportPageLayout());
    const std::optional<PrintedPages> printed = shell::printLines(writer, {"x"}, shell::monospaceFont());
    return printed ? printed->linesPerPage : 0;
}

QAction* menuAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Names in `folder` that are not `keep`: side files left behind.
QStringList strayFiles(const QString& folder, const QStringList& keep)
{
    QStringList stray = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& k : keep)
        stray.removeAll(k);
    return stray;
}

}  // namespace

class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void init();
    void filesBesideReportsFollowThePolicy();
    void printViewMenuOffersPrinting();
    void threePageReportSavedAsPdf();
    void wideLines_data();
    void wideLines();
    void pdfFailures_data();
    void pdfFailures();
    void ctrlPCallsThePrintDialog_data();
    void ctrlPCallsThePrintDialog();
    void canvasPdfIsVectorAtPictureSize();
    void canvasPdfFailureLeavesFileAlone();
    void failedPaintingKeepsEarlierFile();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    shell::ScriptedDialogs dialogs_;
    std::unique_ptr<shell::PrintWindow> window_;
    shell::PrintView* view_ = nullptr;
};

void TestPrinting::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_ = shell::ScriptedDialogs();
    window_ = std::make_unique<shell::PrintWindow>(shell::PrintWindowSpec{"Form2", "Results"}, dialogs_);
    view_ = window_->view();
}

void TestPrinting::printViewMenuOffersPrinting()
{
    write(*view_, reportLines(3));
    const std::unique_ptr<QMenu> menu(view_->createContextMenu(nullptr));
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? "--" : action->text());
    QCOMPARE(texts, (QStringList{"Copy", "Select All", "--", "Print...", "Save as PDF..."}));
    QCOMPARE(menuAction(menu.get(), "Print...")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    // Saving asks for a PDF file.
    menuAction(menu.get(), "Save as PDF...")->trigger();
    QCOMPARE(dialogs_.filters, QStringList{"PDF Files|*.pdf|All Files|*.*"});
}

// A report of three pages: every line comes back, in order, a Greek letter
// as itself, and a page holds as many lines as fit, the last page the rest.
void TestPrinting::threePageReportSavedAsPdf()
{
    SUITE_REQUIRE_PDF_TOOLS();
    const int perPage = reportLinesPerPage();
    QVERIFY(perPage > 10);
    const int rest = perPage / 2;
    QStringList lines = reportLines(2 * perPage + rest);
    lines[perPage + 3] = QString::fromUtf8("Standard error of unit weight σ0 = 0.0012 m");
    write(*view_, lines);

    const QString pdf = dir_->filePath("report.pdf");
    dialogs_.files << pdf;
    QVERIFY(chooseFromMenu(view_, "Save as PDF..."));
    QCOMPARE(dialogs_.messages, QStringList());
    QVERIFY(isPdfFile(pdf));

    const QList<QStringList> pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages[0], lines.mid(0, perPage));
    QCOMPARE(pages[1], lines.mid(perPage, perPage));
    QCOMPARE(pages[2], lines.mid(2 * perPage));
    QCOMPARE(strayFiles(dir_->path(), {"report.pdf"}), QStringList());
}

// Lines that fit are printed in the view's font; a wider line makes the
// font smaller; a line too wide even at the smallest size is wrapped with a
// continuation mark, and nothing of it is lost.
void TestPrinting::wideLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("size");   // "base", "smaller", "smallest"
    QTest::addColumn<int>("pieces");

    QTest::newRow("fits") << "Standard error of unit weight  m0 = 1.234" << "base" << 1;
    QTest::newRow("sigma kept") << QString::fromUtf8("σ = 0.0012 m   σx = 0.0031 m   σy = 0.0027 m") << "base" << 1;
    QTest::newRow("shrunk to fit") << "Station " + QString(110, '-') + " end" << "smaller" << 1;
    QTest::newRow("wrapped") << "Observation " + QString(330, '=') + " 123.456 end" << "smallest" << 3;
    QTest::newRow("wrapped sigma") << QString::fromUtf8("σ") + QString(200, 'x') + QString::fromUtf8("σ") + QString(200, 'y')
                                          + QString::fromUtf8(" σ0")
                                   << "smallest" << 3;
}

void TestPrinting::wideLines()
{
    SUITE_REQUIRE_PDF_TOOLS();
    QFETCH(QString, line);
    QFETCH(QString, size);
    QFETCH(int, pieces);

    const QFont font = shell::monospaceFont();
    const QStringList lines{"first line", line, "last line"};
    const QString pdf = dir_->filePath("wide.pdf");
    std::optional<PrintedPages> printed;
    QString error;
    QVERIFY(shell::writePdf(
        pdf,
        [&](QPdfWriter& writer) {
            writer.setPageLayout(shell::reportPageLayout());
            printed = shell::printLines(writer, lines, font);
            return printed.has_value();
        },
        &error));
    QCOMPARE(error, QString());
    QVERIFY(printed);
    QCOMPARE(printed->pages, 1);
    const qreal base = font.pointSizeF() > 0 ? font.pointSizeF() : shell::kDefaultPrintPointSize;
    if (size == "base")
        QCOMPARE(printed->pointSize, base);
    else if (size == "smaller")
        QVERIFY2(printed->pointSize < base && printed->pointSize > shell::kSmallestPrintPointSize,
                 qPrintable(QString::number(printed->pointSize)));
    else
        QCOMPARE(printed->pointSize, shell::kSmallestPrintPointSize);
    QCOMPARE(printed->wrappedLines, pieces > 1 ? 1 : 0);

    const QStringList back = pdfPages(pdf).value(0);
    QCOMPARE(back.size(), 2 + pieces);
    QCOMPARE(back.first(), QString("first line"));
    QCOMPARE(back.last(), QString("last line"));
    const QString mark = QString::fromUtf16(shell::kContinuationMark).trimmed();
    QString whole = back[1];
    for (int k = 2; k <= pieces; ++k) {
        QVERIFY2(back[k].startsWith(mark + " "), qPrintable(back[k]));
        whole += back[k].mid(mark.size() + 1);
    }
    QCOMPARE(whole, line.simplified());
}

// A PDF that cannot be written is told with its name, and nothing is left
// behind: no file of the name, an earlier one unchanged, no side file.  A
// cancelled choice writes nothing and says nothing.
void TestPrinting::pdfFailures_data()
{
    QTest::addColumn<QString>("where");    // the name chosen, under the test folder
    QTest::addColumn<QString>("setup");    // "folder", "locked", "none", "cancelled"

    QTest::newRow("folder as the file name") << "plots" << "folder";
    QTest::newRow("missing folder") << "no such folder/report.pdf" << "none";
    QTest::newRow("unwritable folder") << "locked/report.pdf" << "locked";
    QTest::newRow("dialog cancelled") << "" << "cancelled";
}

void TestPrinting::pdfFailures()
{
    QFETCH(QString, where);
    QFETCH(QString, setup);

    QString name = dir_->filePath(where);
    QString earlier;
    if (setup == "folder") {
        QVERIFY(QDir(dir_->path()).mkdir(where));
    } else if (setup == "locked" && ::geteuid() == 0) {
        // Root writes into any folder whatever its permissions; the kernel's
        // own folder takes no new file from anyone.
        name = "/proc/report.pdf";
    } else if (setup == "locked") {
        const QString locked = dir_->filePath("locked");
        QVERIFY(QDir(dir_->path()).mkdir("locked"));
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier copy");
        old.close();
        earlier = name;
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }

    write(*view_, reportLines(5));
    if (setup != "cancelled")
        dialogs_.files << name;
    QVERIFY(chooseFromMenu(view_, "Save as PDF..."));
    if (setup == "locked")
        QFile::setPermissions(dir_->filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ExeOwner);

    if (setup == "cancelled") {
        QCOMPARE(dialogs_.messages, QStringList());
        QCOMPARE(strayFiles(dir_->path(), {}), QStringList());
        return;
    }
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].startsWith("Cannot create the PDF file '" + name + "': ") ||
                 dialogs_.messages[0].startsWith("Cannot replace the PDF file '" + name + "': "),
             qPrintable(dialogs_.messages[0]));
    if (setup == "folder")
        QVERIFY(QFileInfo(name).isDir());
    else if (!earlier.isEmpty())
        QCOMPARE(fileStart(earlier, 100), QByteArray("an earlier copy"));
    else
        QVERIFY(!QFileInfo::exists(name));
    if (name.startsWith(dir_->path()))
        QCOMPARE(strayFiles(QFileInfo(name).path(), {QFileInfo(earlier).fileName()}), QStringList());
}

// Ctrl+P opens the print dialog wherever the focus is in the window; the
// printer chosen gets every line, a cancelled dialog prints nothing, a
// printer that cannot print is named in a message.
void TestPrinting::ctrlPCallsThePrintDialog_data()
{
    QTest::addColumn<QString>("focus");     // "view" or "button"
    QTest::addColumn<QString>("printTo");   // "file", "folder", or "" for a cancelled dialog

    QTest::newRow("view focused") << "view" << "file";
    QTest::newRow("Return button focused") << "button" << "file";
    QTest::newRow("dialog cancelled") << "view" << "";
    QTest::newRow("printer cannot write") << "view" << "folder";
}

void TestPrinting::ctrlPCallsThePrintDialog()
{
    QFETCH(QString, focus);
    QFETCH(QString, printTo);

    const QStringList lines = reportLines(12);
    write(*view_, lines);
    window_->present();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QWidget* target = focus == "view" ? static_cast<QWidget*>(view_) : window_->returnButton();
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());

    const QString printed = printTo == "folder" ? dir_->path() : dir_->filePath("printed.pdf");
    if (!printTo.isEmpty())
        dialogs_.printers << printed;
    QTest::keyClick(target, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(dialogs_.printDialogs, 1);
    if (printTo == "folder") {
        QCOMPARE(dialogs_.messages, QStringList{"The text could not be printed on '" + printed + "'."});
        return;
    }
    QCOMPARE(dialogs_.messages, QStringList());
    QCOMPARE(QFileInfo::exists(printed), printTo == "file");
    if (printTo == "file" && suitetest::havePdfTools())
        QCOMPARE(pdfLines(printed), lines);
}

// The picture as a PDF: shapes and text, not pixels (its text can be found
// in it, and it holds no image), on a page of the picture's own size.
void TestPrinting::canvasPdfIsVectorAtPictureSize()
{
    SUITE_REQUIRE_PDF_TOOLS();
    shell::Canvas canvas;
    canvas.resize(300, 200);
    canvas.line(150, 150, 4000, 2500);
    canvas.circle(2000, 1500, 600);
    canvas.setCurrentPosition(2100, 1600);
    canvas.write("BM17");
    canvas.setCurrentPosition(300, 300);
    canvas.write("P-4");

    const QString pdf = dir_->filePath("plot.pdf");
    QVERIFY(canvas.savePdf(pdf));
    QVERIFY(isPdfFile(pdf));
    const QStringList text = pdfLines((pdf));
    QVERIFY2(text.join(' ').contains("BM17"), qPrintable(text.join('|')));
    QVERIFY2(text.join(' ').contains("P-4"), qPrintable(text.join('|')));

    QCOMPARE(suitetest::pdfImageCount(pdf), 0);

    // 72 points to the inch; the canvas's inches are its twips / 1440.
    const QSizeF page = suitetest::pdfPageSize(pdf);
    const double pointsPerPixel = 72.0 / (shell::pixelsPerTwip(&canvas) * 1440.0);
    QVERIFY2(std::abs(page.width() - 300 * pointsPerPixel) < 1.0, qPrintable(QString::number(page.width())));
    QVERIFY2(std::abs(page.height() - 200 * pointsPerPixel) < 1.0, qPrintable(QString::number(page.height())));
}

void TestPrinting::canvasPdfFailureLeavesFileAlone()
{
    shell::Canvas canvas;
    canvas.resize(120, 80);
    canvas.line(0, 0, 1000, 1000);
    QVERIFY(!canvas.savePdf(dir_->path()));
    QVERIFY(QFileInfo(dir_->path()).isDir());
    QVERIFY(!canvas.savePdf(dir_->filePath("missing/plot.pdf")));
    QCOMPARE(strayFiles(dir_->path(), {}), QStringList());
}

// The pages are painted into a side file: a copy that fails half-way leaves
// the earlier file of the name as it was.
void TestPrinting::failedPaintingKeepsEarlierFile()
{
    const QString name = dir_->filePath("report.pdf");
    QFile old(name);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an earlier copy");
    old.close();

    QString error;
    const bool written = shell::writePdf(
        name,
        [](QPdfWriter& writer) {
            writer.setPageLayout(shell::reportPageLayout());
            shell::printLines(writer, reportLines(200), shell::monospaceFont());
            return false;
        },
        &error);
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(fileStart(name, 100), QByteArray("an earlier copy"));
    QCOMPARE(strayFiles(dir_->path(), {"report.pdf"}), QStringList());
}

// A PDF or a picture is written as a report is: never over a file the
// program holds (its input, its report), in place on a device, through a
// side file elsewhere, with the file policy's message on failure.
void TestPrinting::filesBesideReportsFollowThePolicy()
{
    const QString input = dir_->filePath("job.txt");
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("the student's job\n");
    file.close();
    shell::holdFile("input file", input.toStdString());
    QString error;
    QVERIFY(!shell::writeFileBytes(dir_->filePath("./job.txt"), "%PDF-", "PDF file", &error));
    QCOMPARE(error, "The PDF file '" + dir_->filePath("./job.txt") + "' is the input file '" + input +
                        "': it must not replace it; choose another PDF file");
    QCOMPARE(fileStart(input, 100), QByteArray("the student's job\n"));
    shell::holdFile("input file", {});
    QVERIFY2(shell::writeFileBytes("/dev/null", "%PDF-", "PDF file", &error), qPrintable(error));
    QVERIFY2(shell::writeFileBytes(dir_->filePath("new.pdf"), "%PDF-", "PDF file", &error), qPrintable(error));
    QCOMPARE(fileStart(dir_->filePath("new.pdf"), 100), QByteArray("%PDF-"));
    QCOMPARE(strayFiles(dir_->path(), {"job.txt", "new.pdf"}), QStringList());
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"

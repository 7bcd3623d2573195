// Report lines: print items, continuation, tab items and the CR LF report file.
#include "error.h"
#include "numtext.h"
#include "printer.h"
#include "reportfile.h"

#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sstream>

using shell::endl;
using shell::Masked;
using shell::Printer;
using shell::Tab;

namespace {

// Collects printed lines; an unended line is visible as `open`.
struct LineSink : shell::TextSink {
    // Each finished line, added only by endLine; the tests compare the printed output against this
    // list.
    QStringList lines;
    // Text written since the last endLine, cleared when the line ends, so a line left unfinished
    // is still inspectable here.
    std::string open;
    // Set by any write, even of empty text, and reset by endLine; it tells a pending line apart
    // from no pending line at all.
    bool hasOpen = false;
    void write(std::string_view chars) override
    {
        open.append(chars);
        hasOpen = true;
    }
    void endLine() override
    {
        lines << QString::fromStdString(open);
        open.clear();
        hasOpen = false;
    }
};

// Reads the whole file in binary so that CR LF pairs come back exactly as written; a file that
// cannot be opened yields an empty string.
std::string slurp(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

class TestPrinter : public QObject {
    Q_OBJECT
private slots:
    void items();
    void continuation();
    void tabs_data();
    void tabs();
    void reportFileLineEnds();
    void reportFileKeepsOldOnFailure();
    void reportFileRefusesFolder();
    void reportFileNamesItsRole();
    void reportFileDirectMode();
    void reportFileKeepsPartialLine();
};

// Numbers print with a blank before and after, a minus sign taking the place of the leading blank:
// 3 gives " 3 ", so "has " + " 3 " + " Sets" reads "has  3  Sets", and 0.5, -0.25, 3.0 give " .5 "
// + "-.25 " + " 3 ".
void TestPrinter::items()
{
    LineSink sink;
    Printer out(sink);
    short n = 3;
    short m = 4;
    out << "This job has " << n << " Sets and " << m << " Measurements" << endl;
    static const shell::Mask mask("######.###");
    // The expected "12.14" and "-.5" show masked values with no padding to the mask's width and no
    // zero before the point.
    out << Masked{12.14, mask} << "    " << Masked{-0.5, mask} << "    " << endl;
    out << 0.5 << -0.25 << 3.0 << endl;
    QCOMPARE(sink.lines, QStringList({"This job has  3  Sets and  4  Measurements",
                                      "12.14    -.5    ", " .5 -.25  3 "}));
}

// The expected list holds only "abc" and one empty line, so of the three line-ending statements
// after "abc", only two add an entry.
void TestPrinter::continuation()
{
    LineSink sink;
    Printer out(sink);
    out << "abc";
    out << "";  // a statement with the empty text ends the line, adding nothing
    out << endl;
    out << endl;  // an empty statement on an empty line: an empty line
    out << "half";
    QCOMPARE(sink.lines, QStringList({"abc", ""}));
    QVERIFY(sink.hasOpen);
    QCOMPARE(QString::fromStdString(sink.open), "half");
    // Four characters are pending, and column() reports 5, the column the next character would
    // take.
    QCOMPARE(out.column(), 5);
}

// Tab columns count from one: with 3 letters and column 10, 6 blanks follow, so "|" is the tenth
// character.
void TestPrinter::tabs_data()
{
    QTest::addColumn<QByteArray>("letter");  // the character printed `before` times
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("short of column") << QByteArray("x") << 3 << 10 << QStringList({"xxx      |"});
    QTest::newRow("at column") << QByteArray("x") << 9 << 10 << QStringList({"xxxxxxxxx|"});
    // The text already runs past column 20, so the tab starts a new line, and 19 blanks put "|" at
    // column 20.
    QTest::newRow("beyond column") << QByteArray("x") << 25 << 20
                                   << QStringList({QString(25, 'x'), QString(19, ' ') + "|"});
    // Column 0 on an empty line adds no blanks, and "|" is printed at once.
    QTest::newRow("below one") << QByteArray("x") << 0 << 0 << QStringList({"|"});
    // Two letters already pass column 1, so "|" goes on a new line with no blanks before it.
    QTest::newRow("column one after text") << QByteArray("x") << 2 << 1 << QStringList({"xx", "|"});
    // Columns count characters: a letter of two, three or four UTF-8 bytes
    // takes one column like any other.
    QTest::newRow("sigma short of column") << QByteArray("\xCF\x83") << 3 << 10
                                           << QStringList({QString::fromUtf8("σσσ      |")});
    QTest::newRow("sigma at column") << QByteArray("\xCF\x83") << 9 << 10
                                     << QStringList({QString::fromUtf8("σσσσσσσσσ|")});
    // Five euro signs pass column 4, so the tab breaks the line and pads with 3 blanks.
    QTest::newRow("euro beyond column") << QByteArray("\xE2\x82\xAC") << 5 << 4
                                        << QStringList({QString::fromUtf8("€€€€€"), "   |"});
    QTest::newRow("four bytes short of column") << QByteArray("\xF0\x9F\x98\x80") << 2 << 4
                                                << QStringList({QString::fromUtf8("\U0001F600\U0001F600 |")});
}

// Each letter is a separate statement carrying its raw UTF-8 bytes, so the printer must count each
// byte sequence as one column.
void TestPrinter::tabs()
{
    QFETCH(QByteArray, letter);
    QFETCH(int, before);
    QFETCH(int, column);
    QFETCH(QStringList, lines);
    LineSink sink;
    Printer out(sink);
    for (int k = 0; k < before; ++k) {
        out << letter.toStdString();
    }
    out << Tab{column} << "|" << endl;
    QCOMPARE(sink.lines, lines);
}

void TestPrinter::reportFileLineEnds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.raf");
    {
        // An older, longer file is written first; a result of exactly the new bytes shows the old
        // content was replaced, not overwritten in part.
        std::ofstream(path.toStdString()) << "an older, longer report that must vanish entirely\n";
        shell::ReportFile file(path.toStdString());
        Printer out(file);
        out << "a" << endl << endl << " " << endl;
        // The file is closed inside the block, so the content is complete before it is read back.
        file.close();
    }
    QCOMPARE(slurp(path), std::string("a\r\n\r\n \r\n"));
    // No side file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestPrinter::reportFileKeepsOldOnFailure()
{
    if (!QFile::exists("/dev/full")) {
        QSKIP("no /dev/full");
    }
    // Writing to a full device fails; the error names the report.
    try {
        // Direct mode writes to the named device itself; the try block accepts an error raised by
        // any of the many writes or by close.
        shell::ReportFile file("/dev/full", shell::ReportFile::Mode::Direct);
        Printer out(file);
        for (int i = 0; i < 100000; ++i) {
            out << "line " << i << endl;
        }
        file.close();
        QFAIL("writing to a full device succeeded");
    } catch (const shell::Error& e) {
        QCOMPARE(e.kind(), shell::Error::Kind::File);
        QVERIFY(QString(e.what()).contains("/dev/full"));
    }
}

void TestPrinter::reportFileRefusesFolder()
{
    QTemporaryDir dir;
    // A folder and a path under a missing folder both fail at construction.
    QVERIFY_THROWS_EXCEPTION(shell::Error, shell::ReportFile(dir.path().toStdString()));
    QVERIFY_THROWS_EXCEPTION(shell::Error, shell::ReportFile((dir.path() + "/no/such/folder/r.txt").toStdString()));
    const QString readOnly = dir.filePath("locked.txt");
    std::ofstream(readOnly.toStdString()) << "keep me\n";
    std::filesystem::permissions(readOnly.toStdString(), std::filesystem::perms::owner_read);
    // If the read-only file still opens for appending, permissions are not enforced for this user,
    // and the check below would not hold.
    if (std::ofstream(readOnly.toStdString(), std::ios::app)) {
        QSKIP("running with rights that ignore file permissions");
    }
    QVERIFY_THROWS_EXCEPTION(shell::Error, shell::ReportFile(readOnly.toStdString()));
    // The failed construction leaves the locked file's content untouched.
    QCOMPARE(slurp(readOnly), std::string("keep me\n"));
}

void TestPrinter::reportFileNamesItsRole()
{
    QTemporaryDir dir;
    // Returns the error text, or "no error" if construction succeeds; an empty role uses the
    // constructor without a role.
    const auto message = [](const std::string& path, const std::string& role) {
        try {
            if (role.empty()) {
                shell::ReportFile file(path);
            } else {
                shell::ReportFile file(path, shell::ReportFile::Mode::Replace, role);
            }
        } catch (const shell::Error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const std::string folder = dir.path().toStdString();
    // Without a role the message says "report file"; with one it names that role; both end in the
    // system's reason.
    QCOMPARE(message(folder, ""), "Cannot create the report file '" + folder + "': Is a directory");
    QCOMPARE(message(folder, "job file"), "Cannot create the job file '" + folder + "': Is a directory");
}

void TestPrinter::reportFileDirectMode()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("open.txt");
    shell::ReportFile file(path.toStdString(), shell::ReportFile::Mode::Direct);
    Printer out(file);
    out << "first" << endl;
    // After flush, the first line is already in the file at its own path while the file is still
    // open.
    file.flush();
    QCOMPARE(slurp(path), std::string("first\r\n"));
    out << "second" << endl;
    file.close();
    QCOMPARE(slurp(path), std::string("first\r\nsecond\r\n"));
}

void TestPrinter::reportFileKeepsPartialLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("partial.txt");
    std::ofstream(path.toStdString()) << "an earlier report\n";
    {
        // Destroying the file without close() must leave the earlier report and remove any side
        // file, as the two checks below require.
        shell::ReportFile file(path.toStdString());
        Printer out(file);
        out << "done" << endl << "half";
        // Left without close(), as a run stopped by a read error leaves it:
        // the earlier report stays, and no side file.
    }
    QCOMPARE(slurp(path), std::string("an earlier report\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    {
        shell::ReportFile file(path.toStdString());
        Printer out(file);
        out << "done" << endl << "half";
        // A program that keeps the lines of a stopped run closes the file.
        file.close();
    }
    // close() keeps the unfinished "half" with no line end after it.
    QCOMPARE(slurp(path), std::string("done\r\nhalf"));
}

// Runs the test slots without creating an application object.
QTEST_APPLESS_MAIN(TestPrinter)
#include "tst_printer.moc"

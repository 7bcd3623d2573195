// What the programs' tests share: the source tree and its examples, test
// files read and written whole, and a program run as from a shell (exit
// code, standard output, standard error) with its usage table.
// Qt Core and Qt Test only, so computation tests may use it as well.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>

#include <initializer_list>
#include <string>

namespace suitetest {

// ------------------------------------------------------------ the source tree

// The source tree: SUITE_SOURCE_DIR, which ctest sets.  A test target that
// defines SOURCE_DIR also runs by hand, from the tree it was built from.
inline QString sourceDir()
{
#ifdef SOURCE_DIR
    return qEnvironmentVariable("SUITE_SOURCE_DIR", SOURCE_DIR);
#else
    return qEnvironmentVariable("SUITE_SOURCE_DIR");
#endif
}

// The folder of a program's sample inputs and expected reports, with its
// closing slash: examplesDir("brumak") + "sample.txt".
inline QString examplesDir(const char* program)
{
    return sourceDir() + "/examples/" + program + "/";
}

// ---------------------------------------------------------------- files

// A file's bytes; empty when it cannot be read.
inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same bytes for tests that work on std::string.
inline std::string readString(const QString& path)
{
    return readBytes(path).toStdString();
}

// The lines of a report file, each ended by CR LF; what follows the last
// CR LF is not a line.
inline QStringList reportLines(const QString& path)
{
    QStringList lines = QString::fromUtf8(readBytes(path)).split("\r\n");
    lines.removeLast();
    return lines;
}

// Writes `bytes` as the whole file; false when it cannot be written.
inline bool writeFile(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), bytes.size()) == bytes.size() &&
           file.flush();
}

// Writes the file `name` in `dir` and returns its path; a file that cannot
// be written fails the test.
inline QString writeFixture(const QTemporaryDir& dir, const QString& name, QByteArrayView bytes)
{
    const QString path = dir.filePath(name);
    if (!writeFile(path, bytes)) {
        QTest::qFail(qPrintable("cannot write " + path), __FILE__, __LINE__);
    }
    return path;
}

// Both files can be read and hold the same bytes (a report and the report
// it must equal).  A macro, as QCOMPARE: a failure ends the test function.
#define SUITE_COMPARE_FILES(actual, expected)                                                        \
    do {                                                                                             \
        QFile suiteActual_(actual), suiteExpected_(expected);                                        \
        QVERIFY2(suiteActual_.open(QIODevice::ReadOnly), qPrintable(suiteActual_.fileName()));       \
        QVERIFY2(suiteExpected_.open(QIODevice::ReadOnly), qPrintable(suiteExpected_.fileName()));   \
        QCOMPARE(suiteActual_.readAll(), suiteExpected_.readAll());                                  \
    } while (false)

// A text that shows a real gone past the double range: "Inf", "-Inf",
// "NaN" (or "inf", "nan" as C prints them) standing as a word of their own.
inline bool showsNonFinite(const QString& text)
{
    static const QRegularExpression word("(?<![A-Za-z])(inf|nan)(?![A-Za-z])",
                                         QRegularExpression::CaseInsensitiveOption);
    return text.contains(word);
}

// ------------------------------------------------------------- programs

// What a program run left.  `code` is -1 when the program did not finish
// in time (it is then killed) or could not be started; `err` says which.
struct RunResult {
    int code;
    QString out;
    QString err;
};

// Runs `exe` with `args` in the folder `workingDirectory` (the test's own
// when empty), so that relative file names in `args` and in the program's
// messages are relative to it.
inline RunResult runProgramIn(const QString& workingDirectory, const QString& exe, const QStringList& args,
                              int timeoutMs = 60000)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(exe, args);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        return {-1, {}, "timed out or not started: " + process.errorString()};
    }
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

inline RunResult runProgram(const QString& exe, const QStringList& args, int timeoutMs = 60000)
{
    return runProgramIn(QString(), exe, args, timeoutMs);
}

// `exe --batch OPTIONS... INPUT REPORT`, the command line of a file-driven
// program run without its window.
inline RunResult runBatch(const QString& exe, const QStringList& options, const QString& input,
                          const QString& report)
{
    return runProgram(exe, QStringList{"--batch"} + options + QStringList{input, report});
}

// An input file that does not exist: exit code 1, its name in the message,
// and no report.  Check QTest::currentTestFailed() if more follows.
inline void checkMissingInput(const QString& exe, const QTemporaryDir& dir, const QStringList& options = {})
{
    const RunResult missing = runBatch(exe, options, dir.filePath("none.txt"), dir.filePath("out2.txt"));
    QCOMPARE(missing.code, 1);
    QVERIFY(missing.err.contains("none.txt"));
    QVERIFY(!QFile::exists(dir.filePath("out2.txt")));
}

// A hostile input of a file-driven program, run in `dir`: the program must
// refuse it (exit code 1) with `message` in what it says, and whatever it
// left of its report must show no real past the double range.
inline void checkRefusedInput(const QString& exe, const QTemporaryDir& dir, const QByteArray& input,
                              const QString& message, const QStringList& options = {})
{
    const QString inputPath = dir.filePath("hostile.txt");
    const QString reportPath = dir.filePath("hostile-report.txt");
    QFile::remove(reportPath);
    QVERIFY(writeFile(inputPath, input));
    const RunResult r = runBatch(exe, options, inputPath, reportPath);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    const QString report = QString::fromLatin1(readBytes(reportPath));
    QVERIFY2(!showsNonFinite(report), qPrintable(report));
}

// One row of a program's usage table: a command line, the exit code it must
// give (0 done, 2 wrong usage) and a text of what the program then prints.
struct UsageCase {
    const char* name;
    QStringList args;
    int code;
    QString needle;
};

// The data function of a usage test: columns args, code and needle, a row
// for each case.
inline void usageTable(std::initializer_list<UsageCase> cases)
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("needle");
    for (const UsageCase& c : cases) {
        QTest::newRow(c.name) << c.args << c.code << c.needle;
    }
}

// The usage test itself: the row's command line gives its exit code, and
// standard output or error holds its text.
inline void checkUsage(const QString& exe)
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, needle);
    const RunResult r = runProgram(exe, args);
    QCOMPARE(r.code, code);
    QVERIFY2((r.out + r.err).contains(needle), qPrintable(r.out + r.err));
}

// ------------------------------------------------------------ cores

// Runs `f` as if this process had one core: the programs then read and
// print on the calling thread alone, the way every parallel run must match
// byte for byte.  The threads `f` starts inherit the narrowed set.
template <typename F>
void onOneCore(F f)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    QVERIFY(::sched_getaffinity(0, sizeof all, &all) == 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    QVERIFY(::sched_setaffinity(0, sizeof one, &one) == 0);
    struct Restore {
        cpu_set_t set;
        ~Restore() { ::sched_setaffinity(0, sizeof set, &set); }
    } restore{all};
    f();
}

// The typing slips every window must refuse in every box that takes a
// number, and the words after "LABEL: " that name each: a table's rows are
// made from these, one per box.
struct TypingSlip {
    const char* name;
    QString typed;
    QString why;
};
inline const QList<TypingSlip>& typingSlips()
{
    static const QList<TypingSlip> slips = {
        {"letters", "abc", "\"abc\" is not a number"},
        {"empty", "", "the box is empty"},
        {"blanks only", "   ", "the box is empty"},
        {"decimal comma", "1,96", "\"1,96\": use a point as the decimal separator"},
        {"blank inside", "1 96", "\"1 96\" has a blank inside the number"},
        {"beyond a real", "1e400", "\"1e400\" is beyond the range of a real"},
    };
    return slips;
}

}  // namespace suitetest

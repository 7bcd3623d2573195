// The --batch plumbing: which arguments are operands, which are options,
// and the exit codes.
#include "batch.h"
#include "error.h"

#include <QtTest>

#include <string>
#include <vector>

// Each slot below is one test; the data slots feed the slot of the same name without the suffix,
// one run per row.
class TestBatch : public QObject {
    Q_OBJECT
private slots:
    void arguments_data();
    void arguments();
    void valueOfAnOption();
    void windowWhenNotAsked();
    void failureCodes();
    void versionFromTheBuild();

private:
    // Runs the plumbing on `args` (after the program name); the operands and
    // options the computation was given go to `given`.
    static int run(const QStringList& args, std::vector<std::string>* given = nullptr,
                   const std::function<void()>& body = {})
    {
        // Every row in arguments_data is judged against this fixed program: three operands, one
        // flag option and one option that takes a value. Changing the program changes which rows
        // are refused.
        shell::BatchProgram p;
        p.name = "prog";
        p.version = "1.0";
        p.operands = {"N", "SIGMA", "REPORT"};
        p.options = {"--fast"};
        p.valueOptions = {{"--log", "FILE", "also write a log"}};
        // Operands go first into `given` and options after them, in the order they were passed,
        // which is the order the expected lists in arguments_data use.
        p.run = [&](const std::vector<std::string>& operands, const std::vector<std::string>& options) {
            if (given) {
                *given = operands;
                given->insert(given->end(), options.begin(), options.end());
            }
            if (body)
                body();
        };
        // store owns the strings the argv pointers point into, so it must not grow once argv is
        // built. A reallocation could move short strings and leave the pointers dangling.
        std::vector<std::string> store{"prog"};
        for (const QString& a : args)
            store.push_back(a.toStdString());
        std::vector<char*> argv;
        for (std::string& s : store)
            argv.push_back(s.data());
        // argv ends with a null pointer, like the argv that main receives, and argc counts only
        // the real entries.
        argv.push_back(nullptr);
        const auto code = shell::runBatchIfAsked(int(store.size()), argv.data(), p);
        // -1 stands for an empty optional, meaning no batch run was asked for and the window
        // opens. No expected exit code in these tests is -1.
        return code ? *code : -1;
    }
};

void TestBatch::arguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("given");  // operands, then options
    // A row gives the arguments after the program name, the expected code (0 ran, 2 refused, -1
    // window) and what the computation received. Refused rows expect an empty list because the
    // computation never runs.
    QTest::newRow("plain") << QStringList{"--batch", "10", "1", "r.txt"} << 0 << QStringList{"10", "1", "r.txt"};
    QTest::newRow("negative numbers are operands")
        << QStringList{"--batch", "10", "-1.5", "r.txt"} << 0 << QStringList{"10", "-1.5", "r.txt"};
    // A dash followed by a digit or a point reads as a negative number operand, including exponent
    // forms such as "-2e3".
    QTest::newRow("negative fraction") << QStringList{"--batch", "-.5", "-2e3", "r.txt"} << 0
                                       << QStringList{"-.5", "-2e3", "r.txt"};
    QTest::newRow("option among operands") << QStringList{"--batch", "10", "--fast", "-1", "r.txt"} << 0
                                           << QStringList{"10", "-1", "r.txt", "--fast"};
    // Unlike "-1.5", a letter after the dash makes this an unknown option, refused with 2.
    QTest::newRow("letter after the dash is an option") << QStringList{"--batch", "10", "-x", "r.txt"} << 2
                                                        << QStringList{};
    QTest::newRow("lone dash is an operand") << QStringList{"--batch", "10", "-", "r.txt"} << 0
                                             << QStringList{"10", "-", "r.txt"};
    QTest::newRow("too few") << QStringList{"--batch", "10", "-1"} << 2 << QStringList{};
    QTest::newRow("too many") << QStringList{"--batch", "10", "-1", "0", "r.txt"} << 2 << QStringList{};
    // An empty name would only fail after the whole computation.
    QTest::newRow("empty report") << QStringList{"--batch", "10", "1", ""} << 2 << QStringList{};
    // An empty first operand is refused as well, so the emptiness check is not limited to the
    // report name.
    QTest::newRow("empty first operand") << QStringList{"--batch", "", "1", "r.txt"} << 2 << QStringList{};
    // An option with a value takes the next argument whatever it looks like
    // ("-" is standard output), or the text after '='.
    QTest::newRow("value option") << QStringList{"--batch", "10", "--log", "-", "1", "r.txt"} << 0
                                  << QStringList{"10", "1", "r.txt", "--log=-"};
    // Both spellings reach the computation as the single string "--log=value", and options may
    // come before the operands.
    QTest::newRow("value option with =") << QStringList{"--batch", "--log=l.txt", "10", "1", "r.txt", "--fast"} << 0
                                         << QStringList{"10", "1", "r.txt", "--log=l.txt", "--fast"};
    QTest::newRow("value option without its value") << QStringList{"--batch", "10", "1", "r.txt", "--log"} << 2
                                                     << QStringList{};
    QTest::newRow("value option with an empty value") << QStringList{"--batch", "10", "1", "r.txt", "--log="} << 2
                                                      << QStringList{};
    // A second --log is refused, even with another value; the later one does not win.
    QTest::newRow("value option twice")
        << QStringList{"--batch", "--log", "a", "10", "1", "r.txt", "--log", "b"} << 2 << QStringList{};
    // Only the exact option name matches, so "--logs" is an unknown option and not --log with a
    // suffix.
    QTest::newRow("name that only starts like the option")
        << QStringList{"--batch", "10", "--logs", "1", "r.txt"} << 2 << QStringList{};
    // "--" ends the options: what follows is an operand, however it looks.
    QTest::newRow("a file named -x after --") << QStringList{"--batch", "10", "1", "--", "-x"} << 0
                                              << QStringList{"10", "1", "-x"};
    QTest::newRow("option names after --") << QStringList{"--batch", "--", "--help", "--batch", "--fast"} << 0
                                           << QStringList{"--help", "--batch", "--fast"};
    QTest::newRow("options before --") << QStringList{"--batch", "--fast", "10", "--", "-1", "r.txt"} << 0
                                       << QStringList{"10", "-1", "r.txt", "--fast"};
    // A "--batch" after "--" is only an operand and never switches batch mode on, so the window
    // path (-1) is taken.
    QTest::newRow("--batch only after --") << QStringList{"--", "--batch", "10", "1", "r.txt"} << -1
                                           << QStringList{};
    // Here "--" is not taken as the value of --log: the option counts as having no value and the
    // row is refused.
    QTest::newRow("a value option's value cut by --") << QStringList{"--batch", "10", "1", "r.txt", "--log", "--"}
                                                      << 2 << QStringList{};
}

void TestBatch::arguments()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QStringList, given);
    std::vector<std::string> got;
    // got stays empty when the arguments are refused, which is why refused rows expect an empty
    // list.
    QCOMPARE(run(args, &got), code);
    QStringList gotList;
    for (const auto& g : got)
        gotList << QString::fromStdString(g);
    QCOMPARE(gotList, given);
}

void TestBatch::valueOfAnOption()
{
    // Only the first '=' splits name from value, so "a=b.txt" keeps its own '='. A name that
    // merely starts with "--log" gives no value.
    QVERIFY(shell::batchOptionValue({"--fast", "--log=a=b.txt"}, "--log") == std::optional<std::string>("a=b.txt"));
    QVERIFY(!shell::batchOptionValue({"--fast", "--logs=x"}, "--log"));
}

void TestBatch::windowWhenNotAsked()
{
    // No arguments, or Qt's own "-platform" arguments, leave the window to open (-1). An unknown
    // long option is refused with 2 even without --batch.
    QCOMPARE(run({}), -1);
    QCOMPARE(run({"-platform", "offscreen"}), -1);
    QCOMPARE(run({"--frobnicate"}), 2);
}

void TestBatch::failureCodes()
{
    // A failure thrown by the computation, whether shell::Error or std::bad_alloc, gives exit code
    // 1, apart from the 2 of refused arguments.
    QCOMPARE(run({"--batch", "1", "2", "r"}, nullptr, [] { throw shell::Error(shell::Error::Kind::Read, "no"); }),
             1);
    QCOMPARE(run({"--batch", "1", "2", "r"}, nullptr, [] { throw std::bad_alloc(); }), 1);
}

// A program says the project's version unless it is told otherwise: the
// one CMake gives, major.minor.patch, never a number written in a program.
void TestBatch::versionFromTheBuild()
{
    QCOMPARE(QString(shell::suiteVersion()), QString(SUITE_VERSION));
    QCOMPARE(QString::fromStdString(shell::BatchProgram{}.version), QString(SUITE_VERSION));
    // The pattern is anchored at both ends, so "1.2" or "1.2.3-rc" would fail; the failure message
    // shows the version itself.
    QVERIFY2(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(SUITE_VERSION).hasMatch(), SUITE_VERSION);
}

QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"

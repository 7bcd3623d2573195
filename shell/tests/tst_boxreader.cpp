// Typed values: a box's text is one number or a message naming the box,
// and the window puts the focus back on the refused box.
#include "boxreader.h"
#include "dialogs.h"
#include "typedboxes.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using shell::TypedText;

// The boxes are QLineEdits named through setAccessibleName. The window tests expect messages
// prefixed with that name and the refused box found by it.
class TestBoxReader : public QObject {
    Q_OBJECT
private slots:
    void reals_data();
    void reals();
    void ranges_data();
    void ranges();
    void counts_data();
    void counts();
    void quotedTextIsCutBetweenCharacters();
    void refusalFocusesTheNamedBox();
    void otherErrorsLeaveTheFocus();
};

namespace {

// The message of a refused typed value, or "" when it was taken.
template <typename Read>
QString refusal(Read&& read)
{
    // refusal runs one read and turns its outcome into a string that QCOMPARE can match against
    // the data rows.
    try {
        read();
    } catch (const shell::Error& e) {
        // An Error of another kind comes back with the prefix "wrong kind: ", so a row that
        // expects a typed refusal fails with a readable difference. Exceptions of other types are
        // not caught here.
        if (e.kind() != shell::Error::Kind::Typed) {
            return QStringLiteral("wrong kind: ") + e.what();
        }
        return QString::fromStdString(e.what());
    }
    // A null QString compares equal to the "" used in the data rows, so a taken value matches an
    // empty expected message.
    return QString();
}

}  // namespace

// A typed text, the value it reads as, or the message that refuses it.
void TestBoxReader::reals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("message");
    // A row gives the text, the value expected when the text is taken, and the message expected
    // otherwise. Every message starts with the box name "X" that reals() passes.
    QTest::newRow("plain") << "1.96" << 1.96 << "";
    QTest::newRow("blanks around") << "  -12.5\t" << -12.5 << "";
    QTest::newRow("plus sign") << "+3" << 3.0 << "";
    QTest::newRow("point first") << ".30426" << 0.30426 << "";
    QTest::newRow("point last") << "7." << 7.0 << "";
    QTest::newRow("exponent") << "1.77317907013559E-03" << 1.77317907013559E-03 << "";
    QTest::newRow("small e") << "2e3" << 2000.0 << "";
    // Underflow is taken as 0 by typedReal, while typedPositive refuses the same "1e-400" (see
    // ranges_data).
    QTest::newRow("too small is zero") << "1e-400" << 0.0 << "";
    QTest::newRow("zero") << "0.00" << 0.0 << "";
    QTest::newRow("letters") << "abc" << 0.0 << "X: \"abc\" is not a number";
    QTest::newRow("empty") << "" << 0.0 << "X: the box is empty";
    QTest::newRow("blanks only") << "  \t " << 0.0 << "X: the box is empty";
    // Only a lone decimal comma gets this hint. "1,000.5", "1,2,3" and "1, 96" would not be
    // numbers with the comma read as a point, and they are expected as plain "not a number".
    QTest::newRow("decimal comma") << "1,96" << 0.0 << "X: \"1,96\": use a point as the decimal separator";
    // A blank between parts of a number, even after a sign, gets the blank message. "12 m" is "not
    // a number" because its second part is not numeric.
    QTest::newRow("blank inside") << "1 96" << 0.0 << "X: \"1 96\" has a blank inside the number";
    QTest::newRow("blank after sign") << "- 5" << 0.0 << "X: \"- 5\" has a blank inside the number";
    QTest::newRow("beyond a real") << "1e400" << 0.0 << "X: \"1e400\" is beyond the range of a real";
    // The 400-digit text is quoted cut short and ended with "...", like the cut quotedTyped makes
    // in quotedTextIsCutBetweenCharacters.
    QTest::newRow("digits beyond a real") << QString(400, '9') << 0.0
                                          << "X: \"999999999999999999999999...\" is beyond the range of a real";
    QTest::newRow("number then words") << "12 m" << 0.0 << "X: \"12 m\" is not a number";
    QTest::newRow("two points") << "1.2.3" << 0.0 << "X: \"1.2.3\" is not a number";
    QTest::newRow("thousands") << "1,000.5" << 0.0 << "X: \"1,000.5\" is not a number";
    QTest::newRow("two commas") << "1,2,3" << 0.0 << "X: \"1,2,3\" is not a number";
    QTest::newRow("sign only") << "-" << 0.0 << "X: \"-\" is not a number";
    QTest::newRow("point only") << "." << 0.0 << "X: \".\" is not a number";
    QTest::newRow("exponent without digits") << "1e" << 0.0 << "X: \"1e\" is not a number";
    // Spellings that strtod accepts (inf, nan, hexadecimal) are refused, so only plain decimal
    // notation is taken.
    QTest::newRow("infinity") << "inf" << 0.0 << "X: \"inf\" is not a number";
    QTest::newRow("nan") << "nan" << 0.0 << "X: \"nan\" is not a number";
    QTest::newRow("hexadecimal") << "0x10" << 0.0 << "X: \"0x10\" is not a number";
    QTest::newRow("two signs") << "+-1" << 0.0 << "X: \"+-1\" is not a number";
    QTest::newRow("comma and blank") << "1, 96" << 0.0 << "X: \"1, 96\" is not a number";
}

void TestBoxReader::reals()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, message);
    const TypedText typed{text.toStdString(), "X"};
    QCOMPARE(refusal([&] { shell::typedReal(typed); }), message);
    // A taken text must read back as the value. A refused one must also carry the box name in
    // e.box().
    if (message.isEmpty()) {
        QCOMPARE(shell::typedReal(typed), value);
    } else {
        try {
            shell::typedReal(typed);
        } catch (const shell::Error& e) {
            QCOMPARE(QString::fromStdString(e.box()), QString("X"));
        }
    }
}

// The ranges the mathematics needs, each refusal naming the box.
void TestBoxReader::ranges_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The rule column picks typedPositive or typedBetween with limits 0 and 1. Messages use the
    // box name "s".
    QTest::newRow("positive") << "positive" << "0.5" << "";
    QTest::newRow("positive tiny") << "positive" << "1e-300" << "";
    // Zero and the underflowing "1e-400" both fail "above 0", because the check is made on the
    // value read, not on the text.
    QTest::newRow("positive zero") << "positive" << "0" << "s: \"0\" must be above 0";
    // The quoted text in messages is trimmed: " -1 " appears as "-1".
    QTest::newRow("positive negative") << "positive" << " -1 " << "s: \"-1\" must be above 0";
    QTest::newRow("positive underflow") << "positive" << "1e-400" << "s: \"1e-400\" must be above 0";
    QTest::newRow("positive text") << "positive" << "abc" << "s: \"abc\" is not a number";
    // Both ends 0 and 1 are accepted, so the range is closed.
    QTest::newRow("probability low end") << "probability" << "0" << "";
    QTest::newRow("probability high end") << "probability" << "1" << "";
    QTest::newRow("probability above") << "probability" << "2" << "s: \"2\" must be between 0 and 1";
    QTest::newRow("probability below") << "probability" << "-0.5" << "s: \"-0.5\" must be between 0 and 1";
    // 1.0000001 is refused, so no tolerance is allowed above 1.
    QTest::newRow("probability just above") << "probability" << "1.0000001"
                                            << "s: \"1.0000001\" must be between 0 and 1";
}

void TestBoxReader::ranges()
{
    QFETCH(QString, rule);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const TypedText typed{text.toStdString(), "s"};
    if (rule == "positive") {
        QCOMPARE(refusal([&] { shell::typedPositive(typed); }), message);
    } else {
        QCOMPARE(refusal([&] { shell::typedBetween(typed, 0, 1); }), message);
    }
}

// Whole numbers are never rounded: 12.7 is refused, not made 13.
void TestBoxReader::counts_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");
    // Width "16" or "32" picks typedCount16 or typedCount32, and any other width picks
    // typedWholeBetween with limits 1 and 100. The value column of refusal rows is never read.
    QTest::newRow("16 plain") << "16" << "12" << 12 << "";
    // Exponent notation is taken when it gives a whole value: "1e2" reads as 100, and "12.0" as
    // 12.
    QTest::newRow("16 exponent") << "16" << "1e2" << 100 << "";
    QTest::newRow("16 point zero") << "16" << "12.0" << 12 << "";
    // -32768 is taken and 32768 is refused, which are the bounds of a signed 16-bit integer.
    QTest::newRow("16 lowest") << "16" << "-32768" << -32768 << "";
    QTest::newRow("16 fraction") << "16" << "12.7" << 0 << "N: \"12.7\" is not a whole number";
    QTest::newRow("16 half") << "16" << "2.5" << 0 << "N: \"2.5\" is not a whole number";
    QTest::newRow("16 above") << "16" << "32768" << 0
                              << "N: \"32768\" is outside the 16-bit range -32768 to 32767";
    QTest::newRow("32 highest") << "32" << "2147483647" << 2147483647 << "";
    QTest::newRow("32 above") << "32" << "2147483648" << 0
                              << "N: \"2147483648\" is outside the 32-bit range -2147483648 to 2147483647";
    // "1e300" gets the same range message as 2147483648, not an overflow of a different kind.
    QTest::newRow("32 huge") << "32" << "1e300" << 0
                             << "N: \"1e300\" is outside the 32-bit range -2147483648 to 2147483647";
    QTest::newRow("32 text") << "32" << "ten" << 0 << "N: \"ten\" is not a number";
    QTest::newRow("limits inside") << "1..100" << "100" << 100 << "";
    QTest::newRow("limits below") << "1..100" << "0" << 0 << "N: \"0\" must be between 1 and 100";
    QTest::newRow("limits above") << "1..100" << "101" << 0 << "N: \"101\" must be between 1 and 100";
    // Inside the limits, 50.5 is still refused because it is not a whole number.
    QTest::newRow("limits fraction") << "1..100" << "50.5" << 0 << "N: \"50.5\" is not a whole number";
}

void TestBoxReader::counts()
{
    QFETCH(QString, width);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, message);
    const TypedText typed{text.toStdString(), "N"};
    // For a taken row, read runs twice: once inside refusal and once for the value. Each reader
    // must give the same result both times.
    const auto read = [&]() -> int {
        if (width == "16") {
            return shell::typedCount16(typed);
        }
        if (width == "32") {
            return shell::typedCount32(typed);
        }
        return shell::typedWholeBetween(typed, 1, 100);
    };
    QCOMPARE(refusal(read), message);
    if (message.isEmpty()) {
        QCOMPARE(read(), value);
    }
}

void TestBoxReader::quotedTextIsCutBetweenCharacters()
{
    // 30 two-byte letters: the cut falls after the 24th, never inside one.
    QString sigmas(30, QChar(0x03C3));
    const std::string quoted = shell::quotedTyped(sigmas.toStdString());
    QCOMPARE(QString::fromStdString(quoted), "\"" + QString(24, QChar(0x03C3)) + "...\"");
    // Blanks around the text are dropped before it is quoted.
    QCOMPARE(QString::fromStdString(shell::quotedTyped("  12 ")), QString("\"12\""));
}

// The message is shown, then the named box has the focus and its whole text
// selected; the other boxes keep what they hold.
void TestBoxReader::refusalFocusesTheNamedBox()
{
    // The window must be shown and active, or focusWidget would not report the box the refusal
    // focuses.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* mean = new QLineEdit("0", &window);
    mean->setAccessibleName("Mean");
    auto* deviation = new QLineEdit("-1", &window);
    deviation->setAccessibleName("Standard deviation");
    layout->addWidget(mean);
    layout->addWidget(deviation);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus starts on the mean box, so the test can see the refusal move it.
    mean->setFocus();

    // dialogs.messages collects the text that showError passes to it; it is checked below.
    shell::ScriptedDialogs dialogs;
    try {
        shell::typedPositive(shell::typedText(deviation));
        QFAIL("a deviation of -1 was taken");
    } catch (const shell::Error& e) {
        // refusedBox finds the box whose accessible name matches the box named in the error.
        QCOMPARE(shell::refusedBox(&window, e), deviation);
        shell::showError(dialogs, &window, e);
    }
    QCOMPARE(dialogs.messages, QStringList{"Standard deviation: \"-1\" must be above 0"});
    QCOMPARE(QApplication::focusWidget(), deviation);
    QCOMPARE(deviation->selectedText(), QString("-1"));
    QCOMPARE(deviation->text(), QString("-1"));
    QCOMPARE(mean->text(), QString("0"));

    // emptyBoxes clears only the boxes it is given.
    shell::emptyBoxes({mean});
    QCOMPARE(mean->text(), QString());
}

void TestBoxReader::otherErrorsLeaveTheFocus()
{
    QWidget window;
    auto* box = new QLineEdit("2", &window);
    box->setAccessibleName("Overflow");
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    shell::ScriptedDialogs dialogs;
    const shell::Error error(shell::Error::Kind::Overflow, "Overflow");
    // An Overflow error names no box, so refusedBox gives nullptr and the message is shown without
    // a name prefix.
    QCOMPARE(shell::refusedBox(&window, error), nullptr);
    shell::showError(dialogs, &window, error);
    QCOMPARE(dialogs.messages, QStringList{"Overflow"});
    // A refusal naming no box of the window shows its message only.
    shell::showError(dialogs, &window, shell::typedRefusal({"1", "Elsewhere"}, "is wrong"));
    // The text still gets the prefix "Elsewhere: " even though no widget in the window has that
    // name.
    QCOMPARE(dialogs.messages.last(), QString("Elsewhere: is wrong"));
}

QTEST_MAIN(TestBoxReader)
#include "tst_boxreader.moc"

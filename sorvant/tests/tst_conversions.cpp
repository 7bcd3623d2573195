// The conversion frame's commands without the window: the text each writes
// into its target box from a typed angle, and the refusals of typed texts
// that are no number or no angle the frame can split, each naming the box
// and the part of the angle out of range.
#include "conversions.h"
#include "error.h"

#include <QtTest>

using namespace sorvant;

// Registers the enum with Qt's meta-type system, which QTest::addColumn<FrameConversion> and
// QFETCH need to carry it in the data rows.
Q_DECLARE_METATYPE(sorvant::FrameConversion)

namespace {

// The source box of each command, under the names the window gives them.
shell::TypedText typed(FrameConversion conversion, const QString& text)
{
    // Stays empty only for a value outside the five enumerators; every listed conversion gets the
    // box label that the refusals expect as the message prefix.
    const char* box = "";
    switch (conversion) {
    // Both packed-angle commands read the same box, so they share its label.
    case FrameConversion::PackedToDegrees:
    case FrameConversion::PackedToGrads:
        box = "D.mmss";
        break;
    case FrameConversion::DegreesToPacked:
    case FrameConversion::DegreesToGrads:
        box = "D.dddd";
        break;
    case FrameConversion::GradsToDegrees:
        box = "Grads";
        break;
    }
    // Aggregate-initialises the typed text from the text, converted with toStdString, and the box
    // label.
    return {text.toStdString(), box};
}

// Every command; refusals_data loops over it so that each typing slip is tried in each command's
// box.
constexpr FrameConversion kAll[] = {FrameConversion::PackedToDegrees, FrameConversion::DegreesToPacked,
                                    FrameConversion::PackedToGrads, FrameConversion::DegreesToGrads,
                                    FrameConversion::GradsToDegrees};

// Gives each refusal row name a command prefix, so the same slip under five commands yields
// distinct row names.
const char* commandOf(FrameConversion conversion)
{
    switch (conversion) {
    case FrameConversion::PackedToDegrees: return "Command7";
    case FrameConversion::DegreesToPacked: return "Command8";
    case FrameConversion::PackedToGrads: return "Command9";
    case FrameConversion::DegreesToGrads: return "Command10";
    case FrameConversion::GradsToDegrees: return "Command11";
    }
    // Reached only for a value outside the enumerators, so every path returns a string.
    return "";
}

}  // namespace

class TestConversions : public QObject {
    Q_OBJECT
private slots:
    void converts_data();
    void converts();
    void negativePackedAngleBySign();
    void refusals_data();
    void refusals();
};

// Each row holds the command, the typed text and the exact string ConvertTyped must return.
// Worked: 35.2837 is 35° 28' 37", so 35 + 28/60 + 37/3600 = 35.4769444…, shown to nine decimals.
void TestConversions::converts_data()
{
    QTest::addColumn<FrameConversion>("conversion");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    const auto row = [](const char* name, FrameConversion c, const QString& text, const QString& target) {
        QTest::newRow(name) << c << text << target;
    };
    using C = FrameConversion;
    row("35.2837", C::PackedToDegrees, "35.2837", "35.476944444");
    // 0.3 is 0° 30', and 30/60 gives .5.
    row("0.3: no zero before the point", C::PackedToDegrees, "0.3", ".500000000");
    row("blanks at both ends", C::PackedToDegrees, "  35.2837\t", "35.476944444");
    // The exponent form is the same number as 35.2837, so it must give the same text.
    row("exponent form", C::PackedToDegrees, "3.52837E1", "35.476944444");
    // As a double, 1.15 sits just below 1.15, yet 15 minutes (15/60 = .25) is expected; a split
    // that truncated the minutes to 14 would fail this row.
    row("1.15 falls short in binary", C::PackedToDegrees, "1.15", "1.250000000");
    // Accepted at the edge (the mask rounds the ninth decimal up).
    row("59.99999999 seconds", C::PackedToDegrees, "10.2059999999", "10.350000000");
    // The largest accepted degrees with the largest whole minutes and seconds: 32767 + 59/60 +
    // 59/3600 = 32767.999722222.
    row("32767.5959", C::PackedToDegrees, "32767.5959", "32767.999722222");
    // Negative angles by their sign: the magnitude converted, the sign put back.
    row("-10.2030", C::PackedToDegrees, "-10.2030", "-10.341666667");
    row("-0.3", C::PackedToDegrees, "-0.3", "-.500000000");
    row("-10.3: 30 minutes", C::PackedToDegrees, "-10.3", "-10.500000000");
    row("-59.99999999 seconds", C::PackedToDegrees, "-10.2059999999", "-10.350000000");
    row("-32767.5959", C::PackedToDegrees, "-32767.5959", "-32767.999722222");
    // Negative zero loses its sign, so the text carries no minus.
    row("-0: no sign", C::PackedToDegrees, "-0", ".000000000");

    // Degrees to packed: .0041666… × 60 = .25 minutes, which is 0' 15", hence 30.0015. A
    // non-negative result starts with a blank where a negative one has its minus, and trailing
    // zeros are dropped (.30 shows as .3).
    row("30.0041666666667", C::DegreesToPacked, "30.0041666666667", " 30.0015");
    row("0.5", C::DegreesToPacked, "0.5", " .3");
    row("-0.5", C::DegreesToPacked, "-0.5", "-.3");
    row("-10.341666667", C::DegreesToPacked, "-10.341666667", "-10.203");
    row("-30.0041666666667", C::DegreesToPacked, "-30.0041666666667", "-30.0015");
    // -1e-20 degrees comes out as zero and is shown as positive zero, with the leading blank and
    // no minus.
    row("tiny negative: zero", C::DegreesToPacked, "-1e-20", " 0");
    // Whole degrees of -32767 with 30 minutes are still inside the bound on whole degrees.
    row("-32767.5", C::DegreesToPacked, "-32767.5", "-32767.3");

    // Grads are degrees × 400/360: 35.4769444 × 10/9 = 39.41883, and -10.341667 × 10/9 =
    // -11.490741.
    row("packed to grads", C::PackedToGrads, "35.2837", "39.418827160");
    row("negative packed to grads", C::PackedToGrads, "-10.2030", "-11.490740741");
    row("90 degrees", C::DegreesToGrads, "90", "100.000000000");
    row("-45 degrees", C::DegreesToGrads, "-45", "-50.000000000");
    // 9e299 × 10/9 is 1e300 grads, printed in fixed notation as a 1, three hundred zeros and nine
    // decimals, not in exponent form.
    row("1e300 degrees", C::DegreesToGrads, "9e299", "1" + QString(300, '0') + ".000000000");
    row("100 grads", C::GradsToDegrees, "100", "90.000000000");
    row("-50 grads", C::GradsToDegrees, "-50", "-45.000000000");
}

void TestConversions::converts()
{
    QFETCH(FrameConversion, conversion);
    QFETCH(QString, text);
    QFETCH(QString, target);
    // The typed text is paired with the box label of its command, as the window would pass it.
    QCOMPARE(QString::fromStdString(ConvertTyped(conversion, typed(conversion, text))), target);
}

// Both directions of a negative angle are the positive ones with the sign,
// to the last bit.
void TestConversions::negativePackedAngleBySign()
{
    // -10.2030 is -(10° 20' 30"); the expected value is that sum written out and negated.
    QCOMPARE(TypedPackedToDegrees({"-10.2030", "D.mmss"}), -(20 / 60.0 + 10 + 30 / 3600.0));
    QCOMPARE(TypedPackedToDegrees({"-35.2837", "D.mmss"}), -35.476944444444456);
    // The reverse direction: -10.341666… degrees is -(10° 20' 30"), returned as the number -10.203
    // with its trailing zero gone.
    QCOMPARE(TypedDegreesToPacked({"-10.341666666666667", "D.dddd"}), -10.203);
    // Each text is converted with and without a leading minus, covering whole angles, bare
    // minutes, seconds only and a trailing zero; the two results must differ only in sign.
    for (const char* text : {"35.2837", "0.3", "1.45", "271.0001", "12.595950"}) {
        QCOMPARE(TypedPackedToDegrees({std::string("-") + text, "D.mmss"}),
                 -TypedPackedToDegrees({text, "D.mmss"}));
    }
}

void TestConversions::refusals_data()
{
    QTest::addColumn<FrameConversion>("conversion");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    using C = FrameConversion;
    // Typing slips, in every command's box.
    for (const FrameConversion c : kAll) {
        // Only the box label is taken from typed; it prefixes each expected message as "label:
        // reason".
        const QString box = QString::fromStdString(typed(c, "").box);
        const auto row = [&](const char* name, const QString& text, const QString& why) {
            // addRow formats names such as "Command7 letters", which keeps the rows of the five
            // commands apart.
            QTest::addRow("%s %s", commandOf(c), name) << c << text << box + ": " + why;
        };
        row("letters", "abc", "\"abc\" is not a number");
        row("empty", "", "the box is empty");
        row("blanks only", "   ", "the box is empty");
        row("decimal comma", "12,5", "\"12,5\": use a point as the decimal separator");
        row("blank inside", "1 96", "\"1 96\" has a blank inside the number");
        // 1e400 overflows a double, whose largest value is about 1.8e308, so it is refused.
        row("beyond a real", "1e400", "\"1e400\" is beyond the range of a real");
        // A valid number followed by words is refused as a whole, with the same message as
        // letters.
        row("words after", "35.2837 deg", "\"35.2837 deg\" is not a number");
    }
    const auto row = [](const char* name, FrameConversion c, const QString& text, const QString& message) {
        QTest::newRow(name) << c << text << message;
    };
    // The part of a packed angle out of range.
    row("60 minutes", C::PackedToDegrees, "35.6000", "D.mmss: \"35.6000\": the minutes (60) must be below 60");
    row("60 minutes, negative", C::PackedToDegrees, "-35.6000",
        "D.mmss: \"-35.6000\": the minutes (60) must be below 60");
    // The first two decimals are whole minutes: "12.60" means 60 minutes, and ".99" means 99
    // minutes with no degrees.
    row("12.60", C::PackedToDegrees, "12.60", "D.mmss: \"12.60\": the minutes (60) must be below 60");
    row("99 minutes", C::PackedToDegrees, ".99", "D.mmss: \".99\": the minutes (99) must be below 60");
    // In 10.6070 both the minutes (60) and the seconds (70) are out of range; only the minutes are
    // named, so they are checked first.
    row("minutes before seconds", C::PackedToDegrees, "10.6070",
        "D.mmss: \"10.6070\": the minutes (60) must be below 60");
    // Seconds may reach 59.99999999. Decimals past the fourth are fractional seconds, so 10.20605
    // has 60.5 seconds.
    row("60 seconds", C::PackedToDegrees, "10.2060",
        "D.mmss: \"10.2060\": the seconds (60) must be at most 59.99999999");
    row("60 seconds, negative", C::PackedToDegrees, "-10.2060",
        "D.mmss: \"-10.2060\": the seconds (60) must be at most 59.99999999");
    row("60.5 seconds", C::PackedToDegrees, "10.20605",
        "D.mmss: \"10.20605\": the seconds (60.5) must be at most 59.99999999");
    row("61 seconds", C::PackedToDegrees, "59.5961",
        "D.mmss: \"59.5961\": the seconds (61) must be at most 59.99999999");
    // 59.999999991 seconds pass 59.99999999 by 1e-9 and are refused.
    row("just above 59.99999999 seconds", C::PackedToDegrees, "10.2059999999991",
        "D.mmss: \"10.2059999999991\": the seconds (59.999999991) must be at most 59.99999999");
    // The degrees here are in range, but the first two decimals give 99 minutes.
    row("99 minutes at the top of 16 bits", C::PackedToDegrees, "32767.99999999999",
        "D.mmss: \"32767.99999999999\": the minutes (99) must be below 60");
    // Degrees must lie in -32767..32767. -40000.5 is reported by its whole part, -40000. -32768 is
    // refused although it fits a 16-bit signed integer, because the bound is symmetric.
    row("degrees 40000", C::PackedToDegrees, "40000",
        "D.mmss: \"40000\": the degrees (40000) must be between -32767 and 32767");
    row("degrees -40000.5", C::PackedToDegrees, "-40000.5",
        "D.mmss: \"-40000.5\": the degrees (-40000) must be between -32767 and 32767");
    row("degrees -32768", C::PackedToDegrees, "-32768",
        "D.mmss: \"-32768\": the degrees (-32768) must be between -32767 and 32767");
    // The degrees of 1e300 appear in exponent form, 1E+300.
    row("degrees 1e300", C::PackedToDegrees, "1e300",
        "D.mmss: \"1e300\": the degrees (1E+300) must be between -32767 and 32767");
    row("to grads: 60 minutes", C::PackedToGrads, "35.6000", "D.mmss: \"35.6000\": the minutes (60) must be below 60");
    row("to grads: 60 seconds", C::PackedToGrads, "-10.2060",
        "D.mmss: \"-10.2060\": the seconds (60) must be at most 59.99999999");
    row("to grads: degrees", C::PackedToGrads, "32768",
        "D.mmss: \"32768\": the degrees (32768) must be between -32767 and 32767");
    // Degrees to packed puts the same ±32767 bound on the whole degrees of the result.
    row("whole degrees 40000", C::DegreesToPacked, "40000",
        "D.dddd: \"40000\": the whole degrees (40000) must be between -32767 and 32767");
    row("whole degrees -32768", C::DegreesToPacked, "-32768",
        "D.dddd: \"-32768\": the whole degrees (-32768) must be between -32767 and 32767");
    // 1.7e308 is a finite double, but × 10/9 gives about 1.89e308, past the largest double, so the
    // grads overflow.
    row("grads beyond a real", C::DegreesToGrads, "1.7e308",
        "D.dddd: \"1.7e308\" in grads is beyond the range of a real");
    row("negative grads beyond a real", C::DegreesToGrads, "-1.7e308",
        "D.dddd: \"-1.7e308\" in grads is beyond the range of a real");
}

void TestConversions::refusals()
{
    QFETCH(FrameConversion, conversion);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // The source is built once, so the caught error's box can be compared with the exact label
    // passed in.
    const shell::TypedText source = typed(conversion, text);
    try {
        const std::string target = ConvertTyped(conversion, source);
        // A text that converts counts as a failure, reported with what it converted to.
        QFAIL(qPrintable("converted to " + QString::fromStdString(target)));
    } catch (const shell::Error& e) {
        // Only a Typed error from the named box passes, and the message must match in full.
        QCOMPARE(e.kind(), shell::Error::Kind::Typed);
        QCOMPARE(e.box(), source.box);
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
}

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"

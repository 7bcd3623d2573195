// Numbers typed in a window's boxes: the typed counterpart of the field
// reader.
//
// A student's typing slip must never become a result.  So a box's text,
// blanks trimmed at both ends, must be one number in the suite's number
// syntax, the same as a number field of an input file: an optional sign,
// digits with at most one decimal point, an optional exponent ("-12.5",
// ".30426", "1.77E-03").  Anything else is refused with a message that
// names the box by the name the window shows for it and says what is wrong:
//   X: the box is empty
//   X: "abc" is not a number
//   X: "1,96": use a point as the decimal separator
//   X: "1 96" has a blank inside the number
//   X: "1e400" is beyond the range of a real
//   N: "12.7" is not a whole number
//   N: "40000" is outside the 16-bit range -32768 to 32767
//   Standard deviation: "-1" must be above 0
// A number too small for a real reads as zero, as in a file.
//
// Every refusal is a shell::Error of kind Typed whose box() is the box's
// name, so the window can show the message and put the focus on the box.
// The checks throw before the caller has computed anything.
#pragma once

#include "error.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// The text of a box and the name the window shows for it: its label's
// caption ("X", "Tolerance"), a box of a grid with its row and column
// ("Covariance 2, 3").
struct TypedText {
    std::string text;
    std::string box;
};

// Any real.
double typedReal(const TypedText& typed);
// A real above 0 (a standard deviation, a tolerance).
double typedPositive(const TypedText& typed);
// A real from `low` to `high`, both included (a probability from 0 to 1).
double typedBetween(const TypedText& typed, double low, double high);
// Whole numbers: a typed 12.7 is refused, never rounded.  A count in the
// range of its width, or from `low` to `high` when the box has limits of
// its own.
std::int16_t typedCount16(const TypedText& typed);
std::int32_t typedCount32(const TypedText& typed);
std::int32_t typedWholeBetween(const TypedText& typed, std::int32_t low, std::int32_t high);

// The refusal of a typed value for a rule of the program's own:
//   typedRefusal(t, "must not be 0") gives 'n: "0" must not be 0'.
Error typedRefusal(const TypedText& typed, std::string_view why);

// The number behind a box the program filled.  A box shows the display
// text of a value (15 significant digits) while the program keeps the value
// itself; as long as the box still shows that text, reading it gives the
// kept value, every bit of it, so a value read from a file or computed is
// used as it is, not as its rounded text (1.7976931348623157E+308 would
// round beyond the range of a real).  A typed or edited box is read by
// typedReal.
class BoxValue {
public:
    // Keeps `value` and returns the text the box is to show.
    std::string show(double value);
    // The kept value while `box` shows its text; else typedReal(box).
    double read(const TypedText& box) const;

private:
    double value_ = 0;
    std::string text_;
    bool kept_ = false;
};

// A typed text as a message quotes it: blanks trimmed, at most 24
// characters (cut between characters, "..." marking the cut), in double
// quotes.
std::string quotedTyped(std::string_view text);

}  // namespace shell

// The one error type of the suite's computations, and the conventions that
// go with it.
//
// Throwing or returning.  A computation throws shell::Error when a failure
// leaves nothing to show but its message: the caller (a window command, the
// batch plumbing) catches it and shows it, and a report file keeps the lines
// written before the failure.  Hobrin's solutions, Kastel, Fendric, Lirond,
// Quandel and Vestral's genetic operators work this way.  A computation
// returns a result holding `std::optional<shell::Error> error` instead when
// the window has something to show whether or not the run stopped: the
// values computed before the stop (Brumak's boxes, Sorvant's corrections and
// stations), the log of the steps made (Dorvel), the boxes a run fills or
// its refusal (Gavesh), or an outcome that decides what the window does next
// (Tamrik's end of the program, Pelorin's singular fit; Vestral's commands
// likewise return what the window shows again, with the message).  Such a
// run catches shell::Error at its own boundary and stores it; the routines
// it calls still throw.
//
// Reports whose window and file lines differ.  One routine prints the
// section for both, taking where its lines go, as Tamrik's
// PrintApproximateValues(out, Target, values) does with
// `enum class Target { Window, Report }`: the lines common to both are
// written once, the few that differ are chosen by the target, and the
// caller calls it once for the window's printer and once for the file's.
// The two layouts thus cannot drift apart line by line; a new report whose
// window and file differ is written this way.
//
// Names.  The routines of a method keep the names the programs'
// documentation gives them (ComputeStatistics, InvertConditionMatrix,
// InvertChecked), so that the documentation and the code can be read side
// by side; helpers are lowerCamel (finiteReal, invertGaussJordan).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace shell {

// What stopped a computation, and where.  The message is complete and ready
// to show: it names the file and, for read errors, the line and field.
class Error : public std::runtime_error {
public:
    enum class Kind {
        Read,        // a field could not be read: end of input, not a number, wrong kind
        Overflow,    // a whole number outside its 16- or 32-bit range, or a real beyond the double range
        Arithmetic,  // division by zero, square root of a negative, an undefined result
        File,        // a file that cannot be opened, created or written
        Typed,       // a value typed in a window's box that is not a number or not in its range
    };

    Error(Kind kind, std::string message) : std::runtime_error(message), kind_(kind) {}
    // A refused typed value (Kind::Typed): `box` is the name the window
    // shows for the box, so the window can put the focus back on it.
    Error(std::string box, std::string message)
        : std::runtime_error(message), kind_(Kind::Typed), box_(std::move(box))
    {
    }

    Kind kind() const { return kind_; }
    // The box of a refused typed value; empty for every other error.
    const std::string& box() const { return box_; }

private:
    Kind kind_;
    std::string box_;
};

// Helpers that build the usual messages.
Error fileError(const std::string& action, const std::string& path, int errnum);
Error overflowError(const std::string& what);
Error arithmeticError(const std::string& what);

}  // namespace shell

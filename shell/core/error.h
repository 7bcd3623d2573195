// The one error type of the suite's computations.
#pragma once

#include <stdexcept>
#include <string>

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
    };

    Error(Kind kind, std::string message) : std::runtime_error(message), kind_(kind) {}

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Helpers that build the usual messages.
Error fileError(const std::string& action, const std::string& path, int errnum);
Error overflowError(const std::string& what);
Error arithmeticError(const std::string& what);

}  // namespace shell

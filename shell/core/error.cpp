#include "error.h"

#include "text.h"

#include <cstring>

namespace shell {

Error fileError(const std::string& action, const std::string& path, int errnum)
{
    std::string message = "Cannot " + action + " '" + shownName(path) + "'";
    if (errnum != 0) {
        message += ": ";
        message += std::strerror(errnum);
    }
    return Error(Error::Kind::File, message);
}

Error overflowError(const std::string& what)
{
    return Error(Error::Kind::Overflow, "Overflow: " + what);
}

Error arithmeticError(const std::string& what)
{
    return Error(Error::Kind::Arithmetic, "Arithmetic error: " + what);
}

}  // namespace shell

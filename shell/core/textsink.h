// Where printed report lines go: a report file or a window.
#pragma once

#include <string_view>

namespace shell {

// Receives the characters of printed lines.  write() adds characters to the
// line being built; endLine() closes it.  Characters are UTF-8 text
// (text.h); no line end characters ever pass through write().  A line that
// was written to but never ended (a run stopped in the middle of a line)
// stays as it is.
class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void write(std::string_view chars) = 0;
    virtual void endLine() = 0;
};

}  // namespace shell

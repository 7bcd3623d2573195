// Report lines: print items written back to back on a sink (a report file
// or a window), with the same rules for both.
//
//   out << "This job has " << n << " Sets and " << N << " Measurements" << shell::endl;
//   out << shell::Masked{value, kMask} << "    ";     // continues the line
//
// Items: text (unchanged, UTF-8; see text.h), whole and real numbers
// unmasked (' ' or '-', the digits, one blank), masked numbers (the mask's
// text only) and tab items.
// A print statement that ends without ';' is an `endl`; leaving it out
// continues the line with the next statement.
#pragma once

#include "numtext.h"
#include "textsink.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// A number printed through a format mask.
struct Masked {
    double value;
    const Mask& mask;
};

// Tab item: move to column n (columns from 1, counted in characters, so
// that a line with a Greek letter lines up like one without).  Short of n, blanks up to it;
// at n, nothing; beyond n, the line ends and the next starts with n - 1
// blanks.  n below 1 counts as 1.
struct Tab {
    int column;
};

// Ends the line (a print statement without a trailing ';').
struct EndLine {};
inline constexpr EndLine endl{};

class PrintedLines;

class Printer {
public:
    explicit Printer(TextSink& sink) : sink_(&sink) {}

    Printer& operator<<(std::string_view text);
    Printer& operator<<(const char* text) { return *this << std::string_view(text); }
    Printer& operator<<(const std::string& text) { return *this << std::string_view(text); }
    Printer& operator<<(double value);
    template <std::integral Int>
        requires(!std::same_as<Int, char> && !std::same_as<Int, bool>)
    Printer& operator<<(Int value)
    {
        return printWhole(static_cast<std::int64_t>(value));
    }
    Printer& operator<<(const Masked& item);
    Printer& operator<<(Tab tab);
    Printer& operator<<(EndLine);
    // Writes lines printed earlier onto a PrintedLines as if printed here;
    // they were printed from column 1, so the line in hand must be empty.
    Printer& operator<<(const PrintedLines& lines);

    // Ends the current line (an empty line if nothing was printed on it).
    void endLine();

    // Column where the next character goes (from 1).
    int column() const { return static_cast<int>(written_) + 1; }

    TextSink& sink() const { return *sink_; }

private:
    Printer& printWhole(std::int64_t value);
    void flushScratch();

    TextSink* sink_;
    std::size_t written_ = 0;  // characters (not bytes) on the current line
    std::string scratch_;
};

// Printed lines kept in memory, to be written later by a Printer onto its
// sink: lines formatted on a worker thread, written in order by the caller.
class PrintedLines : public TextSink {
public:
    void write(std::string_view chars) override { text_.append(chars); }
    void endLine() override { text_ += '\n'; }
    void clear() { text_.clear(); }
    // The characters, each line ended by '\n' (never one of the characters,
    // see TextSink); a last line without it was never ended.
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace shell

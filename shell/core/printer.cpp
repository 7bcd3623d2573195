#include "printer.h"

#include "text.h"

namespace shell {

void Printer::flushScratch()
{
    sink_->write(scratch_);
    written_ += characterCount(scratch_);
    scratch_.clear();
}

Printer& Printer::operator<<(std::string_view text)
{
    sink_->write(text);
    written_ += characterCount(text);
    return *this;
}

Printer& Printer::operator<<(double value)
{
    appendUnmasked(scratch_, value);
    flushScratch();
    return *this;
}

Printer& Printer::printWhole(std::int64_t value)
{
    appendUnmasked(scratch_, value);
    flushScratch();
    return *this;
}

Printer& Printer::operator<<(const Masked& item)
{
    item.mask.append(scratch_, item.value);
    flushScratch();
    return *this;
}

Printer& Printer::operator<<(Tab tab)
{
    std::size_t target = tab.column < 1 ? 1 : static_cast<std::size_t>(tab.column);
    std::size_t at = written_ + 1;
    if (at > target) {
        endLine();
        at = 1;
    }
    if (at < target) {
        scratch_.assign(target - at, ' ');
        flushScratch();
    }
    return *this;
}

Printer& Printer::operator<<(EndLine)
{
    endLine();
    return *this;
}

Printer& Printer::operator<<(const PrintedLines& lines)
{
    const std::string_view text = lines.text();
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
        // A line ended here resets the column: no need to count its characters.
        if (end > start) {
            sink_->write(text.substr(start, end - start));
        }
        endLine();
    }
    if (start < text.size()) {
        *this << text.substr(start);
    }
    return *this;
}

void Printer::endLine()
{
    sink_->endLine();
    written_ = 0;
}

}  // namespace shell

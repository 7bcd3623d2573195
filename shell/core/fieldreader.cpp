#include "fieldreader.h"

#include "error.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <limits>
#include <memory>

namespace shell {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string readWholeFile(const std::string& path)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        throw fileError("open the input file", path, errno);
    }
    std::string content;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        long size = std::ftell(file.get());
        if (size > 0) {
            content.reserve(static_cast<std::size_t>(size));
        }
        std::rewind(file.get());
    }
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        content.append(buffer, got);
    }
    if (std::ferror(file.get())) {
        throw fileError("read the input file", path, errno);
    }
    return content;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool endsNumber(char c) { return isBlank(c) || c == ',' || isLineEnd(c); }

// A token quoted for a message: at most 24 characters, unprintable bytes as '?'.
std::string quoted(std::string_view token)
{
    std::string out = "'";
    for (std::size_t i = 0; i < token.size() && i < 24; ++i) {
        unsigned char c = static_cast<unsigned char>(token[i]);
        out += (c < 0x20 || c >= 0x7f) ? '?' : static_cast<char>(c);
    }
    if (token.size() > 24) {
        out += "...";
    }
    return out + "'";
}

}  // namespace

FieldReader FieldReader::open(const std::string& path)
{
    return FieldReader(path, readWholeFile(path));
}

// The file of a streaming reader and what was read of it but not yet handed
// to the reader: the start of a line whose end has not been read.
struct FieldReader::Chunks {
    std::unique_ptr<std::FILE, FileCloser> file;
    std::string path;
    std::size_t chunkBytes = 0;
    std::string held;
    bool atEof = false;
};

FieldReader FieldReader::openStreaming(const std::string& path, std::size_t chunkBytes)
{
    auto chunks = std::make_shared<Chunks>();
    chunks->file.reset(std::fopen(path.c_str(), "rb"));
    if (!chunks->file) {
        throw fileError("open the input file", path, errno);
    }
    chunks->path = path;
    chunks->chunkBytes = chunkBytes > 0 ? chunkBytes : 1;
    return FieldReader(path, std::move(chunks));
}

FieldReader::FieldReader(std::string name, std::shared_ptr<Chunks> chunks)
    : name_(std::move(name)), chunks_(std::move(chunks))
{
    pos_ = content_.data();
    end_ = pos_;
}

namespace {

// Where the text read so far may be cut so that no line end is split: just
// after its last line end, unless that is a CR at the very end (an LF may
// follow in the next chunk).  Only the text from `from` on is searched, the
// text before it having no such place.  npos when there is none.
std::size_t afterLastLineEnd(const std::string& text, std::size_t from)
{
    std::size_t i = text.size();
    while (i > from) {
        --i;
        if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size())) {
            return i + 1;
        }
    }
    return std::string::npos;
}

}  // namespace

bool FieldReader::refill()
{
    if (!chunks_) {
        return false;
    }
    Chunks& c = *chunks_;
    // Whole lines are handed over, so a field, the separator after it and a
    // CR LF pair never straddle two pieces.
    std::string text = std::move(c.held);
    c.held.clear();
    std::size_t cut = std::string::npos;
    while (cut == std::string::npos) {
        if (c.atEof) {
            cut = text.size();
            break;
        }
        const std::size_t old = text.size();
        text.resize(old + c.chunkBytes);
        const std::size_t got = std::fread(text.data() + old, 1, c.chunkBytes, c.file.get());
        text.resize(old + got);
        if (got < c.chunkBytes) {
            if (std::ferror(c.file.get())) {
                throw fileError("read the input file", c.path, errno);
            }
            c.atEof = true;
            c.file.reset();
        }
        cut = afterLastLineEnd(text, old > 0 ? old - 1 : 0);
    }
    c.held.assign(text, cut, std::string::npos);
    text.resize(cut);
    if (text.empty()) {
        return false;
    }
    if (pos_ < end_) {
        text.insert(0, pos_, static_cast<std::size_t>(end_ - pos_));
    }
    content_ = std::move(text);
    pos_ = content_.data();
    end_ = pos_ + content_.size();
    return true;
}

FieldReader::FieldReader(std::string name, std::string content)
    : name_(std::move(name)), content_(std::move(content))
{
    pos_ = content_.data();
    end_ = pos_ + content_.size();
}

FieldReader::FieldReader(const FieldReader& other)
    : name_(other.name_), content_(other.content_), line_(other.line_), fieldsOnLine_(other.fieldsOnLine_),
      fieldLine_(other.fieldLine_), fieldIndex_(other.fieldIndex_), chunks_(other.chunks_)
{
    rebase(static_cast<std::size_t>(other.pos_ - other.content_.data()));
}

FieldReader::FieldReader(FieldReader&& other) noexcept
    : line_(other.line_), fieldsOnLine_(other.fieldsOnLine_), fieldLine_(other.fieldLine_),
      fieldIndex_(other.fieldIndex_)
{
    *this = std::move(other);
}

FieldReader& FieldReader::operator=(const FieldReader& other)
{
    if (this != &other) {
        FieldReader copy(other);
        *this = std::move(copy);
    }
    return *this;
}

FieldReader& FieldReader::operator=(FieldReader&& other) noexcept
{
    if (this != &other) {
        // A short text lives inside the string object itself, so a moved
        // string may hold its characters elsewhere: keep the offset.
        const auto offset = static_cast<std::size_t>(other.pos_ - other.content_.data());
        name_ = std::move(other.name_);
        content_ = std::move(other.content_);
        line_ = other.line_;
        fieldsOnLine_ = other.fieldsOnLine_;
        fieldLine_ = other.fieldLine_;
        fieldIndex_ = other.fieldIndex_;
        chunks_ = std::move(other.chunks_);
        rebase(offset);
        other.content_.clear();
        other.rebase(0);
    }
    return *this;
}

void FieldReader::rebase(std::size_t offset)
{
    pos_ = content_.data() + std::min(offset, content_.size());
    end_ = content_.data() + content_.size();
}

void FieldReader::newLine()
{
    // CR LF counts as one line end.
    if (*pos_ == '\r' && pos_ + 1 < end_ && pos_[1] == '\n') {
        ++pos_;
    }
    ++pos_;
    ++line_;
    fieldsOnLine_ = 0;
}

bool FieldReader::seekField()
{
    do {
        while (pos_ < end_) {
            char c = *pos_;
            if (isBlank(c)) {
                ++pos_;
            } else if (isLineEnd(c)) {
                newLine();
            } else {
                fieldLine_ = line_;
                fieldIndex_ = ++fieldsOnLine_;
                return true;
            }
        }
    } while (refill());
    return false;
}

void FieldReader::skipSeparator()
{
    while (pos_ < end_ && isBlank(*pos_)) {
        ++pos_;
    }
    if (pos_ < end_ && *pos_ == ',') {
        ++pos_;
    }
}

void FieldReader::failAtField(const std::string& what) const
{
    throw Error(Error::Kind::Read, name_ + ": line " + std::to_string(fieldLine_) + ", field " +
                                       std::to_string(fieldIndex_) + ": " + what);
}

void FieldReader::failAtEnd(const char* expected) const
{
    // The line named is the last line that exists, not the empty one that a
    // final line end would open.
    int line = line_;
    if (line > 1 && !content_.empty() && isLineEnd(content_.back())) {
        --line;
    }
    throw Error(Error::Kind::Read,
                name_ + ": line " + std::to_string(line) + ": the file ends where " + expected + " was expected");
}

std::string_view FieldReader::numberToken()
{
    const char* start = pos_;
    while (pos_ < end_ && !endsNumber(*pos_)) {
        ++pos_;
    }
    std::string_view token(start, static_cast<std::size_t>(pos_ - start));
    skipSeparator();
    return token;
}

double FieldReader::parseReal(std::string_view token, const char* expected)
{
    const char* first = token.data();
    const char* last = first + token.size();
    if (token.empty()) {
        failAtField(std::string("expected ") + expected + ", found an empty field");
    }
    bool negative = *first == '-';
    const char* p = (*first == '+' || negative) ? first + 1 : first;
    // from_chars would also take "inf" and "nan"; a field is digits and a point.
    if (p == last || !((*p >= '0' && *p <= '9') || *p == '.')) {
        failAtField(std::string("expected ") + expected + ", found " + quoted(token));
    }
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(negative ? first : p, last, value);
    if (ec == std::errc::result_out_of_range) {
        // Tiny values underflow to zero; huge ones cannot be held.
        std::string_view digits(token);
        auto e = digits.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-') {
            return negative ? -0.0 : 0.0;
        }
        throw Error(Error::Kind::Overflow, name_ + ": line " + std::to_string(fieldLine_) + ", field " +
                                               std::to_string(fieldIndex_) + ": the number " + quoted(token) +
                                               " is beyond the range of a real");
    }
    if (ec != std::errc() || ptr != last) {
        failAtField(std::string("expected ") + expected + ", found " + quoted(token));
    }
    return value;
}

double FieldReader::real()
{
    if (!seekField()) {
        failAtEnd("a number");
    }
    return parseReal(numberToken(), "a number");
}

namespace {

template <typename Int>
bool fitsWhole(double value)
{
    return value == std::floor(value) && value >= static_cast<double>(std::numeric_limits<Int>::min()) &&
           value <= static_cast<double>(std::numeric_limits<Int>::max());
}

}  // namespace

std::int16_t FieldReader::count16()
{
    if (!seekField()) {
        failAtEnd("a whole number");
    }
    std::string_view token = numberToken();
    double value = parseReal(token, "a whole number");
    if (value != std::floor(value)) {
        failAtField("expected a whole number, found " + quoted(token));
    }
    if (!fitsWhole<std::int16_t>(value)) {
        throw Error(Error::Kind::Overflow, name_ + ": line " + std::to_string(fieldLine_) + ", field " +
                                               std::to_string(fieldIndex_) + ": " + quoted(token) +
                                               " is outside the 16-bit range -32768 to 32767");
    }
    return static_cast<std::int16_t>(value);
}

std::int32_t FieldReader::count32()
{
    if (!seekField()) {
        failAtEnd("a whole number");
    }
    std::string_view token = numberToken();
    double value = parseReal(token, "a whole number");
    if (value != std::floor(value)) {
        failAtField("expected a whole number, found " + quoted(token));
    }
    if (!fitsWhole<std::int32_t>(value)) {
        throw Error(Error::Kind::Overflow, name_ + ": line " + std::to_string(fieldLine_) + ", field " +
                                               std::to_string(fieldIndex_) + ": " + quoted(token) +
                                               " is outside the 32-bit range -2147483648 to 2147483647");
    }
    return static_cast<std::int32_t>(value);
}

std::string FieldReader::text()
{
    if (!seekField()) {
        failAtEnd("a text");
    }
    std::string value;
    if (*pos_ == '"') {
        const char* start = ++pos_;
        while (pos_ < end_ && *pos_ != '"') {
            if (isLineEnd(*pos_)) {
                failAtField("the quoted text has no closing quote on its line");
            }
            ++pos_;
        }
        if (pos_ == end_) {
            failAtField("the quoted text has no closing quote");
        }
        value.assign(start, pos_);
        ++pos_;
    } else {
        const char* start = pos_;
        while (pos_ < end_ && *pos_ != ',' && !isLineEnd(*pos_)) {
            ++pos_;
        }
        const char* stop = pos_;
        while (stop > start && isBlank(stop[-1])) {
            --stop;
        }
        value.assign(start, stop);
    }
    skipSeparator();
    return value;
}

bool FieldReader::atEnd()
{
    const char* p = pos_;
    for (;;) {
        while (p < end_ && (isBlank(*p) || isLineEnd(*p) || *p == ',')) {
            ++p;
        }
        if (p < end_) {
            return false;
        }
        // A streaming reader looks further; what was passed over stays unread.
        const auto passed = p - pos_;
        if (!refill()) {
            return true;
        }
        p = pos_ + passed;
    }
}

}  // namespace shell

#include "coordinatefile.h"

#include "error.h"
#include "numtext.h"

#include <cerrno>
#include <filesystem>

#include <unistd.h>

namespace pelorin {

namespace fs = std::filesystem;

CoordinateFile::CoordinateFile(std::string path, Mode mode) : path_(std::move(path))
{
    std::error_code ec;
    if (fs::is_directory(path_, ec)) {
        throw shell::fileError("create the coordinate file", path_, EISDIR);
    }
    file_ = std::fopen(path_.c_str(), mode == Mode::Create ? "wb" : "ab");
    if (file_ == nullptr) {
        throw shell::fileError(mode == Mode::Create ? "create the coordinate file" : "open the coordinate file", path_,
                               errno);
    }
    // No buffer of our own in between: a line is written with one call and
    // is with the operating system when endLine() returns.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    if (mode == Mode::Append) {
        size_ = fs::file_size(path_, ec);
        if (ec) {
            size_ = 0;
        }
    }
}

CoordinateFile::~CoordinateFile()
{
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void CoordinateFile::write(std::string_view chars)
{
    line_.append(chars);
}

void CoordinateFile::endLine()
{
    if (file_ == nullptr) {
        line_.clear();
        throw shell::fileError("write the closed coordinate file", path_, 0);
    }
    line_ += "\r\n";
    const std::size_t written = std::fwrite(line_.data(), 1, line_.size(), file_);
    const int err = errno;
    const bool whole = written == line_.size() && std::fflush(file_) == 0;
    line_.clear();
    if (!whole) {
        // Cut off what came through of the line, so the file still ends with
        // a whole line and the next line starts in its place.
        std::clearerr(file_);
        [[maybe_unused]] const int cut = ::ftruncate(::fileno(file_), static_cast<off_t>(size_));
        std::fseek(file_, static_cast<long>(size_), SEEK_SET);
        throw shell::fileError("write the coordinate file", path_, err != 0 ? err : EIO);
    }
    size_ += written;
    ++lines_;
}

void CoordinateFile::close()
{
    if (file_ == nullptr) {
        return;
    }
    const int result = std::fclose(file_);
    file_ = nullptr;
    if (result != 0) {
        throw shell::fileError("close the coordinate file", path_, errno);
    }
}

void PrintPointRecord(shell::Printer& out, std::int32_t number, double Xg, double Yg, float elevation)
{
    out << number << "," << Xg << "," << Yg << "," << shell::signedTextSingle(elevation) + " " << shell::endl;
}

}  // namespace pelorin

#include "reportfile.h"

#include "error.h"

#include <cerrno>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace shell {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// Fails early, with the usual reason, for a report that could not be written
// in place: a folder of that name, or an existing file without write access.
void checkTarget(const std::string& path, const std::string& target, const std::string& role)
{
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        throw fileError("create the " + role, path, EISDIR);
    }
    if (fs::exists(target, ec)) {
        std::FILE* probe = std::fopen(target.c_str(), "ab");
        if (probe == nullptr) {
            throw fileError("create the " + role, path, errno);
        }
        std::fclose(probe);
    }
}

}  // namespace

ReportFile::ReportFile(std::string path, Mode mode, std::string role)
    : path_(std::move(path)), target_(path_), role_(std::move(role)), mode_(mode)
{
    std::error_code ec;
    if (fs::is_symlink(path_, ec)) {
        fs::path resolved = fs::weakly_canonical(path_, ec);
        if (!ec) {
            target_ = resolved.string();
        }
    }
    checkTarget(path_, target_, role_);
    if (mode_ == Mode::Direct) {
        file_ = std::fopen(target_.c_str(), "wb");
        if (file_ == nullptr) {
            throw fileError("create the " + role_, path_, errno);
        }
    } else {
        fs::path target(target_);
        std::random_device random;
        for (int attempt = 0; attempt < 16 && file_ == nullptr; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
            fs::path side = target.parent_path() / ("." + target.filename().string() + "." + suffix + ".part");
            sidePath_ = side.string();
            // "x": never take over a file that happens to have the name.
            file_ = std::fopen(sidePath_.c_str(), "wbx");
            if (file_ == nullptr && errno != EEXIST) {
                throw fileError("create the " + role_, path_, errno);
            }
        }
        if (file_ == nullptr) {
            throw fileError("create the " + role_, path_, EEXIST);
        }
    }
    buffer_.reserve(kBufferSize + 256);
}

ReportFile::~ReportFile()
{
    if (file_ != nullptr) {
        try {
            finish(!failed_);
        } catch (const Error&) {
            // Nothing more can be done for a report that cannot be put in place.
        }
    }
}

void ReportFile::writeBuffer()
{
    if (file_ == nullptr || buffer_.empty()) {
        return;
    }
    std::size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    if (written != buffer_.size()) {
        int err = errno;
        failed_ = true;
        buffer_.clear();
        throw fileError("write the " + role_, path_, err);
    }
    buffer_.clear();
}

void ReportFile::write(std::string_view chars)
{
    if (file_ == nullptr) {
        throw fileError("write the closed " + role_, path_, 0);
    }
    if (failed_) {
        // Writing failed before: go on and the report would have a gap.
        throw fileError("write the report file", path_, EIO);
    }
    buffer_.append(chars);
    if (buffer_.size() >= kBufferSize) {
        writeBuffer();
    }
}

void ReportFile::endLine()
{
    write("\r\n");
}

void ReportFile::flush()
{
    writeBuffer();
    if (file_ != nullptr && std::fflush(file_) != 0) {
        failed_ = true;
        throw fileError("write the " + role_, path_, errno);
    }
}

void ReportFile::close()
{
    finish(true);
}

void ReportFile::finish(bool keep)
{
    if (file_ == nullptr) {
        return;
    }
    int err = 0;
    if (keep && !failed_) {
        try {
            writeBuffer();
        } catch (const Error&) {
            err = errno != 0 ? errno : EIO;
        }
        if (err == 0 && std::fflush(file_) != 0) {
            err = errno;
        }
    }
    if (std::fclose(file_) != 0 && err == 0) {
        err = errno;
    }
    file_ = nullptr;
    if (err != 0) {
        failed_ = true;
    }
    if (mode_ == Mode::Direct) {
        if (err != 0 && keep) {
            throw fileError("write the " + role_, path_, err);
        }
        return;
    }
    std::error_code ec;
    if (!keep || failed_) {
        fs::remove(sidePath_, ec);
        if (keep) {
            throw fileError("write the " + role_, path_, err);
        }
        return;
    }
    // The report takes the permissions of the file it replaces.
    auto status = fs::status(target_, ec);
    if (!ec && fs::exists(status)) {
        fs::permissions(sidePath_, status.permissions(), ec);
    }
    fs::rename(sidePath_, target_, ec);
    if (ec) {
        fs::remove(sidePath_, ec);
        throw fileError("replace the " + role_, path_, ec.value());
    }
}

void refuseReportOverInput(const std::string& inputPath, const std::string& reportPath)
{
    std::error_code ec;
    if (fs::equivalent(inputPath, reportPath, ec) && !ec) {
        throw Error(Error::Kind::File, "The report would replace the input file '" + inputPath +
                                           "': choose another report file with \"File out\"");
    }
}

}  // namespace shell

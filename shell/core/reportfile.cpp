#include "reportfile.h"

#include "error.h"
#include "files.h"
#include "text.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace shell {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// ------------------------------------------------ side files and signals
//
// A report being written lives in a hidden side file until it is complete.
// If the program is interrupted, the handler below removes every side file
// still listed, then lets the signal end the program as it would have.  The
// list is a fixed table of plain characters, the only thing a signal
// handler may safely read.

constexpr int kSideSlots = 16;
constexpr std::size_t kSidePathMax = 4096;

struct SideSlot {
    volatile std::sig_atomic_t used = 0;
    char path[kSidePathMax] = {};
};

SideSlot sideSlots[kSideSlots];

extern "C" void removeSideFilesAndStop(int signal)
{
    for (auto& slot : sideSlots) {
        if (slot.used != 0) {
            ::unlink(slot.path);
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Only signals left at their default action are taken over: an ignored
// SIGHUP (nohup) stays ignored, and a handler of the program's own stays.
// Looked at for every side file, since a program may set its signals back.
//
// A report that outgrows the shell's file-size limit (ulimit -f) would end
// the program by SIGXFSZ, without a word and with its side file left; with
// the signal ignored the write fails with EFBIG and is reported like any
// other failed write.
void installSignalCleanup()
{
    struct sigaction sizeLimit {};
    if (::sigaction(SIGXFSZ, nullptr, &sizeLimit) == 0 && sizeLimit.sa_handler == SIG_DFL) {
        ::signal(SIGXFSZ, SIG_IGN);
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = removeSideFilesAndStop;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

int listSideFile(const std::string& path)
{
    installSignalCleanup();
    if (path.size() >= kSidePathMax) {
        return -1;
    }
    for (int i = 0; i < kSideSlots; ++i) {
        if (sideSlots[i].used == 0) {
            std::memcpy(sideSlots[i].path, path.c_str(), path.size() + 1);
            sideSlots[i].used = 1;
            return i;
        }
    }
    return -1;
}

void unlistSideFile(int& slot)
{
    if (slot >= 0) {
        sideSlots[slot].used = 0;
        slot = -1;
    }
}

// "." + name + "." + 8 hex digits + ".part", kept within the folder's limit
// on name length by shortening the report's name (at a character boundary).
std::string sideFileName(const fs::path& target, unsigned suffix)
{
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) {
        nameMax = 255;
    }
    constexpr std::size_t kDecoration = 1 + 1 + 8 + 5;
    std::string name = target.filename().string();
    const std::size_t room = static_cast<std::size_t>(nameMax) > kDecoration + 1
                                 ? static_cast<std::size_t>(nameMax) - kDecoration
                                 : 1;
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", suffix);
    return "." + name + "." + hex + ".part";
}

// Makes a folder's entries durable after a rename into it.  Best effort:
// some file systems cannot sync a folder, and the report is in place then.
void syncFolder(const fs::path& file)
{
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

ReportFile::ReportFile(std::string path, Mode mode, std::string role)
    : path_(std::move(path)), role_(std::move(role)), mode_(mode)
{
    if (path_ == kStandardOutput) {
        openInPlace(path_, true);
    } else {
        if (path_.empty()) {
            fail("create the", ENOENT);
        }
        struct stat st {};
        if (::stat(path_.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                fail("create the", EISDIR);
            }
            if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
                openInPlace(path_, false);
            } else if (!S_ISREG(st.st_mode)) {
                throw Error(Error::Kind::File, "Cannot create the " + role_ + " '" + shownName(path_) +
                                                   "': it is neither a regular file nor a device or FIFO");
            } else {
                std::error_code ec;
                target_ = fs::canonical(path_, ec).string();
                if (ec) {
                    fail("create the", ec.value());
                }
                // Renaming would replace a file the user may not write.
                const int probe = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                if (probe < 0) {
                    fail("create the", errno);
                }
                ::close(probe);
            }
        } else if (errno == ENOENT) {
            target_ = followLinks(path_).string();
            if (target_.empty()) {
                fail("create the", errno);
            }
            if (mode_ == Mode::Direct) {
                // A report kept open is there from its choice, empty until
                // the first command; a new one replaces nothing.
                const int created = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (created < 0 && errno != EEXIST) {
                    fail("create the", errno);
                }
                if (created >= 0) {
                    ::close(created);
                }
            }
        } else {
            fail("create the", errno);
        }
        if (fd_ < 0) {
            openSideFile();
        }
    }
    buffer_.reserve(kBufferSize + 256);
}

void ReportFile::openInPlace(const std::string& target, bool standardOutput)
{
    target_ = target;
    fd_ = standardOutput ? ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)
                         : ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) {
        fail("create the", errno);
    }
}

void ReportFile::openSideFile()
{
    const fs::path target(target_);
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path side = target.parent_path() / sideFileName(target, static_cast<unsigned>(random()));
        // Listed before it exists, so that a signal at any moment after the
        // file is made removes it.
        sideSlot_ = listSideFile(side.string());
        // O_EXCL: never take over a file that happens to have the name.
        fd_ = ::open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            sidePath_ = side.string();
            return;
        }
        const int err = errno;
        unlistSideFile(sideSlot_);
        if (err != EEXIST) {
            failBeside(err);
        }
    }
    failBeside(EEXIST);
}

// The side file could not be made.  A file that exists already cannot be
// replaced then: say that its folder takes no new file, rather than give
// the folder's error as if it were the file's ("No such file or
// directory" for a file of /proc, which is there).
void ReportFile::failBeside(int err)
{
    struct stat st {};
    if (::stat(target_.c_str(), &st) != 0) {
        fail("create the", err);
    }
    const fs::path folder = fs::path(target_).parent_path();
    throw Error(Error::Kind::File, "Cannot replace the " + role_ + " '" + shownName(path_) +
                                       "': no new file can be made in its folder '" +
                                       shownName(folder.empty() ? "." : folder.string()) + "' (" +
                                       std::strerror(err) + ")");
}

ReportFile::~ReportFile()
{
    if (fd_ < 0) {
        dropSideFile();  // a prepared report never put in place
        return;
    }
    if (mode_ == Mode::Direct && !failed_) {
        try {
            close();
            return;
        } catch (const Error&) {
            // Nothing more can be done for a report that cannot be written.
        }
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    dropSideFile();
}

void ReportFile::failWith(int err)
{
    failed_ = true;
    if (failedErrno_ == 0) {
        failedErrno_ = err;
    }
}

void ReportFile::fail(const char* action, int err)
{
    throw fileError(std::string(action) + " " + role_, path_, err);
}

void ReportFile::writeBuffer()
{
    if (buffer_.empty()) {
        return;
    }
    if (!writeAll(fd_, buffer_.data(), buffer_.size())) {
        const int err = errno;
        failWith(err);
        buffer_.clear();
        // A report kept open keeps its flushed commands whole: cut off what
        // this command got onto the disk before it filled.
        if (mode_ == Mode::Direct && sidePath_.empty() && target_ != kStandardOutput) {
            struct stat st {};
            if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
                [[maybe_unused]] const int cut = ::ftruncate(fd_, static_cast<off_t>(committed_));
            }
        }
        fail("write the", err);
    }
    written_ += buffer_.size();
    buffer_.clear();
}

void ReportFile::write(std::string_view chars)
{
    if (fd_ < 0) {
        fail("write the closed", 0);
    }
    if (failed_) {
        // Writing failed before: go on and the report would have a gap.
        // The first failure is named again, not a failure of its own.
        fail("write the", failedErrno_);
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
    if (fd_ < 0) {
        return;
    }
    if (failed_) {
        fail("write the", failedErrno_);
    }
    writeBuffer();
    if (mode_ == Mode::Direct) {
        if (!sidePath_.empty()) {
            // The open side file becomes the report and stays open for the
            // commands to come.
            prepareCommit();
            commit();
        }
        committed_ = written_;
    }
}

// Before a side file takes the report's place: its bytes on the disk, and
// the permissions of the file it replaces.
void ReportFile::prepareCommit()
{
    if (::fsync(fd_) != 0) {
        const int err = errno;
        failWith(err);
        fail("write the", err);
    }
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        ::fchmod(fd_, st.st_mode & 07777);
    }
}

// Puts the prepared side file in the report's place, and makes the new name
// durable.
void ReportFile::commit()
{
    if (::rename(sidePath_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        failWith(err);
        fail("replace the", err);
    }
    sidePath_.clear();
    unlistSideFile(sideSlot_);
    syncFolder(target_);
}

// Closes the file; a failed close (a write-back that failed, as NFS reports
// it) is a failed write.
void ReportFile::closeFile()
{
    const int closed = ::close(fd_);
    const int err = errno;
    fd_ = -1;
    if (closed != 0 && err != EINTR) {
        failWith(err);
        fail("write the", err);
    }
}

// Every byte written, on the disk and the file closed without an error:
// all that may fail before the report takes its place.  Until close() an
// earlier report of the name stays whole.
void ReportFile::prepare()
{
    if (fd_ < 0) {
        return;
    }
    try {
        if (failed_) {
            fail("write the", failedErrno_);
        }
        writeBuffer();
        // A Direct report never flushed takes its place on close, as a
        // Replace report does.
        if (!sidePath_.empty()) {
            prepareCommit();
            closeFile();
        }
    } catch (const Error&) {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        dropSideFile();
        throw;
    }
}

void ReportFile::close()
{
    prepare();
    if (!sidePath_.empty()) {
        try {
            commit();
        } catch (const Error&) {
            dropSideFile();
            throw;
        }
        return;
    }
    if (fd_ >= 0) {
        closeFile();
    }
}

void ReportFile::dropSideFile()
{
    if (!sidePath_.empty()) {
        ::unlink(sidePath_.c_str());
        sidePath_.clear();
    }
    unlistSideFile(sideSlot_);
}

}  // namespace shell

#include "files.h"

#include "error.h"
#include "text.h"

#include <sys/stat.h>

namespace shell {

namespace {

FileKind kindOf(const struct stat& st)
{
    if (S_ISREG(st.st_mode)) {
        return FileKind::Regular;
    }
    if (S_ISDIR(st.st_mode)) {
        return FileKind::Directory;
    }
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
        return FileKind::Stream;
    }
    return FileKind::Other;
}

}  // namespace

FileKind fileKind(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return FileKind::Missing;
    }
    return kindOf(st);
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    if (a == kStandardOutput || b == kStandardOutput || ::stat(a.c_str(), &sa) != 0 ||
        ::stat(b.c_str(), &sb) != 0) {
        return false;
    }
    return S_ISREG(sa.st_mode) && S_ISREG(sb.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void refuseReportOverInput(const std::string& inputPath, const std::string& reportPath)
{
    if (sameFile(inputPath, reportPath)) {
        throw Error(Error::Kind::File, "The report file '" + shownName(reportPath) + "' is the input file '" +
                                           shownName(inputPath) +
                                           "': a report must not replace its input; choose another report file");
    }
}

void refuseFileOverAnother(const std::string& keptPath, const std::string& keptRole, const std::string& writtenPath,
                           const std::string& writtenRole)
{
    if (sameFile(keptPath, writtenPath)) {
        throw Error(Error::Kind::File, "The " + writtenRole + " '" + shownName(writtenPath) + "' is the " +
                                           keptRole + " '" + shownName(keptPath) +
                                           "': it must not replace it; choose another " + writtenRole);
    }
}

void requireRegularInput(const std::string& path, const std::string& reason)
{
    const FileKind kind = fileKind(path);
    if (kind == FileKind::Stream || kind == FileKind::Other) {
        throw Error(Error::Kind::File,
                    "The input file '" + shownName(path) + "' is not a regular file: " + reason +
                        "; save the input as a file");
    }
}

}  // namespace shell

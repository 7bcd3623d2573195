// A report file: plain 8-bit text, every line ended with CR LF.
#pragma once

#include "textsink.h"

#include <cstdio>
#include <string>

namespace shell {

// Opening creates the report anew.  In Replace mode the lines go to a hidden
// side file in the same folder, which takes the report's name when the file
// is closed, so an earlier report of that name is never left half
// overwritten: if the disk fills or the run is killed, the old file stays
// whole.  In Direct mode (reports that stay open for a program's whole run)
// the file is truncated at once and flush() makes what was written safe.
//
// Write failures throw shell::Error (File) naming the report.  Destroying a
// file that was not closed keeps what was written (a run stopped by a read
// error still leaves its lines), unless writing had failed, in which case an
// earlier report is left as it was.
class ReportFile : public TextSink {
public:
    enum class Mode { Replace, Direct };

    // `role` names the file in messages ("Cannot create the report file ...");
    // a program that rewrites another kind of file this way names it here.
    explicit ReportFile(std::string path, Mode mode = Mode::Replace, std::string role = "report file");
    ~ReportFile() override;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    void write(std::string_view chars) override;
    void endLine() override;

    void flush();
    // Writes what is buffered and closes; in Replace mode puts the report in
    // place.  Throws shell::Error (File) if that fails.
    void close();
    bool isOpen() const { return file_ != nullptr; }

    const std::string& path() const { return path_; }

private:
    void writeBuffer();
    void finish(bool keep);

    std::string path_;     // the report's name as chosen
    std::string target_;   // the file that is finally written (links followed)
    std::string sidePath_; // Replace mode: the side file
    std::string role_;     // "report file", or what the file is to the program
    Mode mode_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    bool failed_ = false;
};

// A report replaces any file of its name, so it must never be the input file
// it is computed from: throws shell::Error (File) when both name one file.
void refuseReportOverInput(const std::string& inputPath, const std::string& reportPath);

}  // namespace shell

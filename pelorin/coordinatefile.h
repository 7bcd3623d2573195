// The coordinate file: the digitized points, numbered and with their contour
// elevation, and the text lines the user types, one line each in the order
// of the user's actions.  Lines end with CR LF; the text is UTF-8, like
// every file of the suite (text.h), so a typed "σ" is kept.
//
// A morning's digitizing must survive a crash or a pulled plug of the
// program: every line goes to the operating system as soon as it is ended.
// A line that cannot be written whole is cut off again, so the file always
// ends with a whole line.
#pragma once

#include "printer.h"
#include "textsink.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace pelorin {

class CoordinateFile : public shell::TextSink {
public:
    enum class Mode {
        Create,  // a new, empty file (an existing file of that name is emptied)
        Append,  // go on at the end of an existing file (created if missing)
    };

    // Throws shell::Error (File) when the file cannot be opened.
    CoordinateFile(std::string path, Mode mode);
    ~CoordinateFile() override;
    CoordinateFile(const CoordinateFile&) = delete;
    CoordinateFile& operator=(const CoordinateFile&) = delete;

    // write() builds the line; endLine() writes it with CR LF and hands it to
    // the operating system.  Throws shell::Error (File) when the line cannot
    // be written (the file is then as it was before the line) or the file is
    // closed.
    void write(std::string_view chars) override;
    void endLine() override;

    // Throws shell::Error (File) when closing fails.
    void close();
    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    // Lines written since the file was opened.
    int linesWritten() const { return lines_; }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::string line_;
    std::uintmax_t size_ = 0;  // bytes of whole lines in the file
    int lines_ = 0;
};

// A point record: the point number, ",", Xg, ",", Yg, ",", the elevation,
// each an unmasked number (a blank or '-', the digits, one blank; the
// elevation from 7 significant digits), then the line end:
//   " 12 , 4501.25 , 38020.5 , 100 "
// so the four fields read back as comma-separated values.
void PrintPointRecord(shell::Printer& out, std::int32_t number, double Xg, double Yg, float elevation);

}  // namespace pelorin

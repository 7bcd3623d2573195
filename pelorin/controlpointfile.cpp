#include "controlpointfile.h"

#include "error.h"
#include "numtext.h"
#include "reportfile.h"
#include "text.h"

#include <cfloat>
#include <cmath>
#include <string_view>

namespace pelorin {

namespace {

constexpr int kFieldsPerPoint = 4;
constexpr const char* kFieldNames[kFieldsPerPoint] = {"X (map)", "Y (map)", "column (clicked, picture pixels)",
                                                      "row (clicked, picture pixels)"};
constexpr int kColumnField = 3;
constexpr int kRowField = 4;
constexpr std::string_view kHeaderStem = "Pelorin control points version ";
constexpr const char* kPictureWord = "picture";
constexpr const char* kPictureLineForm = "the picture line is picture, WIDTH, HEIGHT";
// Far beyond any scan of a map sheet; a larger number is a damaged file.
constexpr int kMaxPictureSide = 1000000;

shell::Error readError(const shell::FieldReader& in, int line, int field, const std::string& what)
{
    return shell::fieldError(shell::Error::Kind::Read, in.name(), line, field, what);
}

// Text of the file for a message: at most 40 characters, cut between
// characters so that a message never ends inside one.
std::string shown(const std::string& text)
{
    const std::size_t cut = shell::byteOffsetOfCharacter(text, 40);
    return "'" + (cut < text.size() ? text.substr(0, cut) + "..." : text) + "'";
}

void readHeader(shell::FieldReader& in)
{
    if (in.atEnd()) {
        throw readError(in, 1, 1, std::string("the file is empty; expected the header '") + kControlPointHeader + "'");
    }
    const std::string header = in.text();
    if (header == kControlPointHeader) {
        return;
    }
    if (header.starts_with(kHeaderStem)) {
        throw readError(in, in.line(), in.field(),
                        "the file is of version '" + header.substr(kHeaderStem.size()) +
                            "'; this Pelorin reads version 1");
    }
    throw readError(in, in.line(), in.field(),
                    std::string("expected the header '") + kControlPointHeader + "', found " + shown(header));
}

// One side of the picture the clicks were made on, field `field` of the
// picture line: a whole number of pixels on that line.
int pictureSide(shell::FieldReader& in, int line, int field, const char* side)
{
    const std::string name = std::string("the picture's ") + side;
    const auto lineEnds = [&] {
        return readError(in, line, field, "the line ends where " + name + " was expected; " + kPictureLineForm);
    };
    if (in.atEnd()) {
        throw lineEnds();
    }
    double value = 0;
    try {
        value = in.real();
    } catch (const shell::Error&) {
        // A side missing, and the next line's first field no number.
        if (in.line() != line) {
            throw lineEnds();
        }
        throw;
    }
    if (in.line() != line) {
        throw lineEnds();
    }
    if (!(value >= 1 && value <= kMaxPictureSide && value == std::floor(value))) {
        throw readError(in, line, field,
                        name + " must be a whole number of pixels from 1 to " + std::to_string(kMaxPictureSide) +
                            ", found " +
                            shell::roundTripText(value));
    }
    return static_cast<int>(value);
}

// The line after the header: the size of the picture the points were
// clicked on.
PictureSize readPictureLine(shell::FieldReader& in, int headerLine)
{
    if (in.atEnd()) {
        throw readError(in, headerLine + 1, 1,
                        std::string("the file ends where the picture line was expected; ") + kPictureLineForm);
    }
    const std::string word = in.text();
    if (in.line() == headerLine) {
        throw readError(in, in.line(), in.field(), "the header stands alone on its line");
    }
    const int line = in.line();
    if (word != kPictureWord) {
        throw readError(in, line, 1,
                        "expected the picture line, found " + shown(word) + "; " + kPictureLineForm +
                            " (the picture's size in pixels)");
    }
    const int width = pictureSide(in, line, 2, "width");
    const int height = pictureSide(in, line, 3, "height");
    return {width, height};
}

// The clicks of the file are pixels of the picture they were made on; the
// box shows the map stretched to its size whatever picture of it is shown,
// so the same spot of the map lies at column * boxWidth / widthClickedOn
// twips: the clicks come out scaled to the picture shown (the same map
// scanned at another resolution), and the file's own pixels are placed
// unchanged when the sizes agree.
PictureScale scaleOfClicks(const PictureScale& shownScale, PictureSize clickedOn)
{
    return {shownScale.boxWidth, shownScale.boxHeight, double(clickedOn.width), double(clickedOn.height)};
}

// A click read back as the digitizer keeps one: twips of the box as a
// single-precision real.  A click saved and loaded with the box and picture
// of the same sizes comes back bit for bit, since the conversion's own
// rounding is far below a single's.
float clickTwips(const shell::FieldReader& in, int line, int field, double twips)
{
    if (!(std::abs(twips) <= FLT_MAX)) {
        throw readError(in, line, field,
                        std::string("the ") + kFieldNames[field - 1] + " lies too far off the picture");
    }
    return static_cast<float>(twips);
}

// The four numbers of one line, as they are read.
class PointLine {
public:
    explicit PointLine(int line) : line_(line) {}
    int line() const { return line_; }
    bool full() const { return count_ == kFieldsPerPoint; }
    void add(double value) { values_[count_++] = value; }

    ControlPoint point(const shell::FieldReader& in, const PictureScale& scale) const
    {
        if (!full()) {
            throw readError(in, line_, count_ + 1,
                            std::string("the line ends where ") + kFieldNames[count_] +
                                " was expected; a control point is X, Y, column, row");
        }
        const BoxTwips at = TwipsOfPixel(scale, {values_[2], values_[3]});
        return {values_[0], values_[1], clickTwips(in, line_, kColumnField, at.x),
                clickTwips(in, line_, kRowField, at.y)};
    }

private:
    int line_;
    int count_ = 0;
    double values_[kFieldsPerPoint] = {};
};

}  // namespace

void WriteControlPoints(shell::TextSink& out, const ControlPointTable& table, const PictureScale& scale)
{
    out.write(kControlPointHeader);
    out.endLine();
    out.write(std::string(kPictureWord) + ", " + shell::roundTripText(scale.pictureWidth) + ", " +
              shell::roundTripText(scale.pictureHeight));
    out.endLine();
    for (int i = 1; i <= table.n; ++i) {
        const ControlPoint& p = table.points[std::size_t(i)];
        const PicturePixel clicked = PixelOfTwips(scale, {p.x, p.y});
        std::string line;
        for (const double value : {p.X, p.Y, clicked.column, clicked.row}) {
            if (!line.empty()) {
                line += ", ";
            }
            line += shell::roundTripText(value);
        }
        out.write(line);
        out.endLine();
    }
}

void SaveControlPointFile(const std::string& path, const ControlPointTable& table, const PictureScale& scale)
{
    shell::ReportFile file(path, shell::ReportFile::Mode::Replace, "control-point file");
    WriteControlPoints(file, table, scale);
    file.close();
}

// The field reader runs on over line ends, so a line's fields are told
// apart by the line each number stands on: a number on a new line ends the
// line before, which must then be whole.
ControlPointsRead ReadControlPoints(shell::FieldReader& in, const PictureScale& shownScale)
{
    readHeader(in);
    const int headerLine = in.line();
    const PictureSize clickedOn = readPictureLine(in, headerLine);
    const PictureScale scale = scaleOfClicks(shownScale, clickedOn);
    const int pictureLine = in.line();
    ControlPointTable table;
    PointLine current(pictureLine);
    auto store = [&](const PointLine& line) {
        if (line.line() == pictureLine) {
            return;
        }
        if (table.n == kMaxControlPoints) {
            throw readError(in, line.line(), 1,
                            "more than " + std::to_string(kMaxControlPoints) + " control points");
        }
        ++table.n;
        table.points[std::size_t(table.n)] = line.point(in, scale);
    };
    while (!in.atEnd()) {
        const double value = in.real();
        if (in.line() == pictureLine) {
            throw readError(in, in.line(), in.field(), std::string("one field too many; ") + kPictureLineForm);
        }
        if (in.line() != current.line()) {
            store(current);
            current = PointLine(in.line());
        } else if (current.full()) {
            throw readError(in, in.line(), in.field(), "one field too many; a control point is X, Y, column, row");
        }
        current.add(value);
    }
    store(current);
    if (table.n == 0) {
        throw readError(in, pictureLine + 1, 1, "the file holds no control points");
    }
    return {table, clickedOn};
}

ControlPointsRead LoadControlPointFile(const std::string& path, const PictureScale& scale)
{
    shell::FieldReader in = shell::FieldReader::open(path);
    return ReadControlPoints(in, scale);
}

}  // namespace pelorin

// Pelorin's control-point file read for the picture shown, written back and
// read again: any bytes must give points or a refusal (shell::Error), and
// the points read must come back, every bit, from the file written of them.
#include "controlpointfile.h"
#include "error.h"
#include "fieldreader.h"
#include "fuzzsupport.h"
#include "picturescale.h"

#include <cstring>

namespace {

struct TextOf : shell::TextSink {
    std::string text;
    void write(std::string_view chars) override { text.append(chars); }
    void endLine() override { text += "\r\n"; }
};

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A map of 600 x 400 pixels stretched into a box of 9000 x 6000 twips.
    static const pelorin::PictureScale scale = *pelorin::MakePictureScale(9000, 6000, 600, 400);
    pelorin::ControlPointsRead read;
    try {
        shell::FieldReader in("points.txt", std::string(fuzz::asText(data, size)));
        read = pelorin::ReadControlPoints(in, scale);
    } catch (const shell::Error&) {
        return 0;  // a refusal with its message: what bad input must give
    }
    TextOf written;
    pelorin::WriteControlPoints(written, read.table, scale);
    pelorin::ControlPointsRead back;
    try {
        shell::FieldReader again("points.txt", written.text);
        back = pelorin::ReadControlPoints(again, scale);
    } catch (const shell::Error& e) {
        fuzz::fail(std::string("a file the program wrote was refused: ") + e.what());
    }
    if (back.table.n != read.table.n) {
        fuzz::fail("the points written read back as another number of points");
    }
    for (int i = 1; i <= read.table.n; ++i) {
        const pelorin::ControlPoint& a = read.table.points[static_cast<std::size_t>(i)];
        const pelorin::ControlPoint& b = back.table.points[static_cast<std::size_t>(i)];
        if (!sameBits(a.X, b.X) || !sameBits(a.Y, b.Y) || !sameBits(a.x, b.x) || !sameBits(a.y, b.y)) {
            fuzz::fail("point " + std::to_string(i) + " did not come back bit for bit");
        }
    }
    return 0;
}

// Pelorin: digitizing a scanned map.  An affine transformation fitted on
// control points takes clicks on the map to map coordinates, which go with
// the contour elevation and typed text lines into a coordinate file.
#include "batch.h"
#include "form1.h"
#include "programstart.h"

#include <QImageReader>

#include <memory>

int main(int argc, char** argv)
{
    shell::BatchProgram program;
    program.name = "pelorin";
    program.summary = "Scanned-map digitizer: an affine transformation fitted on control points turns\n"
                      "clicks on the map into map coordinates, written with contour elevations and\n"
                      "text lines to a coordinate file.";
    program.windowOnlyNote = "Without arguments the program opens its window; its points are clicked\non the map, so it has no batch mode.";
    program.details = "The coordinate file holds one line per digitized point, four comma-separated\n"
                      "values: number, X, Y, contour elevation; and the text lines typed between.";
    program.hasBatchMode = false;
    return shell::runProgram(argc, argv, program, "Pelorin", [](shell::Dialogs& dialogs) {
        // Scanned maps are large pictures: allow up to 1 GB decoded.
        QImageReader::setAllocationLimit(1024);
        return std::make_unique<pelorin::Form1>(dialogs);
    });
}

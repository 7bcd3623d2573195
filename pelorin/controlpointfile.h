// The control-point file: the control points of a map kept between
// sessions, so that a map is georeferenced once and digitized on many days.
//
// A UTF-8 text file, lines ended by CR LF (LF alone is read as well):
//
//     Pelorin control points version 1
//     3937.5625, 8437.5625, 1500, 1500
//     6187.5625, 9000.0625, 6000, 1500
//     ...
//
// The first line names the format and its version and stands alone on its
// line.  Every further line is one control point, numbered 1, 2, ... in the
// order of the lines, with four numbers separated by commas:
//     X, Y   the map coordinates, as typed under "X,Y GCPs"
//     x, y   where the point was clicked on the map, in twips (1440 to the
//            inch) from the map box's upper-left corner, x to the right and
//            y downwards: the units the digitizer keeps clicks in.
// The clicks belong to the map box of the screen they were made on; a map
// shown on a screen of another size puts the same picture point at other
// twips.
//
// Numbers are written in their shortest form that reads back as the same
// double ("1500", "0.1", "4.5e-07"), so a saved and loaded point is bit for
// bit the one saved.  Blank lines are passed over; at most 100 points.
#pragma once

#include "affine.h"
#include "fieldreader.h"
#include "textsink.h"

#include <string>

namespace pelorin {

inline constexpr const char* kControlPointHeader = "Pelorin control points version 1";

// The header line, then points 1..n of the table.
void WriteControlPoints(shell::TextSink& out, const ControlPointTable& table);

// Writes the file safely (a side file renamed into place, so an earlier
// file of that name stays whole if writing fails).  Throws shell::Error
// (File).
void SaveControlPointFile(const std::string& path, const ControlPointTable& table);

// The control points of the file, n from the number of lines.  Throws
// shell::Error naming the file, the line and the field for a wrong header,
// a field that is no number, a line with fewer or more than four fields, no
// points or more than 100.
ControlPointTable ReadControlPoints(shell::FieldReader& in);
ControlPointTable LoadControlPointFile(const std::string& path);

}  // namespace pelorin

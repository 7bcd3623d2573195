// The five commands of the window's angle frame, without the window: each
// reads the angle typed in its source box and gives the text of its target
// box.
//
// A typed angle must be one number (shell/core/boxreader.h), and a packed
// angle one that the frame can split: whole degrees at most 32767 either
// side of 0, minutes below 60 and seconds at most 59.99999999.  A refusal
// names the box and the part of the angle that is out of range:
//   D.mmss: "35.6000": the minutes (60) must be below 60
//   D.mmss: "10.2060": the seconds (60) must be at most 59.99999999
//   D.mmss: "40000": the degrees (40000) must be between -32767 and 32767
//   D.dddd: "40000": the whole degrees (40000) must be between -32767 and 32767
//   D.dddd: "1.7e308" in grads is beyond the range of a real
// A negative angle is converted by its sign (angles.h): -10.2030 packed is
// -10.341666667 degrees, and back.
#pragma once

#include "boxreader.h"

#include <string>

namespace sorvant {

enum class FrameConversion {
    PackedToDegrees,  // Command7: D.mmss to D.dddd, mask "####.000000000"
    DegreesToPacked,  // Command8: D.dddd to D.mmss, the number with its sign position
    PackedToGrads,    // Command9: D.mmss to Grads, mask "####.000000000"
    DegreesToGrads,   // Command10: D.dddd to Grads of D.dddd, mask "####.000000000"
    GradsToDegrees,   // Command11: Grads to D.dddd, mask "####.000000000"
};

// A typed packed angle in decimal degrees.  Throws shell::Error (Typed)
// naming the box, before anything is converted.
double TypedPackedToDegrees(const shell::TypedText& packed);

// Typed decimal degrees as a packed angle (ConvertDegreesToDms).  Throws
// shell::Error (Typed) naming the box.
double TypedDegreesToPacked(const shell::TypedText& degrees);

// The text the command writes into its target box.  Throws shell::Error
// (Typed) naming the source box; the window then empties the target.
std::string ConvertTyped(FrameConversion conversion, const shell::TypedText& source);

}  // namespace sorvant

// The graph of y = -2x^2 + 16x - 24 on Picture1: axes in blue, the curve in
// red for x from 2 to 6, and the scale labels, in twips.  x is drawn at
// 346.875 twips per unit across; y at (8 - 8y/9) * 157.5 twips down, so the
// x axis (y = 0) lies 1260 twips down and y = 9 would reach the top.
#pragma once

#include "canvas.h"

namespace vestral {

inline constexpr double kTwipsPerX = 346.875;
inline constexpr double kTwipsPerY = 157.5;

// Twips across and down of the point (x, y) of the graph.
double GraphAcross(double x);
double GraphDown(double y);

// Clears the picture and draws the whole graph:
//   x axis (346.875, 1260) to (6 * 346.875, 1260), y axis (346.875, 1260)
//   up to (346.875, 157.5), both blue;
//   the curve from (693.75, 1260) in red segments to the points of x = 2,
//   2.001, ... while x <= 6 (x raised by 0.001 each step);
//   labels at the current position after moving to: "0", "2", "4", "6" at
//   x = 1, 2, 4, 6 and 8.2 * 157.5 down; "x" at x = 6.3 and 7 * 157.5 down;
//   "2", "4", "6", "8" at x = 0.6 and 7, 5, 3, 1 times 8/9 * 157.5 down;
//   "y" at x = 1.2 and 8/9 * 157.5 down; "y=-2x.x+16x-24" at x = 3.5 and
//   4 * 8/9 * 157.5 down.
// The axis starts at x = 1, labelled "0": the part of the x axis below 2
// is not to scale.
void DrawGraph(shell::Canvas& picture);

}  // namespace vestral

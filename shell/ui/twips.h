// Window geometry is specified in twips (1/1440 inch).
#pragma once

class QWidget;

namespace shell {

// Pixels for a length in twips at the logical DPI of the widget's screen
// (the primary screen when the widget is null or not yet on a screen).
int twipsToPixels(int twips, const QWidget* widget = nullptr);
int pixelsToTwips(int pixels, const QWidget* widget = nullptr);

// Pixels per twip at the same DPI, unrounded (15 twips to the pixel at
// 96 DPI gives 1/15): for drawings that keep their coordinates in twips as
// reals and round only the final pixel.
double pixelsPerTwip(const QWidget* widget = nullptr);

}  // namespace shell

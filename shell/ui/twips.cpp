#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace shell {

namespace {

constexpr double kTwipsPerInch = 1440.0;
// Used only when there is no screen at all (no application object yet).
constexpr double kFallbackDpi = 96.0;

double logicalDpi(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen && qGuiApp)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kFallbackDpi;
    const double dpi = screen->logicalDotsPerInch();
    return dpi > 0 ? dpi : kFallbackDpi;
}

int roundToInt(double v)
{
    return static_cast<int>(std::lround(v));
}

}  // namespace

int twipsToPixels(int twips, const QWidget* widget)
{
    return roundToInt(twips * logicalDpi(widget) / kTwipsPerInch);
}

int pixelsToTwips(int pixels, const QWidget* widget)
{
    return roundToInt(pixels * kTwipsPerInch / logicalDpi(widget));
}

double pixelsPerTwip(const QWidget* widget)
{
    return logicalDpi(widget) / kTwipsPerInch;
}

}  // namespace shell

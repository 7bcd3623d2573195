// The fixed-pitch font of the windows that show printed report lines, where
// the columns of a report are character cells.
#pragma once

#include <QFont>

namespace shell {

// The system's fixed font; DejaVu Sans Mono when the system names a font
// that is not fixed-pitch (some minimal set-ups do).
QFont monospaceFont();

}  // namespace shell

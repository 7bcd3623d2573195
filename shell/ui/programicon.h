// The program's icon on its windows: the same drawing as its menu entry.
#pragma once

#include <QIcon>
#include <QString>

namespace shell {

// The icon drawn in the SVG resource `resource` (":/icons/NAME.svg", built
// into each program from its menu icon), rendered at the sizes title bars
// and task switchers ask for.  Rendered here rather than through Qt's image
// plugins, so the icon never depends on a plugin being installed.  A null
// icon when the resource is missing or not a drawing.
QIcon programIcon(const QString& resource);

}  // namespace shell

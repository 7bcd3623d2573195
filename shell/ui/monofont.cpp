#include "monofont.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace shell {

QFont monospaceFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(f).fixedPitch()) {
        f = QFont(QStringLiteral("DejaVu Sans Mono"));
        f.setStyleHint(QFont::Monospace);
    }
    return f;
}

}  // namespace shell

#include "accessibility.h"

#include <QWidget>

namespace shell {

QString spokenCaption(const QString& caption)
{
    QString spoken = caption;
    spoken.remove(QLatin1Char('&'));
    spoken = spoken.simplified();
    while (spoken.endsWith(QLatin1Char(':'))) {
        spoken.chop(1);
        spoken = spoken.trimmed();
    }
    return spoken;
}

void nameControl(QWidget* control, const QString& caption)
{
    control->setAccessibleName(spokenCaption(caption));
}

void nameItem(QWidget* control, const QString& caption, int number)
{
    control->setAccessibleName(QStringLiteral("%1 %2").arg(spokenCaption(caption)).arg(number));
}

void nameCell(QWidget* control, const QString& caption, int row, int column)
{
    control->setAccessibleName(QStringLiteral("%1 %2, %3").arg(spokenCaption(caption)).arg(row).arg(column));
}

}  // namespace shell

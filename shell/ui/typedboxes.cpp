#include "typedboxes.h"

#include "dialogs.h"
#include "formcontrols.h"

#include <QLineEdit>
#include <QWidget>

namespace shell {

TypedText typedText(const QLineEdit* box)
{
    return {box->text().toStdString(), box->accessibleName().toStdString()};
}

QLineEdit* refusedBox(QWidget* window, const Error& error)
{
    if (error.kind() != Error::Kind::Typed || error.box().empty()) {
        return nullptr;
    }
    const QString name = QString::fromStdString(error.box());
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (box->accessibleName() == name) {
            return box;
        }
    }
    return nullptr;
}

void showError(Dialogs& dialogs, QWidget* window, const Error& error)
{
    dialogs.message(window, QString::fromStdString(error.what()));
    if (QLineEdit* box = refusedBox(window, error)) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

void emptyBox(QLineEdit* box)
{
    fillBox(box, QString());
}

}  // namespace shell

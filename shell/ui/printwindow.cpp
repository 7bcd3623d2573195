#include "printwindow.h"

#include "keyboard.h"
#include "twips.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace shell {

PrintWindow::PrintWindow(const PrintWindowSpec& spec, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , spec_(spec)
{
    setObjectName(spec_.objectName);
    setWindowTitle(spec_.caption);

    view_ = new PrintView(this);
    view_->setObjectName(QStringLiteral("PrintView"));

    return_ = new QPushButton(spec_.returnCaption, this);
    return_->setObjectName(spec_.returnName);
    return_->setAutoDefault(false);
    connect(return_, &QPushButton::clicked, this, &PrintWindow::onReturn);

    // The button has a column of its own at the right, so it never hides
    // any of the text.
    auto* side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(return_);
    side->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(view_, 1);
    layout->addLayout(side);

    resize(twipsToPixels(spec_.widthTwips, this), twipsToPixels(spec_.heightTwips, this));
    setFocusProxy(view_);
    useScreenKeyboard(this);
}

PrintView* PrintWindow::view() const
{
    return view_;
}

QPushButton* PrintWindow::returnButton() const
{
    return return_;
}

void PrintWindow::present()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void PrintWindow::onReturn()
{
    if (spec_.clearOnReturn)
        view_->clear();
    hide();
    emit returned();
}

// Closing the window by its frame is the same as "Return": the window is
// only hidden and its owner learns that the user is done with it.
void PrintWindow::closeEvent(QCloseEvent* event)
{
    if (isVisible())
        onReturn();
    event->accept();
}

}  // namespace shell

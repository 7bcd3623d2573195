#include "programstart.h"

#include "dialogs.h"

#include <QApplication>
#include <QWidget>

namespace shell {

int runProgram(int argc, char** argv, const BatchProgram& program, const QString& displayName,
               const MainWindowMaker& makeWindow)
{
    if (auto code = runBatchIfAsked(argc, argv, program)) {
        return *code;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(displayName);
    QtDialogs dialogs;
    const std::unique_ptr<QWidget> window = makeWindow(dialogs);
    window->show();
    return app.exec();
}

}  // namespace shell

#include "programstart.h"

#include "dialogs.h"
#include "programicon.h"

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
    // The drawing of the program's menu entry, built into the program.
    QApplication::setWindowIcon(programIcon(":/icons/" + QString::fromStdString(program.name) + ".svg"));
    QtDialogs dialogs;
    const std::unique_ptr<QWidget> window = makeWindow(dialogs);
    window->show();
    return app.exec();
}

}  // namespace shell

// How every program of the suite starts: its command line first (--batch,
// --help, --version), and only when none of those was asked, its main
// window.
#pragma once

#include "batch.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace shell {

class Dialogs;

// Builds the main window once the application exists, with the dialogs its
// windows ask through.  A program that must set the application up first
// (an image size limit, its own way of ending) does it here too.
using MainWindowMaker = std::function<std::unique_ptr<QWidget>(Dialogs& dialogs)>;

// The whole of a program's main(): answers the command line as `program`
// says, or else opens the window `makeWindow` builds under the application
// name `displayName` and runs until the application quits.  Returns the exit
// code: the batch run's, or the one the application quit with.
int runProgram(int argc, char** argv, const BatchProgram& program, const QString& displayName,
               const MainWindowMaker& makeWindow);

}  // namespace shell

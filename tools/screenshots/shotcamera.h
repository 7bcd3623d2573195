// What the screenshots of every program need: the worked examples, a
// temporary folder for the reports a run writes, scripted answers to the
// file choices and input boxes, the commands pressed as a student presses
// them, and each window saved as the X server shows it.
#pragma once

#include "dialogs.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

class QWidget;

namespace shots {

class Camera {
public:
    // Examples are read from `examplesDir`/PROGRAM/, pictures written to
    // `outDir`/NAME.png.  The camera works in its temporary folder.
    Camera(const QString& examplesDir, const QString& outDir);

    // Starts the pictures of `program`: its dialogs answer afresh.
    void begin(const QString& program);
    // Ends them: every message box the run showed is listed, since a worked
    // example should show none, and so is every answer no dialog took.
    void end();

    // The dialogs every window of the present program is built with.
    shell::ScriptedDialogs& dialogs() { return dialogs_; }

    // A worked example of the present program.
    QString example(const QString& file) const;
    // A file in the temporary folder, for the reports a run writes.
    QString scratch(const QString& file) const;

    // Shows `window` and waits until it is on the screen.
    void open(QWidget* window);
    // Presses the button `name` under `root` with the mouse (a window that
    // was never made, a null `root`, has no buttons).
    void click(QWidget* root, const QString& name);
    // Presses `command`, whose file choice is answered with `path`.
    void chooseFile(QWidget* root, const QString& command, const QString& path);
    // Chooses the worked example `example` with `inputCommand`, then the
    // report `report` in the temporary folder with `reportCommand`.
    void chooseFiles(QWidget* root, const QString& inputCommand, const QString& example,
                     const QString& reportCommand, const QString& report);
    // Types `text` over the whole text of the box `name` under `root`.
    void type(QWidget* root, const QString& name, const QString& text);

    // Saves the top-level `window` as the screen shows it, as NAME.png,
    // and lists the captions in it that are cut or touch their control's
    // edge, for the person who looks at the picture.
    void shoot(QWidget* window, const QString& name);

    // What went wrong so far: a missing control, a window never shown, an
    // unexpected message box, a picture not saved.
    const QStringList& problems() const { return problems_; }

private:
    void problem(const QString& what);
    static void listCrampedCaptions(QWidget* window);
    static void settle();

    QDir out_;
    QTemporaryDir scratch_;
    QString program_;
    shell::ScriptedDialogs dialogs_;
    QStringList problems_;
    QTimer modalWatch_;
};

}  // namespace shots

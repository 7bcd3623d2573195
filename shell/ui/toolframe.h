// The frame of file commands that the file-driven programs share: choose the
// input file, choose the report file, start the computation once both are
// chosen, show the notice, open the help window, end.
#pragma once

#include "dialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace shell {

struct FileCommandSpec {
    QString buttonName;
    QString caption;
    QString labelName;
    QString labelStart = "  None";
    QString filter;
    bool forWriting = false;  // a save dialog: a new name may be given
};

struct ToolFrameSpec {
    QString programName;       // for the notice, e.g. "Brumak"
    QString frameName = "Frame1";
    QString frameCaption;
    FileCommandSpec input;
    FileCommandSpec output;
    QString startName = "Command3";
    QString startCaption = "Start";
    QString startGuard = " Enter first the file in and the File out";
    QString infoName = "Command5";
    QString infoCaption = "Information";
    QString helpName = "Command6";
    QString helpCaption = "Help";
    QString endName = "Command4";
    QString endCaption = "End";
};

// The educational-use and no-warranty notice of a program.
QString noticeText(const QString& programName);

class ToolFrame : public QGroupBox {
    Q_OBJECT
public:
    ToolFrame(const ToolFrameSpec& spec, Dialogs& dialogs, QWidget* parent = nullptr);

    const QString& inputPath() const { return inputPath_; }
    const QString& outputPath() const { return outputPath_; }
    bool inputChosen() const { return inputChosen_; }
    bool outputChosen() const { return outputChosen_; }

    QPushButton* button(const QString& name) const;

signals:
    // "Start" with both paths chosen.
    void startRequested();
    void helpRequested();
    void endRequested();

private:
    void choose(const FileCommandSpec& command, QLabel* label, QString& path, bool& chosen);
    void start();
    QPushButton* addButton(const QString& name, const QString& caption);
    QLabel* addPathLabel(const FileCommandSpec& spec);

    ToolFrameSpec spec_;
    Dialogs& dialogs_;
    QLabel* inputLabel_;
    QLabel* outputLabel_;
    QString inputPath_;
    QString outputPath_;
    bool inputChosen_ = false;
    bool outputChosen_ = false;
};

}  // namespace shell

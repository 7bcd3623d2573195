// The main window of the levelling program: the file and processing
// commands, the job parameters and the solution figures.
#pragma once

#include "dialogs.h"
#include "printwindow.h"
#include "random.h"
#include "state.h"
#include "toolframe.h"

#include <QLabel>
#include <QLineEdit>
#include <QVector>
#include <QWidget>

namespace quandel {

class Form2;
class Form3;
class Form4;
class StatisticsWindow;

class Form1 : public QWidget {
    Q_OBJECT
public:
    // `random` gives the draws of Simulate data.
    Form1(shell::Dialogs& dialogs, shell::UniformRandom& random, QWidget* parent = nullptr);

    shell::ToolFrame* toolFrame() const { return frame_; }
    const ProgramState& state() const { return state_; }
    // The help window, once "Help" has created it.
    shell::PrintWindow* form5() const { return form5_; }
    // The input window, once "View/edit Input Data" has created it.
    Form2* form2() const { return form2_; }
    // The results window, once "View Results" has created it.
    Form3* form3() const { return form3_; }
    // The graphics window, once "Output Results" has created it.
    Form4* form4() const { return form4_; }
    // The statistics window, once "Statistics" has created it.
    StatisticsWindow* statisticsWindow() const { return statistics_; }

    // The commands of the graphics window, which work on this window's job,
    // paths and job-option box.
    void updateInputFile();
    void outputResultsToFile();

private:
    bool mayGiveUpInput();
    bool mayGiveUpOutput();
    void closeJob();
    void dataInput();
    void processData();
    void simulateData();
    void viewResults();
    void outputResults();
    void viewEditInputData();
    void saveDesignOption();
    void showHelp();
    void showStatistics();
    void saveStatistics();

    bool needsInputRead();
    void showJobParameters(const Job& job);
    void showSolutionFigures(const SolutionFigures& figures);
    QWidget* buildJobOptions();
    QWidget* buildSolutionOptions();
    QPushButton* addCommand(const QString& name, const QString& caption);

    shell::Dialogs& dialogs_;
    shell::UniformRandom& random_;
    ProgramState state_;
    shell::ToolFrame* frame_;
    // A file chosen now takes the place of the job file in use.
    bool replacingJob_ = false;
    shell::PrintWindow* form5_ = nullptr;
    Form2* form2_ = nullptr;
    Form3* form3_ = nullptr;
    Form4* form4_ = nullptr;
    StatisticsWindow* statistics_ = nullptr;
    QVector<QLineEdit*> jobBoxes_;       // Text1(0..4)
    QVector<QLineEdit*> solutionBoxes_;  // Text2(0..5)
};

}  // namespace quandel

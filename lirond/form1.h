// The main window of the normal value simulation: N, sigma and the mean,
// an optional report file chosen once, and the print window of the results.
#pragma once

#include "dialogs.h"
#include "formcontrols.h"
#include "printwindow.h"
#include "random.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace lirond {

class Form1 : public QWidget {
    Q_OBJECT
public:
    // `random` gives the start of the grid and the draws of the shuffle.
    Form1(shell::Dialogs& dialogs, shell::UniformRandom& random, QWidget* parent = nullptr);

    // The print window, once "Start" has created it.
    shell::PrintWindow* form2() const { return form2_; }
    const QString& filePath() const { return filePath_; }
    bool fileChosen() const { return fileChosen_; }

private:
    void simulateNormalValues();
    void emptyResults();
    void chooseFile();
    void forgetFile();
    shell::PrintWindow* printWindow();
    QPushButton* addButton(const QString& name, const QString& caption);
    QLineEdit* addBox(const QString& name, const QString& start);
    QLabel* addLabel(const QString& name, const QString& caption);

    shell::Dialogs& dialogs_;
    shell::UniformRandom& random_;
    shell::PrintWindow* form2_ = nullptr;

    QLineEdit* count_;  // Text4
    QLineEdit* sigma_;  // Text5
    QLineEdit* mean_;   // Text1
    shell::PathLabel* fileLabel_; // Label1
    QString filePath_;
    bool fileChosen_ = false;
};

}  // namespace lirond

// The statistics window: the file commands and the results of the first
// eight sets.
#pragma once

#include "dialogs.h"
#include "printwindow.h"
#include "statistics.h"
#include "toolframe.h"

#include <QLabel>
#include <QLineEdit>
#include <QVector>
#include <QWidget>

namespace brumak {

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(shell::Dialogs& dialogs, QWidget* parent = nullptr);

    shell::ToolFrame* toolFrame() const { return frame_; }
    // The sample-input window, once "Help" has created it.
    shell::PrintWindow* form2() const { return form2_; }

private:
    void computeStatistics();
    void showHelp();
    void showValues(const WindowValues& values);
    void showRows(int rows);
    QWidget* buildResults();
    QLineEdit* addBox(const QString& name);
    QLabel* addLabel(const QString& name, const QString& caption, bool bordered = true);

    shell::Dialogs& dialogs_;
    shell::ToolFrame* frame_;
    shell::PrintWindow* form2_ = nullptr;

    QLineEdit* sets_;          // Text3(0)
    QLineEdit* measurements_;  // Text2(1)
    QVector<QLineEdit*> averages_, variances_, deviations_, covariance_, correlation_;
    // Per window row r (0-based): the widgets that are shown or hidden together.
    QVector<QVector<QWidget*>> rows_;
};

}  // namespace brumak

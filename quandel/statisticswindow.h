// The statistics window: the global test of the model and the standardized
// residuals of the last adjustment, at a significance level the user
// chooses, printed like the other print windows (so they can be printed,
// saved as PDF and read by a screen reader) and saved as a statistics file.
#pragma once

#include "adjustment.h"
#include "dialogs.h"
#include "printwindow.h"
#include "statistics.h"

#include <QComboBox>
#include <QPushButton>

#include <optional>
#include <string>

namespace quandel {

class StatisticsWindow : public shell::PrintWindow {
    Q_OBJECT
public:
    StatisticsWindow(shell::Dialogs& dialogs, QWidget* parent);
    ~StatisticsWindow() override;

    // Shows the statistics of `results` at the level chosen in the window,
    // and the window.  The window keeps its own copy: it goes on showing
    // (and saving) these results until the next call.
    void showStatistics(const Adjustment& results);

    // Writes the statistics shown to `path` (shell::Error, File).
    void save(const std::string& path) const;

    double significance() const { return significance_; }
    QComboBox* significanceBox() const { return significanceBox_; }
    QPushButton* saveButton() const { return saveButton_; }

signals:
    void saveRequested();  // "Save statistics..."

private:
    void applySignificance();
    void showLevel(double significance);
    void printStatistics();

    shell::Dialogs& dialogs_;
    QComboBox* significanceBox_;
    QPushButton* saveButton_;
    double significance_ = kDefaultSignificance;
    std::optional<Adjustment> results_;
    std::optional<Statistics> statistics_;
};

}  // namespace quandel

// "Fitness per generation": the best and the mean y of every generation
// (history.h) as two curves against the generation, drawn again whenever a
// generation is evaluated and whenever the window changes size.  The
// picture saves as PNG or PDF, the points as CSV, from the picture's
// context menu or the buttons beside it.
#pragma once

#include "canvas.h"
#include "demonstration.h"
#include "dialogs.h"
#include "printing.h"

#include <QAction>
#include <QWidget>

class QPushButton;

namespace vestral {

class FitnessWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the history of `demonstration`, which must outlive the window.
    FitnessWindow(shell::Dialogs& dialogs, const Demonstration& demonstration, QWidget* parent = nullptr);

    shell::Canvas* curve() const { return curve_; }

    // Shows the window (without blocking the main window), the first time
    // beside the main window where the screen has room for it, so the
    // columns and the curve are read side by side; brings it to the front
    // with the curve of the history as it stands.
    void open();
    // The history changed: the curve is drawn again while it is shown (a
    // hidden window draws it when it is opened).
    void historyChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();
    void placeBesideMainWindow();
    void saveCurve(shell::PictureFormat format);
    void saveValues();
    QPushButton* addButton(const QString& name, const QString& caption);

    shell::Dialogs& dialogs_;
    const Demonstration& demo_;
    shell::Canvas* curve_;
    bool placed_ = false;
};

// Draws the curves of `history` on `picture`, filling it: the axes with
// their ticks and labels ("Generation" across, "y" up), light grid lines at
// the y ticks, "Best" as blue circles and "Mean" as orange squares joined
// by lines, and the legend above the plot.
void DrawFitnessCurve(shell::Canvas& picture, const FitnessHistory& history);

}  // namespace vestral

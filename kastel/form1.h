// The epipolar window: station values of both photographs, the angles and
// matrices of the epipolar system.  The input file's station data fill the
// boxes when it is chosen; every "Compute" reads the typed boxes and the
// file's point rows again and writes the report anew, so a corrected box is
// computed just as the first run was.
#pragma once

#include "dialogs.h"
#include "epipolar.h"
#include "reportfile.h"
#include "toolframe.h"

#include <QLineEdit>
#include <QVector>
#include <QWidget>

#include <memory>

namespace kastel {

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(shell::Dialogs& dialogs, QWidget* parent = nullptr);
    ~Form1() override;

    shell::ToolFrame* toolFrame() const { return frame_; }
    // The files every "Compute" uses: the input file whose point rows it
    // reads, the report it writes.
    bool inputChosen() const { return frame_->inputChosen(); }
    bool reportChosen() const { return frame_->outputChosen(); }

private:
    void openInput(const QString& path);
    void openReport(const QString& path);
    void closeReport();
    void compute();
    WindowTexts readBoxes() const;
    QString writeReport(const WindowValues& values, const std::vector<PointRow>* points, const EpipolarRun& run);
    void ShowEpipolarResults(const EpipolarRun& run);
    void emptyResults();
    void endProgram();

    QWidget* buildStations();
    QWidget* buildMatrices();
    QLineEdit* addBox(const QString& name, bool output);

    shell::Dialogs& dialogs_;
    shell::ToolFrame* frame_;
    // Text1(0..9): X, Y, Z, omega, phi, kappa typed; x, y, u, v of the last
    // point shown.
    QVector<QLineEdit*> image1_;
    QVector<QLineEdit*> image2_;    // Text2(0..9)
    QVector<QLineEdit*> angles_;    // Text3(0..6): F, a-o, t-o, s-o, s, t, a
    QVector<QLineEdit*> matrices_;  // Text4(0..26): ME, ME1, ME2, each row by row

    std::int16_t numberOfPoints_ = 0;  // of the last input file read
    KeptValues kept_;                  // the station values the input file filled in
    // The report as created when it was chosen, until the first "Compute"
    // writes it; later runs create it anew.
    std::unique_ptr<shell::ReportFile> report_;
};

}  // namespace kastel

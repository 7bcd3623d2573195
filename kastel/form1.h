// The epipolar window: station values of both photographs, the angles and
// matrices of the epipolar system, the input file read when chosen and the
// report created when chosen, both closed by "Compute".
#pragma once

#include "dialogs.h"
#include "epipolar.h"
#include "reportfile.h"
#include "toolframe.h"

#include <QLineEdit>
#include <QVector>
#include <QWidget>

#include <memory>
#include <optional>

namespace kastel {

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(shell::Dialogs& dialogs, QWidget* parent = nullptr);
    ~Form1() override;

    shell::ToolFrame* toolFrame() const { return frame_; }
    bool inputOpen() const { return input_.has_value(); }
    bool reportOpen() const { return report_ != nullptr; }

private:
    void openInput(const QString& path);
    void openReport(const QString& path);
    void closeReport();
    void compute();
    WindowTexts readBoxes() const;
    void showPoint(const PointResult& p);
    void ShowEpipolarResults(const EpipolarMatrices& m);
    void endProgram();

    QWidget* buildStations();
    QWidget* buildMatrices();
    QLineEdit* addBox(const QString& name, bool output);

    shell::Dialogs& dialogs_;
    shell::ToolFrame* frame_;
    QVector<QLineEdit*> image1_;    // Text1(0..9): X, Y, Z, omega, phi, kappa, x, y, u, v
    QVector<QLineEdit*> image2_;    // Text2(0..9)
    QVector<QLineEdit*> angles_;    // Text3(0..6): F, a-o, t-o, s-o, s, t, a
    QVector<QLineEdit*> matrices_;  // Text4(0..26): ME, ME1, ME2, each row by row

    std::optional<StationFile> input_;  // the open input file: its point rows come next
    std::int16_t numberOfPoints_ = 0;    // of the last input file read
    std::unique_ptr<shell::ReportFile> report_;
    // u, v of the last point transformed in each photograph.
    EpipolarPoint last1_;
    EpipolarPoint last2_;
};

}  // namespace kastel

// The orientation-matrix window: angles and matrix boxes, the two
// calculations, the input file read one data set at a time and the report
// that stays open for the program's run.
#pragma once

#include "dialogs.h"
#include "orientation.h"
#include "printwindow.h"
#include "reportfile.h"
#include "toolframe.h"

#include <QLineEdit>
#include <QVector>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace fendric {

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(shell::Dialogs& dialogs, QWidget* parent = nullptr);
    ~Form1() override;

    shell::ToolFrame* toolFrame() const { return frame_; }
    // The help window, once "Help" has created it.
    shell::PrintWindow* form2() const { return form2_; }
    bool inputOpen() const { return input_.has_value(); }
    bool reportOpen() const { return report_ != nullptr; }

private:
    void openInput(const QString& path);
    void openReport(const QString& path);
    void closeInput();
    bool mayChooseInput();
    void enterAngles();
    void enterMatrix();
    void ComputeMatrixFromAngles();
    void ComputeAnglesFromMatrix();
    // Runs `print` on the open report, if any, and makes the lines safe on
    // disk; a report that cannot be written is closed with a message.
    template <typename Print>
    void writeReport(Print print);
    void showHelp();
    void endProgram();

    void showAngles(const Angles& a);
    void showMatrix(const Matrix3& m);
    Angles readAngles() const;
    Matrix3 readMatrix() const;

    QWidget* buildBoxes();
    QLineEdit* addBox(const QString& name, const QString& start);

    shell::Dialogs& dialogs_;
    shell::ToolFrame* frame_;
    shell::PrintWindow* form2_ = nullptr;
    QVector<QLineEdit*> angleBoxes_;   // Text1(0..2): omega, phi, kappa
    QVector<QLineEdit*> matrixBoxes_;  // Text2(0..8): m(1,1) ... m(3,3) row by row
    std::array<shell::BoxValue, 3> angleValues_;
    std::array<shell::BoxValue, 9> matrixValues_;
    RunCounter runs_;
    std::optional<OrientationInput> input_;
    std::unique_ptr<shell::ReportFile> report_;
};

}  // namespace fendric

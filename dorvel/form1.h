// The n-th root window: the iteration log on the left, the input and output
// boxes on the right.
#pragma once

#include "dialogs.h"
#include "printview.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>

namespace dorvel {

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(shell::Dialogs& dialogs, QWidget* parent = nullptr);

    static constexpr int kWidthTwips = 9525;
    static constexpr int kHeightTwips = 6015;

    // The iteration log printed on the left part of the window.
    shell::PrintView* log() const { return log_; }

private:
    // "Run Get Root".
    void runGetRoot();
    QGroupBox* buildFrame();

    shell::Dialogs& dialogs_;
    shell::PrintView* log_;
    // Rows 0 to 6: a, n, tolerance, x0, maximum iterations, root, root^n.
    std::array<QLineEdit*, 7> boxes_{};
    std::array<QPushButton*, 3> commands_{};  // in their row: Command2, Command3, Command1
};

}  // namespace dorvel

// The graphics window: the network plot on a canvas, and the commands that
// write the report and rewrite the job file.
#pragma once

#include "canvas.h"
#include "dialogs.h"
#include "printing.h"
#include "job.h"

#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace quandel {

class Form4 : public QWidget {
    Q_OBJECT
public:
    explicit Form4(shell::Dialogs& dialogs, QWidget* parent = nullptr);

    shell::Canvas* picture1() const { return picture1_; }
    QPushButton* button(const QString& name) const;

    // Output Results: shows the window (without blocking the main window),
    // takes the canvas size W x H in twips for the plots to come and clears
    // the canvas.
    void open();
    // Clears the canvas and draws the network on the W x H taken at open().
    // When the canvas is resized later, W x H become its new size and the
    // network drawn is drawn again to fill it (one scale, north up).
    void plotNetwork(const Job& job);

    int plotWidth() const { return width_; }
    int plotHeight() const { return height_; }

signals:
    void plotRequested();          // Command5 "Plot All Points-Lines"
    void updateInputRequested();   // Command3 "Update Input file"
    void outputResultsRequested(); // Command9 "Output results to file"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void savePicture(shell::PictureFormat format);
    void takeCanvasSize();
    void redraw();
    QPushButton* addButton(const QString& name, const QString& caption);

    shell::Dialogs& dialogs_;
    shell::Canvas* picture1_;
    int width_ = 0;
    int height_ = 0;
    // The network on the canvas, kept to draw it again at a new size.
    std::optional<Job> plotted_;
    // Coalesces the resize events of one drag into one redraw.
    QTimer redrawTimer_;
};

}  // namespace quandel

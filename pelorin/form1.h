// The main window: choose the coordinate file and the scanned map, see a
// preview of the map, and open the digitizing window.
#pragma once

#include "dialogs.h"
#include "form2.h"
#include "mapbox.h"
#include "toolframe.h"

#include <QImage>
#include <QWidget>

namespace pelorin {

class Form1 : public QWidget {
    Q_OBJECT
public:
    // The client area as designed, in twips.
    static constexpr int kWidthTwips = 12675;
    static constexpr int kHeightTwips = 2850;

    explicit Form1(shell::Dialogs& dialogs, QWidget* parent = nullptr);

    shell::ToolFrame* toolFrame() const { return frame_; }
    MapBox* preview() const { return image1_; }
    // The digitizing window; it is hidden until "Digitize" opens it.
    Form2* form2() const { return form2_; }

private:
    void chooseMap(QString path);
    void openDigitizer();
    void placeFrameControls();

    shell::Dialogs& dialogs_;
    shell::ToolFrame* frame_;
    MapBox* image1_;
    Form2* form2_;
    QImage map_;  // the chosen map, decoded once when it is chosen
};

}  // namespace pelorin

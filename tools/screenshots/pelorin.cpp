#include "form1.h"
#include "shotprograms.h"
#include "twips.h"

#include <QAction>
#include <QFile>
#include <QTest>

namespace {

// A mouse click on the map at (x, y) twips from its corner.
void clickMap(pelorin::MapBox* map, int xTwips, int yTwips)
{
    const double k = shell::pixelsPerTwip(map);
    const QPoint at = QPointF(xTwips * k, yTwips * k).toPoint();
    QTest::mousePress(map, Qt::LeftButton, {}, at);
    QTest::mouseRelease(map, Qt::LeftButton, {}, at);
}

// The sample session's lines: a command's name (its caption follows),
// "type ANSWER" for the input boxes the command before it opens, and
// "click X Y" on the map in twips from its corner.  Answers are queued
// before their command is pressed, since the command asks for them at once.
class SessionPlayer {
public:
    SessionPlayer(shots::Camera& camera, pelorin::Form2& window, const QString& path)
        : camera_(camera), window_(window)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
                if (!line.trimmed().isEmpty() && !line.startsWith('#')) {
                    lines_ << line.trimmed();
                }
            }
        }
    }

    // Plays on from where the last call stopped, up to the command `stop`,
    // which is left unpressed for the next call.
    void playUntil(const QString& stop)
    {
        for (; next_ < lines_.size(); ++next_) {
            const QString& line = lines_[next_];
            if (line.startsWith("type ")) {
                camera_.dialogs().inputs << line.mid(5);
                continue;
            }
            pressPending();
            if (line.startsWith("click ")) {
                clickMap(window_.image1(), line.section(' ', 1, 1).toInt(), line.section(' ', 2, 2).toInt());
                continue;
            }
            if (line.section(' ', 0, 0) == stop) {
                return;
            }
            pending_ = line.section(' ', 0, 0);
        }
        pressPending();
    }

private:
    void pressPending()
    {
        if (!pending_.isEmpty()) {
            camera_.click(&window_, pending_);
        }
        pending_.clear();
    }

    shots::Camera& camera_;
    pelorin::Form2& window_;
    QStringList lines_;
    qsizetype next_ = 0;  // the first line not played yet
    QString pending_;     // a command whose answers are still being queued
};

}  // namespace

// The scanned map chosen (its preview in the main window), then the
// digitizing window during the sample session: once the control points are
// fitted, with the residuals on its panel (the next command, Digitize,
// clears them), and once the contours are digitized.  The session's last
// step, End, would close the window, so it is left out.  Last, the control
// points of the map loaded from their file, measured less exactly than the
// session's: the fit runs at once and every cross shows its residual, the
// largest in its own colour; a new coordinate file gets two points.
void shots::shootPelorin(Camera& camera)
{
    pelorin::Form1 form(camera.dialogs());
    camera.open(&form);
    camera.chooseFile(form.toolFrame(), "Command1", camera.scratch("pelorin-coordinates.txt"));
    camera.chooseFile(form.toolFrame(), "Command2", camera.example("map.bmp"));
    camera.shoot(&form, "pelorin-main");
    camera.click(form.toolFrame(), "Command3");  // Digitize
    SessionPlayer session(camera, *form.form2(), camera.example("session.txt"));
    session.playUntil("Command2");  // Digitize
    camera.shoot(form.form2(), "pelorin-fit");
    session.playUntil("Command9");  // End
    camera.shoot(form.form2(), "pelorin-digitizer");

    pelorin::Form2* digitizer = form.form2();
    camera.dialogs().files << camera.example("control-points.gcp");
    camera.dialogs().inputs << "y";  // the solution is acceptable
    if (auto* load = digitizer->findChild<QAction*>("LoadControlPoints")) {
        load->trigger();
    }
    camera.dialogs().answers << true;  // start a new coordinate file
    camera.click(digitizer, "Command2");  // Digitize
    clickMap(digitizer->image1(), 2700, 2100);
    clickMap(digitizer->image1(), 4800, 3900);
    camera.shoot(digitizer, "pelorin-marks");
}

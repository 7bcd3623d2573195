#include "form1.h"
#include "shotprograms.h"
#include "twips.h"

#include <QFile>
#include <QTest>

namespace {

// The sample session's lines: a command's name (its caption follows),
// "type ANSWER" for the input boxes the command before it opens, and
// "click X Y" on the map in twips from its corner.  Answers are queued
// before their command is pressed, since the command asks for them at once.
class SessionPlayer {
public:
    SessionPlayer(shots::Camera& camera, pelorin::Form2& window) : camera_(camera), window_(window) {}

    // Plays `path` up to the command `stop`, which is left unpressed.
    void play(const QString& path, const QString& stop)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            return;
        }
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith('#')) {
                continue;
            }
            if (line.startsWith("type ")) {
                camera_.dialogs().inputs << line.mid(5);
                continue;
            }
            pressPending();
            if (line.startsWith("click ")) {
                clickMap(line.section(' ', 1, 1).toInt(), line.section(' ', 2, 2).toInt());
                continue;
            }
            pending_ = line.section(' ', 0, 0);
            if (pending_ == stop) {
                pending_.clear();
                return;
            }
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

    void clickMap(int xTwips, int yTwips)
    {
        pelorin::MapBox* map = window_.image1();
        const double k = shell::pixelsPerTwip(map);
        const QPoint at = QPointF(xTwips * k, yTwips * k).toPoint();
        QTest::mousePress(map, Qt::LeftButton, {}, at);
        QTest::mouseRelease(map, Qt::LeftButton, {}, at);
    }

    shots::Camera& camera_;
    pelorin::Form2& window_;
    QString pending_;  // a command whose answers are still being queued
};

}  // namespace

// The scanned map chosen (its preview in the main window), then the
// digitizing window after the sample session: control points fitted and
// contours digitized, the map marked where the student clicked.  The
// session's last step, End, would close the window, so it is left out.
void shots::shootPelorin(Camera& camera)
{
    pelorin::Form1 form(camera.dialogs());
    camera.open(&form);
    camera.chooseFile(form.toolFrame(), "Command1", camera.scratch("pelorin-coordinates.txt"));
    camera.chooseFile(form.toolFrame(), "Command2", camera.example("map.bmp"));
    camera.shoot(&form, "pelorin-main");
    camera.click(form.toolFrame(), "Command3");  // Digitize
    SessionPlayer(camera, *form.form2()).play(camera.example("session.txt"), "Command9");
    camera.shoot(form.form2(), "pelorin-digitizer");
}

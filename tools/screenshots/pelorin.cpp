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
                clickMap(line.section(' ', 1, 1).toInt(), line.section(' ', 2, 2).toInt());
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
    QStringList lines_;
    qsizetype next_ = 0;  // the first line not played yet
    QString pending_;     // a command whose answers are still being queued
};

}  // namespace

// The scanned map chosen (its preview in the main window), then the
// digitizing window during the sample session: once the control points are
// fitted, with the residuals on its panel (the next command, Digitize,
// clears them), and once the contours are digitized.  The session's last
// step, End, would close the window, so it is left out.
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
}

#include "shotcamera.h"

#include "windowsupport.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextStream>

namespace shots {

namespace {

// Long enough for a window to be laid out and painted after it was shown
// or after a command changed it: the X server draws only after the client
// has answered its expose events.
constexpr int kSettleMs = 250;

// How often the camera looks for a modal window it must close.
constexpr int kModalWatchMs = 500;

// A caption with less room to spare than this touches its control's edge.
constexpr int kCrampedPx = 3;

// A caption drawn without a border around it (a plain label) touches
// nothing, however little room it has to spare.
bool hasEdge(const QWidget* window, const QString& name)
{
    const auto* label = window->findChild<const QLabel*>(name);
    return label == nullptr || label->frameWidth() > 0 || label->autoFillBackground();
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

}  // namespace

Camera::Camera(const QString& examplesDir, const QString& outDir) : out_(QDir(outDir).absolutePath())
{
    out_.mkpath(".");
    // The windows show the paths of the files chosen.  Run from the
    // temporary folder, with the examples linked into it, they read
    // "examples/brumak/sample.txt" and "brumak-report.txt": the same
    // pictures from any checkout, on any run.
    QDir::setCurrent(scratch_.path());
    if (!QFile::link(examplesDir, "examples")) {
        problem("cannot link the examples into " + scratch_.path());
    }
    // Every dialog of the programs goes through the scripted dialogs; a
    // modal window opened some other way would wait for a click that never
    // comes, so it is closed and reported.
    QObject::connect(&modalWatch_, &QTimer::timeout, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            problem("a modal window opened: " + modal->windowTitle());
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();  // ends the dialog's own event loop
            } else {
                modal->hide();
            }
        }
    });
    modalWatch_.start(kModalWatchMs);
}

void Camera::begin(const QString& program)
{
    program_ = program;
    dialogs_ = shell::ScriptedDialogs();
}

void Camera::end()
{
    for (const QString& message : dialogs_.messages) {
        problem("message box shown: " + message.simplified());
    }
    // An answer left over belongs to a dialog that never opened: a command
    // did not do what the function expected of it.
    if (!dialogs_.files.isEmpty()) {
        problem("file choices never asked for: " + dialogs_.files.join(", "));
    }
    if (!dialogs_.inputs.isEmpty()) {
        problem(QString("%1 input box answer(s) never asked for").arg(dialogs_.inputs.size()));
    }
    // Windows deleted by the program's function go away before the next
    // program opens its own.
    settle();
}

QString Camera::example(const QString& file) const
{
    return "examples/" + program_ + "/" + file;
}

QString Camera::scratch(const QString& file) const
{
    return file;
}

void Camera::settle()
{
    QCoreApplication::sendPostedEvents();
    QTest::qWait(kSettleMs);
}

void Camera::open(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        problem(window->objectName() + " never came on the screen");
    }
    settle();
}

void Camera::click(QWidget* root, const QString& name)
{
    auto* button = root != nullptr ? root->findChild<QPushButton*>(name) : nullptr;
    if (button == nullptr) {
        problem("no button " + name);
        return;
    }
    if (!button->isVisible() || !button->isEnabled()) {
        problem("button " + name + " cannot be pressed");
    }
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

void Camera::chooseFile(QWidget* root, const QString& command, const QString& path)
{
    dialogs_.files << path;
    click(root, command);
}

void Camera::chooseFiles(QWidget* root, const QString& inputCommand, const QString& example,
                         const QString& reportCommand, const QString& report)
{
    chooseFile(root, inputCommand, this->example(example));
    chooseFile(root, reportCommand, scratch(report));
}

void Camera::type(QWidget* root, const QString& name, const QString& text)
{
    auto* box = root != nullptr ? root->findChild<QLineEdit*>(name) : nullptr;
    if (box == nullptr) {
        problem("no box " + name);
        return;
    }
    box->selectAll();
    QTest::keyClicks(box, text);
    // A box scrolled to its end while typing shows its start again once it
    // loses the focus, as when the student moves on.
    box->setCursorPosition(0);
}

void Camera::shoot(QWidget* window, const QString& name)
{
    if (window == nullptr || !window->isVisible()) {
        problem(name + ": the window is not shown");
        return;
    }
    // Without a window manager nothing stacks the windows: the one taken is
    // raised, since the X server hands over whatever covers it.
    window->raise();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window)) {
        problem(name + ": the window never came on the screen");
    }
    settle();
    QScreen* screen = window->screen();
    const QPixmap pixels = screen->grabWindow(window->winId());
    const QString path = out_.filePath(name + ".png");
    if (pixels.isNull() || !pixels.save(path, "PNG", 0)) {
        problem("cannot save " + path);
        return;
    }
    const QRect frame = window->frameGeometry();
    QString note;
    if (!screen->geometry().contains(frame)) {
        note = QString("  (partly off the screen: window at %1,%2 %3x%4)")
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height());
    }
    err() << "screenshots: " << name << ".png " << pixels.width() << "x" << pixels.height() << note << Qt::endl;
    listCrampedCaptions(window);
}

void Camera::listCrampedCaptions(QWidget* window)
{
    for (const suitetest::CaptionRoom& r : suitetest::captionRooms(window)) {
        const bool cut = r.needed > r.room;
        const bool cramped = r.needed + kCrampedPx > r.room && hasEdge(window, r.name);
        if (cut || cramped) {
            err() << "    " << (cut ? "cut" : "cramped") << ": " << r.name << " \"" << r.caption << "\" needs "
                  << r.needed << " px, has " << r.room << Qt::endl;
        }
    }
}

void Camera::problem(const QString& what)
{
    problems_ << program_ + ": " + what;
    err() << "screenshots: " << program_ << ": " << what << Qt::endl;
}

}  // namespace shots

// Tab in screen order and Enter on commands and boxes, on small forms built
// the ways the programs build theirs.
#include "keyboard.h"
#include "twipslayout.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

QLineEdit* box(QWidget* parent, const QString& name)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    return b;
}

QPushButton* button(QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(name, parent);
    b->setObjectName(name);
    return b;
}

QStringList names(const QList<QWidget*>& widgets)
{
    QStringList out;
    for (const QWidget* w : widgets) {
        out << w->objectName();
    }
    return out;
}

// Tab from `first` until the focus comes back to it.
QStringList tabWalk(QWidget* window, const QString& first)
{
    auto* start = window->findChild<QWidget*>(first);
    start->setFocus(Qt::TabFocusReason);
    QStringList out;
    for (int k = 0; k < 100; ++k) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || (k > 0 && focus == start)) {
            break;
        }
        out << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return out;
}

// A grid of boxes made column by column, as a form fills a column of
// values at a time: a2 b2 / a1 b1 on screen is read a1 b1 a2 b2... by rows.
std::unique_ptr<QWidget> gridMadeByColumns()
{
    auto window = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(window.get());
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 2; ++r) {
            grid->addWidget(new QLabel("x", window.get()), r, 2 * c);
            grid->addWidget(box(window.get(), QString("r%1c%2").arg(r).arg(c)), r, 2 * c + 1);
        }
    }
    grid->addWidget(button(window.get(), "below"), 2, 0, 1, 6);
    return window;
}

// A drawn form whose rows overlap by a few twips, the boxes of a row made
// before the labels, the right column first.
std::unique_ptr<QWidget> drawnForm()
{
    auto window = std::make_unique<QWidget>();
    auto* layout = new shell::TwipsLayout(window.get(), QSize(6000, 2000));
    for (int r = 2; r >= 0; --r) {
        const int y = 120 + r * 360;
        layout->place(box(window.get(), QString("right%1").arg(r)), 3000, y, 1500, 375);
        layout->place(box(window.get(), QString("left%1").arg(r)), 600, y, 1500, 375);
    }
    layout->place(button(window.get(), "end"), 600, 1500, 1200, 375);
    layout->place(button(window.get(), "run"), 3000, 1500, 1200, 375);
    return window;
}

// Two blocks side by side: a panel of boxes above its commands at the left,
// a frame reaching down the whole window at the right.
std::unique_ptr<QWidget> twoColumns()
{
    auto window = std::make_unique<QWidget>();
    auto* left = new QVBoxLayout;
    auto* panel = new QWidget(window.get());
    auto* panelGrid = new QGridLayout(panel);
    panelGrid->addWidget(box(panel, "x1"), 0, 0);
    panelGrid->addWidget(box(panel, "x2"), 0, 1);
    panelGrid->addWidget(box(panel, "y1"), 1, 0);
    left->addWidget(panel);
    auto* commands = new QHBoxLayout;
    commands->addWidget(button(window.get(), "compute"));
    commands->addWidget(button(window.get(), "end"));
    left->addLayout(commands);
    auto* frame = new QGroupBox("Frame", window.get());
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(button(frame, "file"));
    frameLayout->addWidget(box(frame, "m1"));
    auto* layout = new QHBoxLayout(window.get());
    layout->addWidget(frame, 1);
    layout->insertLayout(0, left);
    // Made last, but standing first in the panel.
    panelGrid->addWidget(box(panel, "title"), 0, 0, 1, 1);
    panelGrid->removeWidget(panel->findChild<QWidget*>("x1"));
    panelGrid->addWidget(panel->findChild<QWidget*>("x1"), 2, 0);
    return window;
}

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void screenOrder_data();
    void screenOrder();
    void tabFollowsTheScreenOnceShown();
    void hiddenControlsKeepTheirPlace();
    void paneReadAfterControls();
    void enterPressesTheFocusedButton();
    void enterInABoxRunsItsCommand();
};

void TestKeyboard::screenOrder_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("grid made by columns") << 0
                                          << QStringList({"r0c0", "r0c1", "r0c2", "r1c0", "r1c1", "r1c2", "below"});
    QTest::newRow("drawn form, rows overlapping")
        << 1 << QStringList({"left0", "right0", "left1", "right1", "left2", "right2", "end", "run"});
    QTest::newRow("two columns") << 2 << QStringList({"title", "x2", "y1", "x1", "compute", "end", "file", "m1"});
}

// The order comes from the layouts: it holds before the window is shown.
void TestKeyboard::screenOrder()
{
    QFETCH(int, form);
    QFETCH(QStringList, expected);
    std::unique_ptr<QWidget> window = form == 0 ? gridMadeByColumns() : form == 1 ? drawnForm() : twoColumns();
    QCOMPARE(names(shell::screenOrder(window.get())), expected);
    window->show();
    QCOMPARE(names(shell::screenOrder(window.get())), expected);
}

void TestKeyboard::tabFollowsTheScreenOnceShown()
{
    std::unique_ptr<QWidget> window = drawnForm();
    shell::useScreenKeyboard(window.get());
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(tabWalk(window.get(), "left0"),
             QStringList({"left0", "right0", "left1", "right1", "left2", "right2", "end", "run"}));
}

// A control hidden when the window opens is passed over by Tab; shown, it
// is reached in its place.
void TestKeyboard::hiddenControlsKeepTheirPlace()
{
    std::unique_ptr<QWidget> window = gridMadeByColumns();
    QWidget* middle = window->findChild<QWidget*>("r0c1");
    middle->hide();
    shell::useScreenKeyboard(window.get());
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(tabWalk(window.get(), "r0c0"), QStringList({"r0c0", "r0c2", "r1c0", "r1c1", "r1c2", "below"}));
    middle->show();
    QCOMPARE(tabWalk(window.get(), "r0c0"),
             QStringList({"r0c0", "r0c1", "r0c2", "r1c0", "r1c1", "r1c2", "below"}));
}

void TestKeyboard::paneReadAfterControls()
{
    std::unique_ptr<QWidget> window = drawnForm();
    shell::readAfterControls(window->findChild<QWidget*>("left1"));
    QCOMPARE(names(shell::screenOrder(window.get())),
             QStringList({"left0", "right0", "right1", "left2", "right2", "end", "run", "left1"}));
}

// Enter and the keypad's Enter press a focused command once; Enter with a
// modifier does not.
void TestKeyboard::enterPressesTheFocusedButton()
{
    std::unique_ptr<QWidget> window = drawnForm();
    shell::useScreenKeyboard(window.get());
    window->show();
    auto* run = window->findChild<QPushButton*>("run");
    QSignalSpy clicks(run, &QPushButton::clicked);
    QTest::keyClick(run, Qt::Key_Return);
    QCOMPARE(clicks.size(), 1);
    QTest::keyClick(run, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicks.size(), 2);
    QTest::keyClick(run, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicks.size(), 2);
    QTest::keyClick(run, Qt::Key_Space);
    QCOMPARE(clicks.size(), 3);
}

// Enter in a box presses its command, not when the command is disabled.
void TestKeyboard::enterInABoxRunsItsCommand()
{
    std::unique_ptr<QWidget> window = drawnForm();
    shell::useScreenKeyboard(window.get());
    window->show();
    auto* run = window->findChild<QPushButton*>("run");
    auto* left = window->findChild<QLineEdit*>("left0");
    shell::runOnEnter(left, run);
    QSignalSpy clicks(run, &QPushButton::clicked);
    QTest::keyClick(left, Qt::Key_Return);
    QCOMPARE(clicks.size(), 1);
    QTest::keyClick(window->findChild<QLineEdit*>("right0"), Qt::Key_Return);
    QCOMPARE(clicks.size(), 1);
    run->setEnabled(false);
    QTest::keyClick(left, Qt::Key_Return);
    QCOMPARE(clicks.size(), 1);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"

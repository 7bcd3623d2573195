// The least-squares window soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

class TestHobrinSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void TestHobrinSoak::soak()
{
    // Both example inputs are run with fixed seed 9105. Form1/Command3 is named the information
    // command and Form1/Command2 the ending one; each new window is built over the soak's dialogs.
    suitetest::runSoak({
        .name = "hobrin",
        .inputs = {"larger.txt", "small.txt"},
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom&) -> QWidget* { return new hobrin::Form1(dialogs); },
        .information = "Form1/Command3",
        .ends = {"Form1/Command2"},
        .seed = 9105,
    });
}

// QTEST_MAIN builds the application object that the soak's widgets need.
QTEST_MAIN(TestHobrinSoak)
#include "tst_hobrin_soak.moc"

// The traverse window soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

class TestSorvantSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void TestSorvantSoak::soak()
{
    suitetest::runSoak({
        .name = "sorvant",
        .inputs = {"traverse.txt"},
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom&) -> QWidget* { return new sorvant::Form1(dialogs); },
        .information = "Form1/Command5",
        .ends = {"Form1/Command4"},
        // Each conversion reads one box and fills one; Enter in a box runs
        // the conversion below it.
        .typedCommands = {
            {.triggers = {"Form1/Command7", "Form1/Text1"}, .boxes = {"Form1/Text1"}, .results = {"Form1/Text2"}},
            {.triggers = {"Form1/Command8", "Form1/Text2"}, .boxes = {"Form1/Text2"}, .results = {"Form1/Text1"}},
            {.triggers = {"Form1/Command9"}, .boxes = {"Form1/Text1"}, .results = {"Form1/Text3"}},
            {.triggers = {"Form1/Command10"}, .boxes = {"Form1/Text2"}, .results = {"Form1/Text4"}},
            {.triggers = {"Form1/Command11", "Form1/Text3"}, .boxes = {"Form1/Text3"}, .results = {"Form1/Text2"}},
        },
        .seed = 9103,
    });
}

QTEST_MAIN(TestSorvantSoak)
#include "tst_sorvant_soak.moc"

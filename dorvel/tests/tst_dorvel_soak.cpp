// The n-th root window soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

class TestDorvelSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void TestDorvelSoak::soak()
{
    suitetest::runSoak({
        .name = "dorvel",
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom&) -> QWidget* { return new dorvel::Form1(dialogs); },
        .information = "Form1/Command3",
        .ends = {"Form1/Command1"},
        .typedCommands = {{
            .triggers = {"Form1/Command2", "Form1/Text1(0)", "Form1/Text1(1)", "Form1/Text1(2)", "Form1/Text1(3)",
                         "Form1/Text3"},
            .boxes = {"Form1/Text1(0)", "Form1/Text1(1)", "Form1/Text1(2)", "Form1/Text1(3)", "Form1/Text3"},
            .results = {"Form1/Text2(0)", "Form1/Text4"},
        }},
        .seed = 9110,
    });
}

QTEST_MAIN(TestDorvelSoak)
#include "tst_dorvel_soak.moc"

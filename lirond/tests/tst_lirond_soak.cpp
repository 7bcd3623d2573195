// The normal-value window soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

class TestLirondSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void TestLirondSoak::soak()
{
    suitetest::runSoak({
        .name = "lirond",
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom& random) -> QWidget* {
            return new lirond::Form1(dialogs, random);
        },
        .information = "Form1/Command3",
        .ends = {"Form1/Command2"},
        // Start, or Enter in any box, reads all three boxes; its results
        // are printed in the print window.
        .typedCommands = {{
            .triggers = {"Form1/Command1", "Form1/Text4", "Form1/Text5", "Form1/Text1"},
            .boxes = {"Form1/Text4", "Form1/Text5", "Form1/Text1"},
            .results = {"Form2/PrintView"},
        }},
        .seed = 9108,
    });
}

QTEST_MAIN(TestLirondSoak)
#include "tst_lirond_soak.moc"

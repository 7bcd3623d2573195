// The genetic-algorithm window, with its graph, soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

class TestVestralSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void TestVestralSoak::soak()
{
    suitetest::runSoak({
        .name = "vestral",
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom& random) -> QWidget* {
            return new vestral::Form1(dialogs, random);
        },
        .information = "Form1/Command5",
        .ends = {"Form1/Command4"},
        // A refused number changes nothing, so every box still shows the
        // population the next command works on: no result box is emptied.
        .typedCommands = {{
                              .triggers = {"Form1/Command3"},
                              .boxes = {"Form1/Text1"},
                              .results = {},
                          },
                          {
                              .triggers = {"Form1/Command9", "Form1/Command7"},
                              .boxes = {"Form1/Text8"},
                              .results = {},
                          }},
        .seed = 9112,
    });
}

QTEST_MAIN(TestVestralSoak)
#include "tst_vestral_soak.moc"

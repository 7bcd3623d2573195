// The levelling windows, with the plot, soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

class TestQuandelSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void TestQuandelSoak::soak()
{
    suitetest::runSoak({
        .name = "quandel",
        .inputs = {"design-rewritten.txt", "design-simulated.txt", "design.txt", "help-sample.txt", "worked-example.txt"},
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom& random) -> QWidget* {
            return new quandel::Form1(dialogs, random);
        },
        .information = "Form1/Command8",
        .ends = {"Form1/Command10"},
        // "Update Input file" rewrites the job file: the user asked for it.
        .inputRewriters = {"Form4/Command3"},
        .seed = 9102,
    });
}

QTEST_MAIN(TestQuandelSoak)
#include "tst_quandel_soak.moc"

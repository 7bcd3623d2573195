// The affine-transformation window soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

// Hands the tamrik main window to runSoak on sample.txt with the fixed seed 9104, so the random
// actions repeat from run to run; Command5 is given as the information button and Command4 as the
// one that ends the run.
class TestTamrikSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void TestTamrikSoak::soak()
{
    suitetest::runSoak({
        .name = "tamrik",
        .inputs = {"sample.txt"},
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom&) -> QWidget* { return new tamrik::Form1(dialogs); },
        .information = "Form1/Command5",
        .ends = {"Form1/Command4"},
        .seed = 9104,
    });
}

QTEST_MAIN(TestTamrikSoak)
#include "tst_tamrik_soak.moc"

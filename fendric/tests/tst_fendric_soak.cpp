// The orientation-matrix window soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

class TestFendricSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void TestFendricSoak::soak()
{
    suitetest::runSoak({
        .name = "fendric",
        .inputs = {"angles.txt", "matrices.txt", "mixed.txt"},
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom&) -> QWidget* { return new fendric::Form1(dialogs); },
        .information = "Form1/Command6",
        .ends = {"Form1/Command5"},
        .seed = 9107,
    });
}

QTEST_MAIN(TestFendricSoak)
#include "tst_fendric_soak.moc"

// The epipolar window soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

class TestKastelSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void TestKastelSoak::soak()
{
    suitetest::runSoak({
        .name = "kastel",
        .inputs = {"pair.txt"},
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom&) -> QWidget* { return new kastel::Form1(dialogs); },
        .information = "Form1/Command4",
        .ends = {"Form1/Command2"},
        .seed = 9106,
    });
}

QTEST_MAIN(TestKastelSoak)
#include "tst_kastel_soak.moc"

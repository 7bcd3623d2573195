// The statistics window soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

class TestBrumakSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void TestBrumakSoak::soak()
{
    suitetest::runSoak({
        .name = "brumak",
        .inputs = {"sample.txt"},
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom&) -> QWidget* { return new brumak::Form1(dialogs); },
        .information = "Form1/Command5",
        .ends = {"Form1/Command4"},
        .seed = 9101,
    });
}

QTEST_MAIN(TestBrumakSoak)
#include "tst_brumak_soak.moc"

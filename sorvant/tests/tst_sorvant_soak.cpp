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
        .seed = 9103,
    });
}

QTEST_MAIN(TestSorvantSoak)
#include "tst_sorvant_soak.moc"

// The normal-distribution window soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

class TestGaveshSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void TestGaveshSoak::soak()
{
    suitetest::runSoak({
        .name = "gavesh",
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom&) -> QWidget* { return new gavesh::Form1(dialogs); },
        .information = "Form1/Command3",
        .ends = {"Form1/Command1"},
        .seed = 9109,
    });
}

QTEST_MAIN(TestGaveshSoak)
#include "tst_gavesh_soak.moc"

// The main window and the full-screen digitizing window, clicked on the
// map, soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

class TestPelorinSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void TestPelorinSoak::soak()
{
    suitetest::runSoak({
        .name = "pelorin",
        .inputs = {"map.bmp"},
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom&) -> QWidget* { return new pelorin::Form1(dialogs); },
        .information = "Form1/Command4",
        .ends = {"Form1/Command5"},
        .clickSurfaces = {"pelorin::MapBox"},
        .seed = 9111,
    });
}

QTEST_MAIN(TestPelorinSoak)
#include "tst_pelorin_soak.moc"

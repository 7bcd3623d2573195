// The orientation-matrix window soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

class TestFendricSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

namespace {

QStringList boxes(const QString& array, int count)
{
    QStringList names;
    for (int k = 0; k < count; ++k) {
        names << QString("Form1/%1(%2)").arg(array).arg(k);
    }
    return names;
}

}  // namespace

void TestFendricSoak::soak()
{
    // Calculate O-Matrix (or Enter in an angle box) reads the angles and
    // fills the matrix; Calculate w-f-k (or Enter in a matrix box) the reverse.
    const QStringList angles = boxes("Text1", 3);
    const QStringList matrix = boxes("Text2", 9);
    suitetest::runSoak({
        .name = "fendric",
        .inputs = {"angles.txt", "matrices.txt", "mixed.txt"},
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom&) -> QWidget* { return new fendric::Form1(dialogs); },
        .information = "Form1/Command6",
        .ends = {"Form1/Command5"},
        .typedCommands = {{.triggers = QStringList{"Form1/Command3"} + angles, .boxes = angles, .results = matrix},
                          {.triggers = QStringList{"Form1/Command9"} + matrix, .boxes = matrix, .results = angles}},
        .seed = 9107,
    });
}

QTEST_MAIN(TestFendricSoak)
#include "tst_fendric_soak.moc"

// The epipolar window soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

namespace {

// "Form1/Text1(0)", "Form1/Text1(1)", ...: `count` boxes of an array.
QStringList boxes(const char* array, int first, int count)
{
    QStringList paths;
    for (int k = first; k < first + count; ++k) {
        paths << QString("Form1/%1(%2)").arg(array).arg(k);
    }
    return paths;
}

}  // namespace

class TestKastelSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void TestKastelSoak::soak()
{
    // "Compute" reads the station boxes and F; Enter in any box a student
    // types in runs it, the notes a-o, t-o, s-o included.
    const QStringList read = boxes("Text1", 0, 6) + boxes("Text2", 0, 6) + boxes("Text3", 0, 1);
    suitetest::runSoak({
        .name = "kastel",
        .inputs = {"pair.txt"},
        .open = [](shell::Dialogs& dialogs, shell::UniformRandom&) -> QWidget* { return new kastel::Form1(dialogs); },
        .information = "Form1/Command4",
        .ends = {"Form1/Command2"},
        .typedCommands = {{
            .triggers = QStringList{"Form1/Command1"} + read + boxes("Text3", 1, 3),
            .boxes = read,
            .results = boxes("Text1", 6, 4) + boxes("Text2", 6, 4) + boxes("Text3", 4, 3) + boxes("Text4", 0, 27),
        }},
        .seed = 9106,
    });
}

QTEST_MAIN(TestKastelSoak)
#include "tst_kastel_soak.moc"

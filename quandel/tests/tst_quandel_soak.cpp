// The levelling windows, with the plot, soaked by random actions (see soaksupport.h).
#include "form1.h"
#include "soaksupport.h"

class TestQuandelSoak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

namespace {

// The commands that read typed numbers.  None fills a box: a refusal must
// show its message.  Save-Edited reads the sigma and length columns of the
// observation view (Text4, Text5; the point view hides them); its dh and
// bench-mark columns are left out here, since the point view shows a blank,
// stored by no one, in the same boxes for the points that are no bench
// marks.
QList<suitetest::TypedCommand> typedCommands()
{
    QStringList pageBoxes;
    for (int column : {4, 5}) {
        for (int row = 1; row <= 30; ++row) {
            pageBoxes << QString("Form2/Text%1(%2)").arg(column).arg(row);
        }
    }
    const QStringList option{"Form1/Text1(3)"};
    return {
        {.triggers = {"Form2/Command3"}, .boxes = pageBoxes, .results = {}},
        {.triggers = {"Form1/Command5", "Form1/Command12", "Form4/Command3"}, .boxes = option, .results = {}},
    };
}

}  // namespace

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
        // "Update Input file" rewrites the job file: the user asked for it,
        // and said Yes when asked.
        .inputRewriters = {"Form4/Command3"},
        .typedCommands = typedCommands(),
        .seed = 9102,
    });
}

QTEST_MAIN(TestQuandelSoak)
#include "tst_quandel_soak.moc"

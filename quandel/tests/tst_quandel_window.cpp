// The levelling windows driven as a user drives them, with scripted dialogs.
#include "form1.h"
#include "form4.h"
#include "plot.h"

#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sstream>

using quandel::Form1;
using quandel::Form4;

namespace {

std::string slurp(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

QString examples()
{
    return qEnvironmentVariable("SUITE_SOURCE_DIR", SOURCE_DIR) + "/examples/quandel/";
}

const char* kUntied = "\"T\"\n\"T\"\n\"T\"\n\"T\"\n\"T\"\n\"H\"\n3, 1, 1, -1, 0\n\"BM\"\n100 .002\n\"P\"\n"
                      "\"A\" 0 0\n\"B\" 1 0\n\"C\" 2 0\n\"O\"\n1 2 1 .005\n";
const char* kChain = "\"T\"\n\"T\"\n\"T\"\n\"T\"\n\"T\"\n\"H\"\n3, 1, 2, -1, 0\n\"BM\"\n100 .002\n\"P\"\n"
                     "\"A\" 0 0\n\"B\" 1 0\n\"C\" 2 0\n\"O\"\n1 2 1 .003\n2 3 1 .004\n";

}  // namespace

class TestQuandelWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captions();
    void guards_data();
    void guards();
    void filesChosenOnce();
    void workedExample();
    void helpSampleParameters();
    void failedReadKeepsTheJob();
    void code130KeepsFiguresAndClearsProcessed();
    void zeroDegreesOfFreedom();
    void saveDesignOption_data();
    void saveDesignOption();
    void updateInputFile();
    void updateInputFileFailure();
    void outputResultsGuards();
    void reportRefusedOverTheJob();
    void plot();
    void savePlotAsPng();
    void help();
    void information();

private:
    QString text(const QString& name) const
    {
        auto* box = form_->findChild<QLineEdit*>(name);
        return box ? box->text() : QString("<no %1>").arg(name);
    }
    void setText(const QString& name, const QString& value) { form_->findChild<QLineEdit*>(name)->setText(value); }
    void click(const QString& name)
    {
        auto* b = form_->findChild<QPushButton*>(name);
        QVERIFY2(b, qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void click4(const QString& name) { QTest::mouseClick(form_->form4()->button(name), Qt::LeftButton); }
    void choose(const QString& input, const QString& output)
    {
        dialogs_.files << input;
        click("Command1");
        if (!output.isEmpty()) {
            dialogs_.files << output;
            click("Command2");
        }
    }
    QString write(const QString& name, const char* content)
    {
        std::ofstream(dir_.filePath(name).toStdString(), std::ios::binary) << content;
        return dir_.filePath(name);
    }
    QString copyExample(const char* name)
    {
        const QString to = dir_.filePath(name);
        QFile::remove(to);
        QFile::copy(examples() + name, to);
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
    QStringList figures() const
    {
        QStringList out;
        for (int k = 0; k < 6; ++k) {
            out << text(QString("Text2(%1)").arg(k));
        }
        return out;
    }

    QTemporaryDir dir_;
    shell::ScriptedDialogs dialogs_;
    Form1* form_ = nullptr;
};

void TestQuandelWindow::init()
{
    dialogs_ = shell::ScriptedDialogs();
    form_ = new Form1(dialogs_);
    form_->show();
}

void TestQuandelWindow::cleanup()
{
    delete form_;
    form_ = nullptr;
}

void TestQuandelWindow::captions()
{
    QCOMPARE(form_->windowTitle(), "Adjustment of Level networks");
    QCOMPARE(form_->findChild<QGroupBox*>("Frame1")->title(), "Operations");
    QCOMPARE(form_->findChild<QGroupBox*>("Frame2")->title(), "Job Options");
    QCOMPARE(form_->findChild<QGroupBox*>("Frame3")->title(), "Solution Options");
    const QStringList captions = {"Enter Input File", "Enter Output File", "Data Input", "Process Data",
                                  "Simulate data", "View Results", "Output Results", "Information/Disclaimer",
                                  "Help", "End", "View/edit Input Data", "Save Design/s option"};
    for (int k = 0; k < captions.size(); ++k) {
        auto* b = form_->findChild<QPushButton*>(QString("Command%1").arg(k + 1));
        QVERIFY(b);
        QCOMPARE(b->text(), captions[k]);
    }
    QCOMPARE(form_->findChild<QLabel*>("Label1")->text(), "  None");
    QCOMPARE(form_->findChild<QLabel*>("Label2")->text(), "  None");
    QCOMPARE(form_->findChild<QLabel*>("Label3(0)")->text(), "Total namber of points");
    QCOMPARE(form_->findChild<QLabel*>("Label3(4)")->text(), "Errror*sqr(Km) of Elev. Diff.[mm]");
    QCOMPARE(form_->findChild<QLabel*>("Label4(0)")->text(), "Degees of Freedom");
    QCOMPARE(form_->findChild<QLabel*>("Label4(1)")->text(), QString::fromUtf8("Std. Error 1-w   \u03C3-o"));
    QCOMPARE(form_->findChild<QLabel*>("Label4(5)")->text(), "RMS-Bench Mark");
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(text(QString("Text1(%1)").arg(k)), "0");
    }
    QCOMPARE(figures(), QStringList(6, "0"));
}

void TestQuandelWindow::guards_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("message");
    QTest::newRow("Data Input") << "Command3" << "0" << "You must Enter the Input Batch file name first";
    QTest::newRow("Process Data") << "Command4" << "0" << "You must enter the input data first";
    QTest::newRow("Simulate, option 0") << "Command5" << "0" << "You must enter a design option of 1";
    QTest::newRow("Simulate, option 1.0") << "Command5" << " 1.0" << "You must enter the input data first";
    QTest::newRow("Simulate, option 1.4") << "Command5" << "1.4" << "You must enter a design option of 1";
    QTest::newRow("View Results") << "Command6" << "1" << "Do the processing first";
    QTest::newRow("Output Results") << "Command7" << "1" << "You must process input data first";
    QTest::newRow("View/edit Input Data") << "Command11" << "1" << "You must enter the input data first";
    QTest::newRow("Save Design/s option") << "Command12" << "1" << "You must enter the input data first";
}

void TestQuandelWindow::guards()
{
    QFETCH(QString, command);
    QFETCH(QString, option);
    QFETCH(QString, message);
    setText("Text1(3)", option);
    click(command);
    QCOMPARE(dialogs_.messages, QStringList{message});
    QVERIFY(!form_->state().inputRead);
    QVERIFY(!form_->form4());
}

void TestQuandelWindow::filesChosenOnce()
{
    choose(examples() + "worked-example.txt", dir_.filePath("r.txt"));
    QCOMPARE(dialogs_.filters, QStringList({"All Files|*.*|Text Files|*.txt", "All Files|*.*|Text Files|*.txt"}));
    dialogs_.files << dir_.filePath("other.txt") << dir_.filePath("other2.txt");
    click("Command1");
    click("Command2");
    QCOMPARE(dialogs_.messages, QStringList({" You must close the existing file first",
                                             " You must close the existing file first"}));
    QCOMPARE(form_->findChild<QLabel*>("Label1")->text(), examples() + "worked-example.txt");
    QCOMPARE(form_->findChild<QLabel*>("Label2")->text(), dir_.filePath("r.txt"));
}

void TestQuandelWindow::workedExample()
{
    const QString report = dir_.filePath("report.txt");
    choose(examples() + "worked-example.txt", report);
    click("Command3");
    QCOMPARE(QStringList({text("Text1(0)"), text("Text1(1)"), text("Text1(2)"), text("Text1(3)"), text("Text1(4)")}),
             QStringList({"3", "1", "3", "-1", "0"}));
    click("Command4");
    QCOMPARE(dialogs_.messages, QStringList());
    QCOMPARE(figures(), QStringList({"1", ".69282", "0.", ".48", "0.002", "0."}));
    QVERIFY(form_->state().processed());

    click("Command7");
    Form4* graphics = form_->form4();
    QVERIFY(graphics);
    QVERIFY(graphics->isVisible());
    QCOMPARE(graphics->windowTitle(), "Output display graphics");
    click4("Command9");
    QCOMPARE(dialogs_.messages, QStringList());
    QCOMPARE(slurp(report), slurp(examples() + "worked-example-report.txt"));

    // The other windows' guards pass now; they are announced, not opened.
    click("Command6");
    click("Command11");
    QCOMPARE(dialogs_.messages.size(), 2);
    QVERIFY(dialogs_.messages[0].contains("not available"));
}

void TestQuandelWindow::helpSampleParameters()
{
    choose(examples() + "help-sample.txt", "");
    click("Command3");
    QCOMPARE(text("Text1(0)"), "5");
    QCOMPARE(text("Text1(3)"), "0");
    QCOMPARE(text("Text1(4)"), "6");
    click("Command4");
    QCOMPARE(text("Text2(0)"), "4");
    QCOMPARE(text("Text2(1)"), "1.018756");
}

void TestQuandelWindow::failedReadKeepsTheJob()
{
    const QString input = copyExample("worked-example.txt");
    choose(input, "");
    click("Command3");
    // The same file, now cut short: a message naming file, line and field,
    // and the job read before stays, parameters and flag included.
    std::ofstream(input.toStdString(), std::ios::binary) << "\"a\"\n\"b\"\n\"c\"\n\"d\"\n\"e\"\n\"H\"\n5, 1, 8, 1, 6\n";
    click("Command3");
    QCOMPARE(dialogs_.messages, QStringList{input + ": line 7: the file ends where a text was expected"});
    QCOMPARE(text("Text1(0)"), "3");
    QCOMPARE(text("Text1(3)"), "-1");
    QVERIFY(form_->state().inputRead);
    QCOMPARE(form_->state().job.pointCount(), 3);
    click("Command4");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(form_->state().processed());
}

void TestQuandelWindow::code130KeepsFiguresAndClearsProcessed()
{
    const QString input = copyExample("worked-example.txt");
    choose(input, dir_.filePath("r.txt"));
    click("Command3");
    click("Command4");
    const QStringList before = figures();
    click("Command7");
    std::ofstream(input.toStdString(), std::ios::binary) << kUntied;
    click("Command3");
    click("Command4");
    QCOMPARE(dialogs_.messages, QStringList{"130  Error in matrix inversion, job aborted"});
    QCOMPARE(figures(), before);
    QVERIFY(!form_->state().processed());
    click("Command6");
    click4("Command9");  // the graphics window is still open
    QCOMPARE(dialogs_.messages.mid(1), QStringList({"Do the processing first", "You must process input data first"}));
    QVERIFY(!QFile::exists(dir_.filePath("r.txt")));
}

void TestQuandelWindow::zeroDegreesOfFreedom()
{
    choose(write("chain.txt", kChain), "");
    click("Command3");
    click("Command4");
    QCOMPARE(figures(), QStringList({"0", "undefined", "0.", ".", "0.", "0."}));
}

void TestQuandelWindow::saveDesignOption_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("message");
    QTest::newRow("1") << "1" << 1 << "";
    QTest::newRow("half to even, 2.5") << "2.5" << 2 << "";
    QTest::newRow("half to even, -0.5") << "-0.5" << 0 << "";
    QTest::newRow("words after the number") << "-1 s/D" << -1 << "";
    QTest::newRow("no number") << "yes" << 0 << "";
    QTest::newRow("too large") << "1e12" << -1 << "does not fit a 32-bit whole number";
}

void TestQuandelWindow::saveDesignOption()
{
    QFETCH(QString, typed);
    QFETCH(int, option);
    QFETCH(QString, message);
    choose(examples() + "worked-example.txt", "");
    click("Command3");
    setText("Text1(3)", typed);
    click("Command12");
    QCOMPARE(form_->state().job.option, option);
    if (message.isEmpty()) {
        QCOMPARE(dialogs_.messages, QStringList());
    } else {
        QCOMPARE(dialogs_.messages.size(), 1);
        QVERIFY2(dialogs_.messages[0].contains(message), qPrintable(dialogs_.messages[0]));
    }
}

void TestQuandelWindow::updateInputFile()
{
    const QString input = copyExample("help-sample.txt");
    choose(input, "");
    click("Command3");
    click("Command4");
    click("Command7");
    // 0 to -1 before the rewrite: the standard errors take the lengths' place.
    setText("Text1(3)", "-1");
    click4("Command3");
    QCOMPARE(dialogs_.messages, QStringList());
    QCOMPARE(form_->state().job.option, -1);
    const std::string written = slurp(input);
    QVERIFY(written.find(" 5 , 1 , 8 ,-1 , 6 \r\n") != std::string::npos);
    QVERIFY(written.find("\r\n  1        2    200.0240     .0042\r\n") != std::string::npos);
    // Read back: the same job with sigma rounded to 4 decimals.
    click("Command3");
    QCOMPARE(text("Text1(3)"), "-1");
    QCOMPARE(form_->state().job.observations[0].sigma, 0.0042);
    QCOMPARE(form_->state().job.observations[0].dh, 200.024);
}

void TestQuandelWindow::updateInputFileFailure()
{
    const QString input = copyExample("help-sample.txt");
    choose(input, "");
    click("Command3");
    click("Command4");
    click("Command7");
    // The job file's name now belongs to a folder: the rewrite fails with a
    // message, and neither the job nor its option changes.
    QVERIFY(QFile::remove(input));
    QVERIFY(QDir().mkdir(input));
    setText("Text1(3)", "1");
    click4("Command3");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].startsWith("Cannot create the job file '" + input + "'"),
             qPrintable(dialogs_.messages[0]));
    QCOMPARE(form_->state().job.option, 0);
    QVERIFY(QFileInfo(input).isDir());
    QCOMPARE(QDir(dir_.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
}

void TestQuandelWindow::outputResultsGuards()
{
    choose(examples() + "worked-example.txt", "");
    click("Command3");
    click("Command4");
    click("Command7");
    click4("Command9");
    QCOMPARE(dialogs_.messages, QStringList{"You must Enter the Output file name first"});
    // The window stays usable: plot, Return, and Output Results again, which
    // clears the canvas.
    click4("Command5");
    QVERIFY(!form_->form4()->picture1()->items().empty());
    click4("Command4");
    QVERIFY(!form_->form4()->isVisible());
    click("Command7");
    QVERIFY(form_->form4()->isVisible());
    QVERIFY(form_->form4()->picture1()->items().empty());  // cleared on opening
}

void TestQuandelWindow::reportRefusedOverTheJob()
{
    const QString input = copyExample("worked-example.txt");
    choose(input, input);
    click("Command3");
    click("Command4");
    click("Command7");
    click4("Command9");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages[0].contains("is the job file itself"));
    QCOMPARE(slurp(input), slurp(examples() + "worked-example.txt"));
}

void TestQuandelWindow::plot()
{
    choose(examples() + "help-sample.txt", "");
    click("Command3");
    click("Command4");
    click("Command7");
    Form4* graphics = form_->form4();
    shell::Canvas* canvas = graphics->picture1();
    QCOMPARE(canvas->objectName(), "Picture1");
    const int W = graphics->plotWidth(), H = graphics->plotHeight();
    QCOMPARE(W, canvas->widthTwips());
    QCOMPARE(H, canvas->heightTwips());
    QVERIFY(W > 800 && H > 800);
    click4("Command5");
    const std::vector<quandel::DrawCommand> expected = quandel::PlotNetwork(form_->state().job, W, H);
    const auto& items = canvas->items();
    // Everything but the clear becomes one item on the canvas.
    QCOMPARE(items.size(), expected.size() - 1);
    QCOMPARE(items[0].kind, shell::Canvas::Item::Kind::Circle);
    QCOMPARE(items[0].color, QColor(0, 254, 0));
    QCOMPARE(items[0].x1, expected[1].x1);
    QCOMPARE(items[4].kind, shell::Canvas::Item::Kind::Text);
    QCOMPARE(items[4].text, std::string("Bench Mark-1        "));
    QCOMPARE(items[4].x1, expected[3].x1 + 50);  // at the white dot
    QCOMPARE(items.back().text, std::string(" 8 "));

    // A plot after the window was resized still uses the size taken when it
    // opened; pressed twice, the plot is drawn once.
    graphics->resize(graphics->width() + 100, graphics->height() + 60);
    click4("Command5");
    QCOMPARE(canvas->items().size(), expected.size() - 1);
    QCOMPARE(canvas->items()[0].x1, expected[1].x1);
}

void TestQuandelWindow::savePlotAsPng()
{
    choose(examples() + "worked-example.txt", "");
    click("Command3");
    click("Command4");
    click("Command7");
    click4("Command5");
    const QString png = dir_.filePath("plot.png");
    dialogs_.files << png;
    click4("SavePng");
    QCOMPARE(dialogs_.filters.last(), "PNG Images|*.png|All Files|*.*");
    QFile file(png);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(8), QByteArray("\x89PNG\r\n\x1a\n"));
    file.close();

    // The canvas's own "Save as PNG..." asks the same way; a cancelled
    // dialog writes nothing, a folder is refused with a message.
    emit form_->form4()->picture1()->savePngRequested();
    dialogs_.files << dir_.path();
    emit form_->form4()->picture1()->savePngRequested();
    QCOMPARE(dialogs_.messages, QStringList{"The plot could not be saved as '" + dir_.path() + "'."});
}

void TestQuandelWindow::help()
{
    click("Command9");
    shell::PrintWindow* help = form_->form5();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), "Quandel Help");
    QCOMPARE(int(help->view()->lineCount()), 30);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(help->view()->line(k), std::string(" "));
    }
    QCOMPARE(help->view()->line(3), std::string("  This program works with a batch file as follows:"));
    QCOMPARE(help->view()->line(11), std::string("  5 , 1 , 8 , 0 , 6 --> 5-points, 1-benchmark, 8-leveling courses, "
                                                 "0=length [m]**, 6*sqr(Km) error in mm"));
    QCOMPARE(help->view()->line(15), std::string("  \"Bench Mark-1        \"       1000          1000"));
    QCOMPARE(help->view()->line(29), std::string("   1 --> Simulate data. In this case"));
    QTest::mouseClick(help->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QVERIFY(!help->isVisible());
    click("Command9");
    QCOMPARE(form_->form5(), help);
    QVERIFY(help->isVisible());
    QCOMPARE(int(help->view()->lineCount()), 30);
}

void TestQuandelWindow::information()
{
    click("Command8");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages[0].startsWith("Quandel is educational software"));
}

QTEST_MAIN(TestQuandelWindow)
#include "tst_quandel_window.moc"

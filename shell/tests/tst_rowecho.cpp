// The echo printed on worker threads must be the echo printed in place:
// the same characters and line ends on every output, a row cut short left
// unended with the printer's column where it would be.

#include "printer.h"
#include "rowecho.h"

#include <QtTest>

#include <new>
#include <span>
#include <string>
#include <vector>

namespace {

// Rows of `width` values, a line each, the values at columns 1, 13, 25...;
// an incomplete row gets its values and no line end.
void printRows(shell::Printer& out, std::span<const double> values, std::size_t width)
{
    for (std::size_t k = 0; k < values.size(); ++k) {
        out << shell::Tab{1 + 12 * static_cast<int>(k % width)} << values[k];
        if (k % width == width - 1) {
            out << shell::endl;
        }
    }
}

std::vector<double> sampleValues(int count)
{
    std::vector<double> values;
    for (int k = 0; k < count; ++k) {
        values.push_back((k % 7 == 0 ? -1.0 : 1.0) * (k * 0.37 + 1e-3 * (k % 11)));
    }
    return values;
}

}  // namespace

class TestRowEcho : public QObject {
    Q_OBJECT
private slots:
    void matchesPrintingInPlace_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("workers");
        for (int workers : {0, 1, 3}) {
            const QString w = QString(", %1 workers").arg(workers);
            QTest::newRow(qPrintable("nothing" + w)) << 3 << 0 << workers;
            QTest::newRow(qPrintable("one row cut short" + w)) << 5 << 3 << workers;
            QTest::newRow(qPrintable("one value a row, many batches" + w)) << 1 << 10000 << workers;
            QTest::newRow(qPrintable("wide rows, many batches, last cut short" + w)) << 7 << 20000 - 3 << workers;
            QTest::newRow(qPrintable("rows wider than a batch" + w)) << 3000 << 9001 << workers;
        }
    }

    void matchesPrintingInPlace()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(int, workers);
        const std::vector<double> values = sampleValues(count);
        const std::size_t rowWidth = static_cast<std::size_t>(width);

        shell::PrintedLines expected;
        shell::Printer inPlace(expected);
        inPlace << "heading" << shell::endl;
        printRows(inPlace, values, rowWidth);
        inPlace << shell::Tab{40} << "after";

        shell::PrintedLines window, file;
        shell::Printer onWindow(window), onFile(file);
        onWindow << "heading" << shell::endl;
        onFile << "heading" << shell::endl;
        {
            shell::RowEcho echo(
                {&onWindow, &onFile}, rowWidth,
                [rowWidth](shell::Printer& out, std::span<const double> rows) { printRows(out, rows, rowWidth); },
                static_cast<unsigned>(workers));
            for (double v : values) {
                echo.add(v);
            }
            echo.finish();
        }
        // The column after the echo is where printing in place left it.
        onWindow << shell::Tab{40} << "after";
        onFile << shell::Tab{40} << "after";
        QVERIFY(window.text() == expected.text());
        QVERIFY(file.text() == expected.text());
    }

    // A batch that could not be printed (no memory) stops the run there.
    void printFailureReachesTheCaller()
    {
        shell::PrintedLines lines;
        shell::Printer out(lines);
        shell::RowEcho echo(
            {&out}, 1,
            [](shell::Printer& p, std::span<const double> rows) {
                for (double v : rows) {
                    if (v == 5000.0) {
                        throw std::bad_alloc();
                    }
                    p << v << shell::endl;
                }
            },
            2);
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, [&] {
            for (int k = 0; k < 20000; ++k) {
                echo.add(k);
            }
            echo.finish();
        }());
        // Everything before the failing batch was written, in order.
        QVERIFY(lines.text().starts_with(" 0 \n 1 \n 2 \n"));
    }
};

QTEST_APPLESS_MAIN(TestRowEcho)
#include "tst_rowecho.moc"

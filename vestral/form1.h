// The window of the genetic-algorithm demonstration: the file, start and
// save commands with the graph of the function (Frame1), and every column
// of the algorithm, row by row, with the command column of a generation
// (Frame2).
#pragma once

#include "canvas.h"
#include "demonstration.h"
#include "dialogs.h"
#include "printing.h"
#include "formcontrols.h"
#include "random.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVector>
#include <QWidget>

class QGridLayout;

namespace vestral {

class FitnessWindow;

class Form1 : public QWidget {
    Q_OBJECT
public:
    // `random` gives every draw of the algorithm.
    Form1(shell::Dialogs& dialogs, shell::UniformRandom& random, QWidget* parent = nullptr);

    const Demonstration& demonstration() const { return demo_; }
    shell::Canvas* picture1() const { return picture1_; }
    // "Fitness per generation", made when it is first opened (null before).
    FitnessWindow* fitnessWindow() const { return fitness_; }

private:
    void chooseReport();
    void initialize();
    void saveGraph(shell::PictureFormat format);
    void openFitnessWindow();
    void endProgram();
    // Shows what the command changed, then its message.
    void apply(const CommandResult& result);
    void showChromosomes(const QVector<QLineEdit*>& column, const Rows<std::string>& rows);
    template <typename Value, typename Text>
    void showNumbers(const QVector<QLineEdit*>& column, const Rows<Value>& rows, Text text);

    QWidget* buildFrame1();
    QWidget* buildFrame2();
    QVector<QLineEdit*> addColumn(QGridLayout* grid, int gridColumn, const QString& headingName,
                                  const QString& heading, const QString& boxName, const QString& start,
                                  int characters, int count = kMaxRows);
    QPushButton* addButton(const QString& name, const QString& caption);
    QLineEdit* addBox(const QString& name, const QString& start, int characters, bool readOnly);
    QLabel* addLabel(const QString& name, const QString& caption);

    shell::Dialogs& dialogs_;
    Demonstration demo_;

    shell::PathLabel* label2_;             // the report file
    QLineEdit* saveMode_;        // Text15
    QLineEdit* best_;            // Text14
    shell::Canvas* picture1_;
    QLineEdit* solutions_;       // Text1
    QLineEdit* mutation_;        // Text8
    QLineEdit* iteration_;       // Text13
    QVector<QLineEdit*> initial_;      // Text2(0..9)
    QVector<QLineEdit*> selected_;     // Text12(0..9), the mating pool
    QVector<QLineEdit*> offspring_;    // Text3(0..9)
    QVector<QLineEdit*> current_;      // Text4(0..9)
    QVector<QLineEdit*> decoded_;      // Text5(0..9)
    QVector<QLineEdit*> x_;            // Text9(0..9)
    QVector<QLineEdit*> y_;            // Text6(0..12): y, then summation, average, maximum
    QVector<QLineEdit*> probability_;  // Text7(0..9)
    QVector<QLineEdit*> accumulated_;  // Text10(0..9)
    QVector<QLineEdit*> roulette_;     // Text11(0..9)
    FitnessWindow* fitness_ = nullptr;
};

}  // namespace vestral

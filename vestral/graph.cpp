#include "graph.h"

#include "genetic.h"

#include <QColor>

namespace vestral {

double GraphAcross(double x)
{
    return kTwipsPerX * x;
}

double GraphDown(double y)
{
    return (8.0 - 8.0 * y / 9.0) * kTwipsPerY;
}

namespace {

void label(shell::Canvas& picture, double across, double down, const char* text)
{
    picture.setCurrentPosition(across, down);
    picture.write(text);
}

}  // namespace

void DrawGraph(shell::Canvas& picture)
{
    const QColor blue(0, 0, 255);
    const QColor red(255, 0, 0);
    picture.clear();
    const double axis = GraphDown(0);
    picture.line(GraphAcross(1), axis, GraphAcross(6), axis, blue);
    picture.line(GraphAcross(1), axis, GraphAcross(1), kTwipsPerY, blue);

    picture.setCurrentPosition(GraphAcross(2), axis);
    for (double x = 2; x <= 6; x += 0.001) {
        picture.line(picture.currentX(), picture.currentY(), GraphAcross(x), GraphDown(Fitness(x)), red);
    }

    struct Label {
        double at;
        const char* text;
    };
    for (const Label& l : {Label{1, "0"}, Label{2, "2"}, Label{4, "4"}, Label{6, "6"}}) {
        label(picture, GraphAcross(l.at), kTwipsPerY * 8.2, l.text);
    }
    label(picture, GraphAcross(6.3), kTwipsPerY * 7, "x");
    // y = 2, 4, 6, 8 stand 7, 5, 3, 1 ninths of 8 units down.
    for (const Label& l : {Label{7, "2"}, Label{5, "4"}, Label{3, "6"}, Label{1, "8"}}) {
        label(picture, GraphAcross(0.6), kTwipsPerY * l.at * 8.0 / 9.0, l.text);
    }
    label(picture, GraphAcross(1.2), kTwipsPerY * 8.0 / 9.0, "y");
    label(picture, GraphAcross(3.5), kTwipsPerY * 4 * 8.0 / 9.0, "y=-2x.x+16x-24");
}

}  // namespace vestral

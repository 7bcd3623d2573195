// Screenshots of every program of the suite, for the README's gallery and
// for a person checking the windows: each program is opened on a worked
// example, driven as a student drives it, and its windows are saved as the
// X server shows them (run it on a real display or under Xvfb, platform
// xcb; QT_SCALE_FACTOR gives the pictures of a high-density screen).
//
// usage: screenshots OUT_DIR [PROGRAM...]
#include "shotprograms.h"

#include <QApplication>
#include <QTextStream>

#include <utility>

namespace {

using Shoot = void (*)(shots::Camera&);

// In the order of the README.
const std::pair<const char*, Shoot> kPrograms[] = {
    {"brumak", shots::shootBrumak},   {"quandel", shots::shootQuandel}, {"sorvant", shots::shootSorvant},
    {"tamrik", shots::shootTamrik},   {"hobrin", shots::shootHobrin},   {"kastel", shots::shootKastel},
    {"fendric", shots::shootFendric}, {"lirond", shots::shootLirond},   {"gavesh", shots::shootGavesh},
    {"dorvel", shots::shootDorvel},   {"pelorin", shots::shootPelorin}, {"vestral", shots::shootVestral},
};

bool known(const QString& name)
{
    for (const auto& [program, shoot] : kPrograms) {
        if (name == program) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith('-')) {
        err << "usage: screenshots OUT_DIR [PROGRAM...]" << Qt::endl;
        return 2;
    }
    const QString outDir = args.takeFirst();
    for (const QString& name : args) {
        if (!known(name)) {
            err << "screenshots: unknown program: " << name << Qt::endl;
            return 2;
        }
    }

    shots::Camera camera(QStringLiteral(SUITE_EXAMPLES_DIR), outDir);
    for (const auto& [program, shoot] : kPrograms) {
        if (args.isEmpty() || args.contains(program)) {
            camera.begin(program);
            shoot(camera);
            camera.end();
        }
    }
    if (!camera.problems().isEmpty()) {
        err << "screenshots: " << camera.problems().size() << " problem(s):" << Qt::endl;
        for (const QString& p : camera.problems()) {
            err << "  " << p << Qt::endl;
        }
        return 1;
    }
    return 0;
}

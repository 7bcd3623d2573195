// What a desktop user meets around the windows: where the file dialogs open
// and the program's icon.
#include "programicon.h"
#include "startfolders.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void startFolders_data();
    void startFolders();
    void chosenFolderIsRemembered();
    void programIconFromItsDrawing();
};

void TestDesktop::startFolders_data()
{
    // Folders by role: "last" (remembered), "examples", "documents"; a
    // folder named "-" does not exist, "ro" is read-only.
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("examples");
    QTest::addColumn<QString>("documents");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("saving");
    QTest::newRow("first run: examples to open, documents to save")
        << "" << "examples" << "documents" << "examples" << "documents";
    QTest::newRow("later runs: the last folder for both") << "last" << "examples" << "documents" << "last" << "last";
    QTest::newRow("last folder gone") << "-" << "examples" << "documents" << "examples" << "documents";
    QTest::newRow("no examples installed") << "" << "-" << "documents" << "documents" << "documents";
    QTest::newRow("last folder read-only (the examples): reports go to documents")
        << "ro" << "examples" << "documents" << "ro" << "documents";
    QTest::newRow("nothing exists: home") << "-" << "-" << "-" << "home" << "home";
}

void TestDesktop::startFolders()
{
    QFETCH(QString, last);
    QFETCH(QString, examples);
    QFETCH(QString, documents);
    QFETCH(QString, opening);
    QFETCH(QString, saving);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* name : {"last", "examples", "documents", "ro"}) {
        QVERIFY(QDir(dir.path()).mkdir(name));
    }
    QFile::setPermissions(dir.filePath("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool rootWritesAnywhere = QFileInfo(dir.filePath("ro")).isWritable();
    if (rootWritesAnywhere && QTest::currentDataTag() == QByteArray("last folder read-only (the examples): reports go to documents")) {
        QSKIP("run as root: no folder is read-only");
    }
    const auto path = [&dir](const QString& role) {
        return role.isEmpty() ? QString() : role == "home" ? QDir::homePath() : dir.filePath(role);
    };
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    shell::StartFolders folders(settings, path(examples), path(documents));
    if (!last.isEmpty()) {
        folders.remember(path(last) + "/job.txt");
    }
    QCOMPARE(folders.forOpening(), path(opening));
    QCOMPARE(folders.forSaving(), path(saving));
}

// The folder of the file chosen last is where the next dialog opens, in
// this run and the next (the settings file keeps it); a cancelled dialog
// changes nothing.
void TestDesktop::chosenFolderIsRemembered()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("course/week-2"));
    const QString ini = dir.filePath("settings.ini");
    {
        QSettings settings(ini, QSettings::IniFormat);
        shell::StartFolders folders(settings, dir.path(), dir.path());
        folders.remember(dir.filePath("course/week-2/levelling.txt"));
        folders.remember(QString());
        QCOMPARE(folders.forOpening(), dir.filePath("course/week-2"));
    }
    QSettings settings(ini, QSettings::IniFormat);
    shell::StartFolders nextRun(settings, QString(), QString());
    QCOMPARE(nextRun.forOpening(), dir.filePath("course/week-2"));
    QCOMPARE(nextRun.forSaving(), dir.filePath("course/week-2"));
}

void TestDesktop::programIconFromItsDrawing()
{
    const QString source = qEnvironmentVariable("SUITE_SOURCE_DIR");
    const QIcon icon = shell::programIcon(source + "/desktop/icons/quandel.svg");
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    // Drawn, not blank: the corner is transparent, the middle is not.
    const QImage image = icon.pixmap(64, 64).toImage();
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QVERIFY(qAlpha(image.pixel(32, 32)) > 0);

    QVERIFY(shell::programIcon(source + "/desktop/icons/no-such-program.svg").isNull());
    QVERIFY(shell::programIcon(source + "/README.md").isNull());
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"

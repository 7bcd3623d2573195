// The machine's memory as the size checks of computations see it.
#include "machinememory.h"

#include <QtTest>

class TestMachineMemory : public QObject {
    Q_OBJECT
private slots:
    void memoryIsKnownOnThisSystem();
    void texts_data();
    void texts();
};

void TestMachineMemory::memoryIsKnownOnThisSystem()
{
#ifdef __linux__
    const auto bytes = shell::machineMemoryBytes();
    QVERIFY(bytes.has_value());
    // At least the memory this test already uses, at most what a 64-bit
    // address space can hold.
    QVERIFY(*bytes > 16u * 1024 * 1024);
    QVERIFY(*bytes < (std::uint64_t(1) << 62));
#endif
}

void TestMachineMemory::texts_data()
{
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("bytes") << 544.0 << "544 bytes";
    QTest::newRow("kilobytes") << 1536.0 << "1.5 KB";
    QTest::newRow("megabytes") << 32560960.0 << "31.1 MB";
    QTest::newRow("gigabytes") << 24682080.0 * 1024 << "23.5 GB";
    QTest::newRow("terabytes") << 8e12 << "7.3 TB";
}

void TestMachineMemory::texts()
{
    QFETCH(double, bytes);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(shell::memoryText(bytes)), text);
}

QTEST_APPLESS_MAIN(TestMachineMemory)
#include "tst_machinememory.moc"

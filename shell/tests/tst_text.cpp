// The suite's text rule: UTF-8 characters counted, cut and padded, and
// bytes that are not UTF-8 read as Windows-1252.
#include "text.h"

#include <QtTest>

#include <string>

class TestText : public QObject {
    Q_OBJECT
private slots:
    void characters_data();
    void characters();
    void everyWindows1252Byte();
    void fitToWidth_data();
    void fitToWidth();
    void appendUtf8RoundTrip();
    void shownNames_data();
    void shownNames();
};

// Bytes, their reading as UTF-8 text, and whether they were valid UTF-8.
void TestText::characters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << QByteArray() << QString() << true;
    QTest::newRow("ascii") << QByteArray("Rock-A 12") << QString("Rock-A 12") << true;
    QTest::newRow("sigma nought") << QByteArray("\xCF\x83\xCE\xBF") << QString::fromUtf8("σο") << true;
    QTest::newRow("euro utf-8") << QByteArray("\xE2\x82\xAC") << QString::fromUtf8("€") << true;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\U0001F600") << true;
    QTest::newRow("umlaut 1252") << QByteArray("M\xFCller") << QString::fromUtf8("Müller") << false;
    QTest::newRow("euro 1252") << QByteArray("\x80") << QString::fromUtf8("€") << false;
    QTest::newRow("unassigned 1252") << QByteArray("\x81\x8D") << QString::fromUtf16(u"\u0081\u008D") << false;
    // A lead byte whose sequence is cut short: each byte on its own.
    QTest::newRow("cut sequence") << QByteArray("\xE2\x82 ") << QString::fromUtf8("\u00E2\u201A ") << false;
    QTest::newRow("lone continuation") << QByteArray("a\x83") << QString::fromUtf8("a\u0192") << false;
    // Not UTF-8 although shaped like it: an overlong "/", a surrogate, and
    // a value beyond U+10FFFF.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QString::fromUtf8("À¯") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QString::fromUtf8("í\u00A0€") << false;
    QTest::newRow("beyond unicode") << QByteArray("\xF4\x90\x80\x80") << QString::fromUtf8("ô\u0090€€") << false;
}

void TestText::characters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::string in = bytes.toStdString();
    const std::string utf8 = shell::utf8FromInput(in);
    QCOMPARE(QString::fromStdString(utf8), text);
    QCOMPARE(shell::isValidUtf8(in), valid);
    QVERIFY(shell::isValidUtf8(utf8));
    QCOMPARE(shell::characterCount(in), std::size_t(text.toUcs4().size()));
    QCOMPARE(shell::characterCount(utf8), std::size_t(text.toUcs4().size()));
    // Turning text into UTF-8 twice changes nothing more.
    QCOMPARE(shell::utf8FromInput(utf8), utf8);
}

// The whole upper half of Windows-1252, byte by byte.  From 0xA0 on it is
// Latin-1; below, the code page's own characters, the five unassigned
// bytes reading as the C1 controls of the same number.
void TestText::everyWindows1252Byte()
{
    const char16_t high[32] = {
        u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
        u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
        u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
        u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
    };
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string byte(1, static_cast<char>(b));
        std::size_t at = 0;
        const char32_t c = shell::nextCharacter(byte, at);
        QCOMPARE(at, std::size_t(1));
        const char32_t expected = b < 0xA0 ? high[b - 0x80] : static_cast<char32_t>(b);
        QVERIFY2(c == expected, qPrintable(QString("byte %1").arg(b, 0, 16)));
    }
}

void TestText::fitToWidth_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("fitted");
    QTest::newRow("padded") << QByteArray("ab") << 5 << QByteArray("ab   ");
    QTest::newRow("cut") << QByteArray("abcdefg") << 3 << QByteArray("abc");
    QTest::newRow("exact") << QByteArray("abc") << 3 << QByteArray("abc");
    QTest::newRow("greek padded by characters") << QByteArray("\xCE\xA3\xCE\xB7") << 4
                                                << QByteArray("\xCE\xA3\xCE\xB7  ");
    // Cut after the third character, never between the two bytes of one.
    QTest::newRow("greek cut by characters") << QByteArray("\xCE\xA3\xCE\xB7\xCE\xBC\xCE\xB5") << 3
                                             << QByteArray("\xCE\xA3\xCE\xB7\xCE\xBC");
    QTest::newRow("empty") << QByteArray() << 2 << QByteArray("  ");
    QTest::newRow("zero width") << QByteArray("\xCF\x83") << 0 << QByteArray();
}

void TestText::fitToWidth()
{
    QFETCH(QByteArray, text);
    QFETCH(int, width);
    QFETCH(QByteArray, fitted);
    const std::string out = shell::fitToWidth(text.toStdString(), std::size_t(width));
    QCOMPARE(QByteArray::fromStdString(out), fitted);
    QCOMPARE(shell::characterCount(out), std::size_t(width));
    QCOMPARE(shell::byteOffsetOfCharacter(out, std::size_t(width)), out.size());
}

// Every character of the four lengths, and the edges between them, back
// and forth through UTF-8.
void TestText::appendUtf8RoundTrip()
{
    for (char32_t c : {U'\0', U'A', U'\x7F', U'\x80', U'σ', U'\x7FF', U'\x800', U'€', U'\xFFFF', U'\x10000',
                       U'\x10FFFF'}) {
        std::string bytes;
        shell::appendUtf8(bytes, c);
        QVERIFY(shell::isValidUtf8(bytes));
        std::size_t at = 0;
        QCOMPARE(shell::nextCharacter(bytes, at), c);
        QCOMPARE(at, bytes.size());
        QCOMPARE(QString::fromStdString(bytes).toUcs4(), QList<uint>{uint(c)});
    }
}

// File names in messages: nothing a terminal would act on gets through.
void TestText::shownNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain") << QByteArray("data/job 1.txt") << QByteArray("data/job 1.txt");
    QTest::newRow("utf-8 letters") << QByteArray("M\xC3\xBCller-\xCF\x83.txt") << QByteArray("M\xC3\xBCller-\xCF\x83.txt");
    QTest::newRow("clear screen") << QByteArray("\x1B[2Jr.txt") << QByteArray("\\033[2Jr.txt");
    QTest::newRow("window title") << QByteArray("\x1B]0;owned\x07.txt") << QByteArray("\\033]0;owned\\007.txt");
    QTest::newRow("forged line") << QByteArray("r.txt\nbrumak: done") << QByteArray("r.txt\\nbrumak: done");
    QTest::newRow("tab and return") << QByteArray("a\tb\rc") << QByteArray("a\\tb\\rc");
    QTest::newRow("delete") << QByteArray("a\x7F") << QByteArray("a\\177");
    QTest::newRow("c1 as utf-8") << QByteArray("a\xC2\x9B" "2J") << QByteArray("a\\302\\2332J");
    QTest::newRow("c1 as a byte") << QByteArray("a\x9B" "2J") << QByteArray("a\\2332J");
    QTest::newRow("latin-1 byte") << QByteArray("M\xFCller") << QByteArray("M\\374ller");
    QTest::newRow("backslash") << QByteArray("a\\033") << QByteArray("a\\\\033");
}

void TestText::shownNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);
    QCOMPARE(QByteArray::fromStdString(shell::shownName(name.toStdString())), shown);
}

QTEST_APPLESS_MAIN(TestText)
#include "tst_text.moc"

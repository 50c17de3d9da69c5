/*
 * Runs utf8SequenceAt and isUtf8 over tables of byte strings, each row pairing a text with the
 * answer expected for it. QtTest calls the slot ending in _data first and then the slot of the
 * same name once per row, where QFETCH reads the columns by name and type. The first table tries
 * the borders of the encoded lengths, with 0 standing for no valid sequence; the second asks for a
 * yes or no on a complete text.
 */
#include <QTest>
#include <string_view>

#include "Utf8.h"

using namespace skimora;

// The one UTF-8 check decides how the window shows a cell and how an address is handed on.
class TestUtf8 : public QObject {
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void wholeTexts_data();
    void wholeTexts();
};

void TestUtf8::sequences_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("length");  // of the sequence at the text's start

    QTest::newRow("ASCII") << QByteArray("a") << 1;
    // The explicit size keeps the zero byte as data; without it QByteArray would stop at once and
    // the row would hold an empty text.
    QTest::newRow("NUL") << QByteArray("\0", 1) << 1;
    QTest::newRow("two bytes, lowest") << QByteArray("\xc2\x80") << 2;
    // Decoded, these bits would give 1 * 64 + 63 = 127, which fits into one byte, so the longer
    // form is refused.
    QTest::newRow("two bytes, overlong") << QByteArray("\xc1\xbf") << 0;
    QTest::newRow("three bytes, lowest") << QByteArray("\xe0\xa0\x80") << 3;
    QTest::newRow("three bytes, overlong") << QByteArray("\xe0\x9f\xbf") << 0;
    QTest::newRow("last before the surrogates") << QByteArray("\xed\x9f\xbf") << 3;
    QTest::newRow("a surrogate") << QByteArray("\xed\xa0\x80") << 0;
    QTest::newRow("four bytes, lowest") << QByteArray("\xf0\x90\x80\x80") << 4;
    QTest::newRow("four bytes, overlong") << QByteArray("\xf0\x8f\xbf\xbf") << 0;
    QTest::newRow("U+10FFFF") << QByteArray("\xf4\x8f\xbf\xbf") << 4;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << 0;
    QTest::newRow("no lead byte") << QByteArray("\xf5\x80\x80\x80") << 0;
    QTest::newRow("a continuation byte alone") << QByteArray("\x80") << 0;
    QTest::newRow("a continuation byte missing") << QByteArray("\xe2\x82x") << 0;
    QTest::newRow("cut short by the text's end") << QByteArray("\xe2\x82") << 0;
}

void TestUtf8::sequences() {
    QFETCH(QByteArray, text);
    QFETCH(int, length);
    const std::string_view bytes(text.constData(), static_cast<std::size_t>(text.size()));
    QCOMPARE(utf8SequenceAt(bytes, 0), static_cast<std::size_t>(length));
    // Behind other text the same, and nothing past the text's end.
    const QByteArray behind = "ab" + text;
    const std::string_view later(behind.constData(), static_cast<std::size_t>(behind.size()));
    // Offset 2 skips the "ab", so the length found must not depend on where the sequence starts.
    QCOMPARE(utf8SequenceAt(later, 2), static_cast<std::size_t>(length));
    QCOMPARE(utf8SequenceAt(bytes, bytes.size()), std::size_t{0});
}

void TestUtf8::wholeTexts_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ASCII") << QByteArray("http://x.example/") << true;
    QTest::newRow("letters of every length")
        << QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80") << true;
    // 0xe9 opens a three-byte sequence in UTF-8, and nothing follows it here.
    QTest::newRow("a Latin-1 letter") << QByteArray("caf\xe9") << false;
    QTest::newRow("cut inside its last letter") << QByteArray("caf\xc3") << false;
    QTest::newRow("a fault after valid letters") << QByteArray("\xc3\xa9\xff") << false;
}

void TestUtf8::wholeTexts() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QCOMPARE(isUtf8(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))),
             valid);
}

QTEST_APPLESS_MAIN(TestUtf8)
#include "tst_utf8.moc"

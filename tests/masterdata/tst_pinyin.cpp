/*
 * Checks how GetPinyin and pinyinOfGbk turn text into a pinyin key. Letters and digits pass
 * through, and Chinese characters become initials or whole syllables. Characters without a reading
 * become "?" or are dropped, depending on the flags argument. keys covers mixed text, truncation
 * and flag handling. gbkBytes feeds raw byte sequences straight to pinyinOfGbk. readings compares
 * initials and whole syllables over a sample of characters. Each slot fetches one row's columns
 * and compares against the expected key.
 */
#include "masterdata/pinyin.h"

#include <QtTest>

// Each slot pair is a Qt data-driven test: the _data slot declares columns and adds rows, and the
// slot of the same name runs once per row.
class tst_Pinyin : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void gbkBytes_data();
    void gbkBytes();
    void readings_data();
    void readings();
};

void tst_Pinyin::keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("expected");

    // Ten letters repeated 30 times gives 300 characters, more than the 255 maxLength, so the "300
    // letters cut" row checks that the key stops at 255 upper-cased letters.
    const QString letters300 = QString(QStringLiteral("abcdefghij")).repeated(30);

    // With flags 2, letters are upper-cased and each Chinese character gives its initial, so
    // "ABC中国" becomes "ABC" followed by Z and G.
    QTest::newRow("letters pass upper-cased") << QStringLiteral("ABC中国") << 2 << 255 << QStringLiteral("ABCZG");
    QTest::newRow("blank dropped, digits kept") << QStringLiteral("商品 01") << 2 << 255 << QStringLiteral("SP01");
    QTest::newRow("hyphen dropped") << QStringLiteral("张三-2") << 2 << 255 << QStringLiteral("ZS2");
    QTest::newRow("lower case upper-cased") << QStringLiteral("abc") << 2 << 255 << QStringLiteral("ABC");
    QTest::newRow("nv") << QStringLiteral("女装") << 2 << 255 << QStringLiteral("NZ");
    QTest::newRow("one reading: hang zhang") << QStringLiteral("行长") << 2 << 255 << QStringLiteral("HZ");
    QTest::newRow("one reading: zhong") << QStringLiteral("重庆") << 2 << 255 << QStringLiteral("ZQ");
    // Full-width letters and digits come out in their narrow form without being upper-cased, so
    // "ａ１" gives "a1", not "A1".
    QTest::newRow("full-width keeps case") << QStringLiteral("ａ１") << 2 << 255 << QStringLiteral("a1");
    // The same full-width parenthesis gives nothing with flags 2 but "(" with flags 6, as flags 6
    // also keeps the hyphen in "A-B".
    QTest::newRow("full-width parenthesis") << QStringLiteral("（") << 2 << 255 << QString();
    QTest::newRow("full-width parenthesis kept") << QStringLiteral("（") << 6 << 255 << QStringLiteral("(");
    // Circled, parenthesised and Roman numerals give their digits, so one character can yield two,
    // as "⑿" gives "12".
    QTest::newRow("circled one") << QStringLiteral("①") << 2 << 255 << QStringLiteral("1");
    QTest::newRow("parenthesised twelve") << QStringLiteral("⑿") << 2 << 255 << QStringLiteral("12");
    QTest::newRow("number with full stop") << QStringLiteral("⒛") << 2 << 255 << QStringLiteral("20");
    QTest::newRow("parenthesised Chinese ten") << QStringLiteral("㈩") << 2 << 255 << QStringLiteral("10");
    QTest::newRow("small Roman one") << QStringLiteral("ⅰ") << 2 << 255 << QStringLiteral("1");
    QTest::newRow("capital Roman twelve") << QStringLiteral("Ⅻ") << 2 << 255 << QStringLiteral("12");
    // Theta gives the two letters "TH" in either case, while alpha and omega give one letter each.
    QTest::newRow("capital theta whole") << QStringLiteral("Θ") << 2 << 255 << QStringLiteral("TH");
    QTest::newRow("small theta whole") << QStringLiteral("θ") << 2 << 255 << QStringLiteral("TH");
    QTest::newRow("alpha, omega") << QStringLiteral("αΩ") << 2 << 255 << QStringLiteral("AO");
    // With flags 2 a character without a reading gives "?"; the "flags 0" row shows the same
    // characters dropped instead.
    QTest::newRow("punctuation row") << QStringLiteral("、") << 2 << 255 << QStringLiteral("?");
    QTest::newRow("ling circle has no reading") << QStringLiteral("一〇") << 2 << 255 << QStringLiteral("Y?");
    QTest::newRow("empty") << QString() << 2 << 255 << QString();
    QTest::newRow("300 letters cut") << letters300 << 2 << 255 << letters300.left(255).toUpper();
    // maxLength counts output characters, so three Chinese characters with maxLength 2 give only
    // "ZC".
    QTest::newRow("cut inside Chinese") << QStringLiteral("主仓库") << 2 << 2 << QStringLiteral("ZC");
    QTest::newRow("flags 3 whole syllables") << QStringLiteral("中国") << 3 << 255 << QStringLiteral("ZHONGGUO");
    QTest::newRow("flags 0 drops unread") << QStringLiteral("A〇、B") << 0 << 255 << QStringLiteral("AB");
    QTest::newRow("flags 6 keeps others") << QStringLiteral("A-B") << 6 << 255 << QStringLiteral("A-B");
    // A negative flags value gives an empty key even for plain letters.
    QTest::newRow("negative flags") << QStringLiteral("ABC") << -1 << 255 << QString();
    // Not in GBK: one unread character each, a surrogate pair included.
    QTest::newRow("Hangul") << QStringLiteral("A한B") << 2 << 255 << QStringLiteral("A?B");
    // A surrogate pair counts as one character and gives a single "?", not one per code unit.
    QTest::newRow("emoji is one character") << QStringLiteral("😀") << 2 << 255 << QStringLiteral("?");
    QTest::newRow("outside GBK, flags 0") << QStringLiteral("한😀") << 0 << 255 << QString();
    // The euro sign gives neither a letter nor "?", while the digit after it is kept.
    QTest::newRow("euro is a single byte") << QStringLiteral("€1") << 2 << 255 << QStringLiteral("1");
}

void tst_Pinyin::keys()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(int, maxLength);
    QFETCH(QString, expected);
    // Every row goes through GetPinyin with its own flags and maxLength.
    QCOMPARE(GetPinyin(text, flags, maxLength), expected);
}

// Byte sequences that no QString encodes to.
void tst_Pinyin::gbkBytes_data()
{
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QByteArray>("expected");

    // A lead byte with nothing after it, or followed by a byte that cannot trail it, is dropped
    // with flags 2 but kept raw with flags 6.
    QTest::newRow("lone lead byte at the end") << QByteArray("AB\x81") << 2 << QByteArray("AB");
    QTest::newRow("lead byte before a low byte") << QByteArray("\x81" "1") << 2 << QByteArray("1");
    QTest::newRow("lead byte kept with flags 6") << QByteArray("A\x81") << 6 << QByteArray("A\x81");
    QTest::newRow("lead byte with a letter trail") << QByteArray("\x81@") << 2 << QByteArray("Y");
    // These rows are pairs with no entry, each giving one "?".
    QTest::newRow("column 0x7F") << QByteArray("\xB0\x7F") << 2 << QByteArray("?");
    QTest::newRow("last row") << QByteArray("\xFE\x50") << 2 << QByteArray("?");
    QTest::newRow("trail 0xFF") << QByteArray("\xB0\xFF") << 2 << QByteArray("?");
    QTest::newRow("lead 0xFF") << QByteArray("\xFF\xA1") << 2 << QByteArray("?");
    // An empty entry gives no output at all, not even "?".
    QTest::newRow("number row, empty entry") << QByteArray("\xA2\xAB") << 2 << QByteArray();
    QTest::newRow("number row, low trail") << QByteArray("\xA2\x80") << 2 << QByteArray("?");
    QTest::newRow("Greek row, no letter") << QByteArray("\xA6\xB9") << 2 << QByteArray("?");
    QTest::newRow("user-defined area") << QByteArray("\xAA\xA1") << 2 << QByteArray("?");
}

void tst_Pinyin::gbkBytes()
{
    QFETCH(QByteArray, gbk);
    QFETCH(int, flags);
    QFETCH(QByteArray, expected);
    // maxLength is fixed at 255 here, and the key comes back as bytes.
    QCOMPARE(pinyinOfGbk(gbk, flags, 255), expected);
}

// A sample of the reading grid against Unihan's kMandarin (first reading),
// from the GB2312 rows, the extension rows and the overridden cells.
void tst_Pinyin::readings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<QString>("syllables");

    // The row's name doubles as its input text, so each row is labelled by the characters it
    // checks.
    auto row = [](const char *name, const char *initials, const char *syllables) {
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromLatin1(initials)
                            << QString::fromLatin1(syllables);
    };
    row("主仓库", "ZCK", "ZHUCANGKU");
    row("北京上海", "BJSH", "BEIJINGSHANGHAI");
    row("广州深圳", "GZSZ", "GUANGZHOUSHENZHEN");
    row("可口可乐", "KKKL", "KEKOUKELE");
    row("矿泉水", "KQS", "KUANGQUANSHUI");
    row("笔记本电脑", "BJBDN", "BIJIBENDIANNAO");
    row("供应商", "GYS", "GONGYINGSHANG");
    row("客户销售采购", "KHXSCG", "KEHUXIAOSHOUCAIGOU");
    row("贵州茅台", "GZMT", "GUIZHOUMAOTAI");
    row("蒙牛纯牛奶", "MNCNN", "MENGNIUCHUNNIUNAI");
    row("五粮液", "WLY", "WULIANGYE");
    // Each character has one fixed reading, so 长 gives ZHANG here and 行 gives HANG in "银行",
    // whatever the word.
    row("长虹彩电", "ZHCD", "ZHANGHONGCAIDIAN");
    row("银行", "YH", "YINHANG");
    row("音乐", "YL", "YINLE");
    // The vowel ü is written as V in the syllables, so 绿吕女 gives "LVLVNV".
    row("绿吕女", "LLN", "LVLVNV");
    row("中重", "ZZ", "ZHONGZHONG");
    row("商品", "SP", "SHANGPIN");
    row("兀", "W", "WU");
    row("嗯呒丂", "EMY", "ENMUYU");
    row("啊齄", "AZ", "AZHA");                         // first and last GB2312 characters
    row("鑫", "X", "XIN");
    row("龍鳳", "LF", "LONGFENG");
    row("體育館", "TYG", "TIYUGUAN");
    row("們說話", "MSH", "MENSHUOHUA");
    row("電腦臺灣", "DNTW", "DIANNAOTAIWAN");
    row("倆", "L", "LIA");
    // The compatibility character takes the reading of the character it stands for.
    row("\uF92C", "L", "LANG");                         // compatibility form of 郎
    // A character without a Mandarin reading gives "?" in both modes.
    row("兙", "?", "?");                               // no Mandarin reading
    // Readings outside the syllable table keep their initial.
    row("谁", "S", "SHE");
    row("剋", "K", "KE");
    row("噷", "H", "HA");
    row("覅", "F", "FA");
    row("哟", "Y", "YA");
    row("欻", "C", "CHU");
}

void tst_Pinyin::readings()
{
    QFETCH(QString, text);
    QFETCH(QString, initials);
    QFETCH(QString, syllables);
    // Flags 2 gives the initials and flags 3 the whole syllables, both with room for 255
    // characters.
    QCOMPARE(GetPinyin(text, 2, 255), initials);
    QCOMPARE(GetPinyin(text, 3, 255), syllables);
}

QTEST_GUILESS_MAIN(tst_Pinyin)
#include "tst_pinyin.moc"

/*
 * A data-driven Qt test that checks Connection::MoneyToChinese against a table of amount strings
 * and the uppercase Chinese money words each should produce. cases_data turns each table row into
 * a test row named by its input text, and cases runs once per row, fetching both columns and
 * comparing them.
 */
#include "shell/Helpers.h"

#include <QtTest>

class TestMoneyToChinese : public QObject {
    Q_OBJECT
private slots:
    void cases_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        // An empty expected string means no text: zero, unparsable input, or too many integer
        // digits. The "1,234.50" row expects 壹圆整, so reading stops at the comma.
        const char* table[][2] = {
            {"0", ""},
            {"", ""},
            {"abc", ""},
            {"0.00001", ""}, // rounds to zero at four decimals
            {"0.05", "伍分"},
            {"0.5", "伍角"},
            {"1.2345", "壹圆贰角叁分肆厘伍毫"},
            {"10", "壹拾圆整"},
            {"10.05", "壹拾圆零伍分"},
            {"100.5", "壹佰圆伍角"},
            {"1001", "壹仟零壹圆整"},
            {"1000.01", "壹仟圆零壹分"},
            {"10000", "壹万圆整"},
            {"20000.30", "贰万圆叁角"},
            {"100010", "壹拾万零壹拾圆整"},
            {"100000000", "壹亿圆整"},
            {"100010000", "壹亿零壹万圆整"},
            {"100001000", "壹亿壹仟圆整"},
            {"123456789.12", "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖圆壹角贰分"},
            {"-100", "壹佰圆整"},
            {"1,234.50", "壹圆整"},
            {" 1 2.5x", "壹拾贰圆伍角"},
            {"0.00005", "壹毫"}, // half rounds away from zero
            {"1e3", "壹仟圆整"},
            {"0.0001", "壹毫"},
            {"1000000000000", "壹万亿圆整"},
            {"900000000000000", "玖佰万亿圆整"},
            {"922337203685477.5807", "玖佰贰拾贰万叁仟叁佰柒拾贰亿零叁佰陆拾捌万伍仟肆佰柒拾柒圆伍角捌分零柒毫"},
            // Beyond the money type, within the unit table: read exactly.
            {"999999999999999.9999", "玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分玖厘玖毫"},
            {"922337203685477.5808", "玖佰贰拾贰万叁仟叁佰柒拾贰亿零叁佰陆拾捌万伍仟肆佰柒拾柒圆伍角捌分零捌毫"},
            {"999999999999999.99995", ""}, // rounds up to sixteen digits
            {"1000000000000000", ""},      // sixteen integer digits: no text
            {"1e100", ""},
            {"99.99995", "壹佰圆整"},
        };
        // fromUtf8 is needed because the expected words are UTF-8 literals in the source.
        for (auto& row : table)
            QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
    }
    void cases()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(Connection::MoneyToChinese(amount), words);
    }
};

// The .moc include is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestMoneyToChinese)
#include "tst_money_to_chinese.moc"

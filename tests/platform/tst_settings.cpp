// The settings file is read as people write it.

#include "platform/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each test writes its settings into one temporary directory, kept for the whole run, and reads
// them back through GetSetting.
class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Truncate rewrites the same settings.ini for every data row, so nothing from an earlier row's
    // file remains when the next row is read.
    void writeFile(const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        // The variable is set only after the file is closed, so the reader is pointed at the
        // complete text just written.
        qputenv("KARSODEL_SETTINGS", path.toUtf8());
    }

private slots:
    void valuesAsWritten_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // One file covers several cases: CRLF line ends, blanks around a value, a key with an
        // empty value, a comment line starting with ';', and a quoted value with escaped quotes.
        const QByteArray db = "[DBConfig]\r\n"
                              "Svr=HOST\\SQLEXPRESS\r\n"
                              "PWD=pw;x#y\r\n"
                              "DBname = D:\\data\\new.db \r\n"
                              "UID=\r\n"
                              "; Edition=2008\r\n"
                              "[CompanyName]\r\n"
                              "Name=和美物业, 有限公司\r\n"
                              "Name_ENG=\"  Hemei \\\"HK\\\" Ltd.  \"\r\n";
        QTest::newRow("named server instance") << db << "DBConfig"
                                               << "Svr"
                                               << "HOST\\SQLEXPRESS";
        QTest::newRow("semicolon and hash") << db << "DBConfig"
                                            << "PWD"
                                            << "pw;x#y";
        QTest::newRow("path, blanks around") << db << "DBConfig"
                                             << "DBname"
                                             << "D:\\data\\new.db";
        // The value is empty but the key is present, so the empty string comes back rather than
        // the "(missing)" default.
        QTest::newRow("present but empty") << db << "DBConfig"
                                           << "UID"
                                           << "";
        // The line starts with ';', so Edition counts as absent and the default is returned.
        QTest::newRow("comment line") << db << "DBConfig"
                                      << "Edition"
                                      << "(missing)";
        QTest::newRow("comma") << db << "CompanyName"
                               << "Name"
                               << "和美物业, 有限公司";
        QTest::newRow("quoted keeps blanks") << db << "CompanyName"
                                             << "Name_ENG"
                                             << "  Hemei \"HK\" Ltd.  ";
        // The section and key are asked for in lower case yet still match DBConfig and Svr.
        QTest::newRow("case of names") << db << "dbconfig"
                                       << "svr"
                                       << "HOST\\SQLEXPRESS";
        // Svr exists only under DBConfig, so the same key under another section yields the
        // default.
        QTest::newRow("other section") << db << "CompanyName"
                                       << "Svr"
                                       << "(missing)";
        // This file starts with a UTF-8 byte order mark and uses bare LF line ends; the first
        // section must still be recognised.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[Web]\nContactUrl=https://a.example/?x=1&y=2\n")
                                         << "Web"
                                         << "ContactUrl"
                                         << "https://a.example/?x=1&y=2";
    }
    void valuesAsWritten()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeFile(file);
        QCOMPARE(GetSetting(Platform::SettingsApp, section, key, "(missing)"), expected);
    }

    void missingFileGivesDefaults()
    {
        // none.ini is never written into the directory, so no file exists and every lookup falls
        // back to its default.
        qputenv("KARSODEL_SETTINGS", dir.filePath(QStringLiteral("none.ini")).toUtf8());
        QCOMPARE(GetSetting(Platform::SettingsApp, "DBConfig", "Edition", "2000"), QStringLiteral("2000"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"

// The attachment records' captions, totals and key rule, the picture
// reduction, the stored files and the viewing copies.

#include "TestSupport.h"
#include "attachments/AttachmentFiles.h"
#include "attachments/AttachmentRecords.h"
#include "platform/db/Db.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Attachments;

class TestAttachmentRules : public QObject {
    Q_OBJECT

private slots:
    // Each caption is built when its row is added, so the test slot only compares. Parts are
    // separated by two spaces, and the activation caption puts the new-record prompt above a zero
    // line with a CR LF.
    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("record") << recordCaption(2, 3, QStringLiteral("5"))
                                << QStringLiteral("第 2 份  共 3 份  票据张数合计：5");
        QTest::newRow("none at activation")
            << noRecordAtActivationCaption()
            << QStringLiteral("您可以输入新的附件内容\r\n第 0 份  共 0 份  票据张数合计：0");
        QTest::newRow("none paging back")
            << noRecordPagingBackCaption() << QStringLiteral("第 0 份  共 0 份  票据张数合计：0");
        QTest::newRow("new record") << newRecordCaption() << QStringLiteral("您可以输入新的附件内容");
    }
    void captions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        QCOMPARE(caption, expected);
    }

    // The mixed list sums 2 + 0 + 1.5 to "3.5", written with no trailing zeros.
    void billTotals()
    {
        // The stored counts: a Null one reads 0; one that is no number
        // leaves the total without a figure, never its leading digits.
        QCOMPARE(billTotalOf({Money::fromInt(2), StoredMoney(), Money::parse("1.5").value()}), QStringLiteral("3.5"));
        // An empty list still gives the figure "0", not an empty text.
        QCOMPARE(billTotalOf({}), QStringLiteral("0"));
        QCOMPARE(billTotalOf({Money::fromInt(3), StoredMoney::unreadable(QStringLiteral(" 1 2abc"))}),
                 QStringLiteral("数量无法识别"));
        // A count too large to hold gets its own message, distinct from an unreadable one.
        QCOMPARE(billTotalOf({Money::fromInt(3), StoredMoney::outOfRange(QStringLiteral("9000000000000000"))}),
                 QStringLiteral("数量超出范围"));
        // A box holds digits and a point: "." alone reads 0, a stored text
        // shown in it nothing.
        QCOMPARE(typedNumber(QStringLiteral("12.5")), std::optional<Money>(Money::parse("12.5").value()));
        QCOMPARE(typedNumber(QStringLiteral(".")), std::optional<Money>(Money()));
        // One stray comma or letter makes the whole text no number, so the result is the empty
        // optional, not 12.
        QCOMPARE(typedNumber(QStringLiteral("12,3a")), std::optional<Money>());
        // A typed number is shown with two decimals; a text that is no number comes back
        // unchanged.
        QCOMPARE(formatAmountBox(QStringLiteral("12.5")), QStringLiteral("12.50"));
        QCOMPARE(formatAmountBox(QStringLiteral("12a")), QStringLiteral("12a"));
        // A stored text shown in the box is no typed number.
        QCOMPARE(formatAmountBox(QStringLiteral("\u30005")), QStringLiteral("\u30005"));
        QCOMPARE(formatAmountBox(QStringLiteral("X'3132'")), QStringLiteral("X'3132'"));
        // A null text stays null rather than becoming "0.00".
        QCOMPARE(formatAmountBox(QString()), QString());
    }

    // A box holding only blanks stores the empty text, an empty box Null,
    // in each text column a save writes.
    void blanksStoreTheEmptyText_data()
    {
        QTest::addColumn<QString>("column");
        for (const char* column : {"附件类型", "票据编号", "签报号", "合同编号", "备注"})
            QTest::newRow(column) << QString::fromUtf8(column);
    }
    void blanksStoreTheEmptyText()
    {
        QFETCH(QString, column);
        TestSupport::Fixture f;
        // Builds a record that differs only in the one column under test; every other box is left
        // as RecordInput starts it, with the same amount each time.
        auto input = [&column](const QString& text) {
            RecordInput in;
            in.amount = Money::parse("12.50").value();
            // The boxes and the column names are in the same order, so the index of the column
            // picks its field.
            QString* boxes[] = {&in.type, &in.billNo, &in.docNo, &in.contract, &in.remark};
            const QStringList columns = {"附件类型", "票据编号", "签报号", "合同编号", "备注"};
            *boxes[columns.indexOf(column)] = text;
            return in;
        };
        const qint64 blanks = insertRecord(7, input(QStringLiteral("   ")), QStringLiteral("E001"));
        const qint64 empty = insertRecord(7, input(QString()), QStringLiteral("E001"));
        // Inserted with text and then updated to one blank, so the update path is checked as well
        // as the insert path.
        const qint64 updated = insertRecord(7, input(QStringLiteral("x")), QStringLiteral("E001"));
        QVERIFY(updateRecord(updated, input(QStringLiteral(" ")), QStringLiteral("E001")));
        // Two flags per row, IS NULL and = '', tell Null, empty text and other text apart.
        const QString stored = QStringLiteral("SELECT %1 IS NULL, %1 = '' FROM 报销附件 WHERE ID = ?").arg(column);
        auto state = [&stored](qint64 id) {
            return Db::readOneRow(
                       stored, {id},
                       [](const Db::Query& q) {
                           // Null is tested first, because for a Null column the comparison with
                           // '' is not true either.
                           return QString::fromUtf8(q.value(0).toInt() ? "Null" : q.value(1).toInt() ? "''" : "text");
                       })
                .value_or(QString());
        };
        QCOMPARE(state(blanks), QStringLiteral("''"));
        QCOMPARE(state(updated), QStringLiteral("''"));
        QCOMPARE(state(empty), QStringLiteral("Null"));
    }

    // Box 0 is the amount, 1 the count, 2 the bill number and 5 the remark. A refused key still
    // asks to move on, and Enter is both accepted and moves on.
    void keyRule_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("moveOn");
        QTest::newRow("digit in amount") << 0 << "7"
                                         << "1" << true << false;
        QTest::newRow("first point") << 0 << "."
                                     << "12" << true << false;
        QTest::newRow("second point") << 0 << "."
                                      << "1.2" << false << true;
        QTest::newRow("letter in count") << 1 << "a"
                                         << "" << false << true;
        QTest::newRow("backspace") << 1 << "\b"
                                   << "3" << true << false;
        QTest::newRow("enter in amount") << 0 << "\r"
                                         << "3" << true << true;
        QTest::newRow("letter in bill number") << 2 << "a"
                                               << "" << true << false;
        QTest::newRow("enter in remark") << 5 << "\r"
                                         << "x" << true << true;
    }
    void keyRule()
    {
        QFETCH(int, box);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // Only the first character of the key text is passed; "\b" and "\r" are single characters.
        const KeyOutcome out = Attachments::keyRule(box, key.at(0), text);
        QTEST(out.accept, "accept");
        QTEST(out.moveOn, "moveOn");
    }

    // What a paste leaves: digits and the first point; the cursor moves
    // with the characters kept before it.
    void typable_data()
    {
        // Worked row: "￥1,234.50元" has 10 characters and the cursor sits at the end. Keeping the
        // digits and the point leaves "1234.50", so the cursor becomes 7. In "1a2b3" the cursor at
        // 3 has "1a2" before it, which keeps "12", so it moves to 2.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("keptCursor");
        QTest::newRow("clean") << "12.5" << 4 << "12.5" << 4;
        QTest::newRow("currency and separators") << "￥1,234.50元" << 10 << "1234.50" << 7;
        QTest::newRow("second point dropped") << "1.2.3" << 5 << "1.23" << 4;
        QTest::newRow("cursor inside") << "1a2b3" << 3 << "123" << 2;
        QTest::newRow("minus and blanks") << " -7 " << 4 << "7" << 1;
        QTest::newRow("nothing typable") << "abc" << 3 << "" << 0;
    }
    void typable()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        // The cursor is passed by pointer and is moved in place to count only the kept characters
        // before it.
        QTEST(Attachments::typableText(text, &cursor), "kept");
        QTEST(cursor, "keptCursor");
    }

    void workPlans_data()
    {
        // A wide picture keeps 1024 as the fixed width, and its height is the rounded-up height
        // over the factor. For example, 2499x600 gives 2499/1024 = 2.44, rounded up to 3, and
        // (600+2)/3 = 200. 3000x2000 counts as wide but 2999x2000 as high, so the fixed side
        // switches to a height of 768.
        QTest::addColumn<QSize>("source");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<int>("factor");
        QTest::addColumn<QSize>("work");
        // Widths 2.44, 2.5 and 3.5 times the work picture's.
        QTest::newRow("2.44 wide") << QSize(2499, 600) << false << 3 << QSize(1024, 200);
        QTest::newRow("2.5 wide") << QSize(2560, 700) << false << 3 << QSize(1024, 234);
        QTest::newRow("3.5 wide") << QSize(3584, 900) << false << 4 << QSize(1024, 225);
        QTest::newRow("3000x2000 wide") << QSize(3000, 2000) << false << 3 << QSize(1024, 667);
        QTest::newRow("2999x2000 high") << QSize(2999, 2000) << false << 3 << QSize(1000, 768);
        // Pictures that already fit are copied at factor 1 with their size unchanged. 1100x760
        // pixels is the 16500x11400 twips of the row name at 15 twips a pixel.
        QTest::newRow("800x600 fits") << QSize(800, 600) << true << 1 << QSize(800, 600);
        QTest::newRow("16500x11400 twips fits") << QSize(1100, 760) << true << 1 << QSize(1100, 760);
    }
    void workPlans()
    {
        QFETCH(QSize, source);
        const ReductionPlan p = workPlan(source);
        QTEST(p.copy, "copy");
        QTEST(p.factor, "factor");
        QTEST(p.size, "work");
        // Nothing of the picture is cut.
        if (!p.copy) {
            // These are rounded-up divisions. For 2499x600 at factor 3: (2499+2)/3 = 833 ≤ 1024
            // and (600+2)/3 = 200 ≤ 200, so the last partial block still has a pixel.
            QVERIFY((source.width() + p.factor - 1) / p.factor <= p.size.width());
            QVERIFY((source.height() + p.factor - 1) / p.factor <= p.size.height());
        }
    }

    void iconPlans()
    {
        // 15360 x 7680 twips: 13.65 gives 14, the icon 7680 / 14 twips high.
        ReductionPlan p = iconPlan(QSize(1024, 512));
        QCOMPARE(p.factor, 14);
        QCOMPARE(p.size, QSize(75, 37));
        p = iconPlan(QSize(3, 2));
        // A 3x2 picture is small enough to need no reduction.
        QCOMPARE(p.factor, 1);
        // Not wide: 9000 / 845 twips = 10.65 gives 11.
        p = iconPlan(QSize(800, 600));
        QCOMPARE(p.factor, 11);
        QCOMPARE(p.size, QSize(73, 56));
    }

    void reduceExactPixels()
    {
        QImage src(5, 5, QImage::Format_RGB32);
        // Red, green and blue depend on x and y in different ways, 40x+y, 40y and 7x, so each
        // averaged channel shows which source pixels were sampled.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                src.setPixel(x, y, qRgb(40 * x + y, 40 * y, 7 * x));
        // Factor 2 into 4x3: each output pixel averages the source pixels on its 2x2 block's
        // diagonal that lie inside the 5x5 picture. For example, (0,0) and (41,40,7) average to
        // (20.5, 20, 3.5), which gives (20, 20, 4).
        const QImage out = reduce(src, 2, QSize(4, 3));
        QCOMPARE(out.size(), QSize(4, 3));
        // Diagonal (0,0),(1,1): halves go to the even neighbour.
        QCOMPARE(out.pixel(0, 0), qRgb(20, 20, 4));
        // (2,2),(3,3).
        QCOMPARE(out.pixel(1, 1), qRgb(102, 100, 18));
        // The edge block has one sample inside the picture.
        QCOMPARE(out.pixel(2, 0), qRgb(160, 0, 28));
        // The block at (2,2) covers (4,4) and (5,5); only (4,4), colour (164,160,28), is inside
        // the picture.
        QCOMPARE(out.pixel(2, 2), qRgb(164, 160, 28));
        // No block reaches column 3: white.
        QCOMPARE(out.pixel(3, 1), qRgb(255, 255, 255));
    }

    void preparedPictureDecodes()
    {
        QImage src(3000, 2000, QImage::Format_RGB32);
        src.fill(qRgb(200, 30, 30));
        const PreparedPicture p = preparePicture(src);
        QImage work = QImage::fromData(p.work);
        QImage icon = QImage::fromData(p.icon);
        // The work picture has the same 1024x667 size that workPlans gives for 3000x2000.
        QCOMPARE(work.size(), QSize(1024, 667));
        QCOMPARE(icon.size(), p.iconSize);
        // The tolerance of 8 allows for JPEG loss in the flat red fill; the two leading bytes
        // checked next are the JPEG start marker.
        QVERIFY(qAbs(qRed(work.pixel(500, 300)) - 200) < 8);
        QVERIFY(p.work.startsWith("\xFF\xD8"));
    }

    void suffixes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suffix");
        // Only a dot in the last path part counts, with either separator. The suffix keeps its
        // case, and the last dot wins.
        QTest::newRow("xlsx") << "/home/u/报价.Xlsx"
                              << "Xlsx";
        QTest::newRow("folder dot") << "D:\\资料.备份\\报价"
                                    << "";
        QTest::newRow("folder dot unix") << "/tmp/资料.备份/报价"
                                         << "";
        QTest::newRow("two dots") << "/tmp/a.tar.PDF"
                                  << "PDF";
        QTest::newRow("no dot") << "报价"
                                << "";
    }
    void suffixes()
    {
        QFETCH(QString, path);
        QTEST(documentSuffix(path), "suffix");
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "合同.pdf"
                               << "合同.pdf";
        // Folder parts are dropped whatever the separator, a drive colon becomes an underscore,
        // and a name left as ".." or nothing gives the empty text.
        QTest::newRow("parent") << "../../x.pdf"
                                << "x.pdf";
        QTest::newRow("backslash") << "..\\..\\x.pdf"
                                   << "x.pdf";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "passwd";
        QTest::newRow("drive") << "C:x.doc"
                               << "C_x.doc";
        QTest::newRow("dots only") << ".."
                                   << "";
        QTest::newRow("folder only") << "a/"
                                     << "";
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QTEST(safeFileName(name), "safe");
    }

    void viewingCopies()
    {
        QTemporaryDir tmp;
        const QString folder = tmp.filePath(QStringLiteral("附件"));
        // Missing folder created; one name twice replaces.
        WriteResult w = writeViewingCopy(folder, QStringLiteral("a.pdf"), "first");
        QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
        // The second write under the same name replaces the first; the content and the single file
        // in the folder both show it.
        w = writeViewingCopy(folder, QStringLiteral("a.pdf"), "second");
        QVERIFY(w.error.isEmpty());
        QFile f(w.path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("second"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("a.pdf")});
        QCOMPARE(viewingCopyName(QStringLiteral("Xlsx")), QStringLiteral("附件.Xlsx"));
        // Only what follows the last separator is kept as the suffix; an empty suffix gives the
        // bare name with no dot.
        QCOMPARE(viewingCopyName(QStringLiteral("../../evil")), QStringLiteral("附件.evil"));
        QCOMPARE(viewingCopyName(QString()), QStringLiteral("附件"));

        // A folder that cannot be written says so.
        QFile blocker(tmp.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        w = writeViewingCopy(tmp.filePath(QStringLiteral("blocked")), QStringLiteral("a.pdf"), "x");
        QVERIFY(!w.error.isEmpty());
    }

    void storedFilesRoundTrip()
    {
        TestSupport::Fixture f;
        QImage src(800, 600, QImage::Format_RGB32);
        src.fill(qRgb(20, 120, 220));
        const PreparedPicture p = preparePicture(src);
        const qint64 pic = storeFile(7, p.work, p.icon, QStringLiteral("Jpg"));
        const qint64 doc = storeFile(7, "%PDF-1.4 x", QByteArray(), QStringLiteral("pdf"));
        // A file under record 8 checks that thumbnails are read for one record only.
        const qint64 other = storeFile(8, "x", QByteArray(), QStringLiteral("jpg"));
        QVERIFY(pic && doc && other);
        const QList<Thumbnail> t = readThumbnails(7);
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[0].id, pic);
        QCOMPARE(t[0].icon.size(), p.iconSize);
        // A document stored with an empty icon reads back with a null icon.
        QVERIFY(t[1].icon.isNull());
        QCOMPARE(readStoredFile(doc)->data, QByteArray("%PDF-1.4 x"));
        QCOMPARE(readStoredFile(pic)->data, p.work);
        QVERIFY(readThumbnails(8)[0].icon.isNull()); // "jpg" is a document
        // The icon column of a document row stays NULL in the table itself, not only when read
        // back.
        QVERIFY(Db::scalar(QStringLiteral("SELECT J图标 FROM 报销附件图片 WHERE ID = ?"), doc).isNull());
        deleteStoredFile(doc);
        // After the delete, the stored file no longer reads back.
        QVERIFY(!readStoredFile(doc));
    }
};

// Runs each private slot in turn, feeding each test slot once for every row its _data slot adds.
QTEST_MAIN(TestAttachmentRules)
#include "tst_attachment_rules.moc"

// Adding a picture to an attachment record and refreshing a record's
// thumbnails.
//
// BM_AddPicture decodes a 12-megapixel JPEG, reduces it to its work picture
// and icon, encodes both and stores the row; its x_raw is its time over the
// bare parts no addition can skip (decoding the same JPEG, encoding one
// 1024 x 768 picture and one insert), each run paired with one of those
// (goal: at most 1.5). BM_RefreshThumbnails fills the screen's strip with 20
// stored pictures; its x_raw is over reopening the connection, as the
// refresh does first, running the same query and decoding the 20 icons,
// each refresh paired with one such run (goal: at most 1.5).

#include "BenchPair.h"
#include "attachments/AttachmentFiles.h"
#include "attachments/AttachmentScreen.h"
#include "platform/db/Db.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Connection.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

void openDatabase()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QFile file(folder().filePath(QStringLiteral("bench.db")));
    file.open(QIODevice::WriteOnly);
    file.close();
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = folder().filePath(QStringLiteral("bench.db"));
    c->Open();
    Db::setShared(c);
    Db::execute(
        QStringLiteral("CREATE TABLE 报销附件图片 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 附件ID INTEGER NOT NULL, "
                       "J图片 BLOB, J图标 BLOB, 后缀 TEXT)"));
    Db::execute(QStringLiteral("CREATE INDEX ix_附件ID ON 报销附件图片 (附件ID)"));
    Db::execute(
        QStringLiteral("CREATE TABLE 报销附件 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 报销单明细ID INTEGER, "
                       "附件类型 TEXT, 项目 TEXT, 品名 TEXT, 型号 TEXT, 签报号 TEXT, 数量 NUMERIC, 单价 NUMERIC, "
                       "金额 NUMERIC, 附件数量 NUMERIC, 票据编号 TEXT, 合同编号 TEXT, 备注 TEXT, 出票单位 TEXT, "
                       "采购单编号 TEXT, 采购清单ID INTEGER, CzyDH TEXT, updatedate TEXT)"));
}

QByteArray jpeg(const QImage& img)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    return bytes;
}

// A 4000 x 3000 photograph-like picture as JPEG bytes.
const QByteArray& bigJpeg()
{
    static const QByteArray bytes = [] {
        QImage img(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qRgb((x * 255) / 4000, (y * 255) / 3000, ((x ^ y) >> 3) & 0xFF);
        }
        return jpeg(img);
    }();
    return bytes;
}

void BM_AddPicture(benchmark::State& state)
{
    openDatabase();
    const QByteArray& source = bigJpeg();
    // A 1024 x 768 picture of the same content: JPEG encoding time follows
    // the detail of the picture.
    const QImage small = QImage::fromData(source).copy(0, 0, 1024, 768);
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(
            [&] {
                const QImage again = QImage::fromData(source);
                const QByteArray encoded = jpeg(small);
                Attachments::storeFile(2, encoded, QByteArray(), QStringLiteral("Jpg"));
                benchmark::DoNotOptimize(again.width());
            },
            [&] {
                const QImage decoded = QImage::fromData(source);
                const Attachments::PreparedPicture p = Attachments::preparePicture(decoded);
                Attachments::storeFile(1, p.work, p.icon, QStringLiteral("Jpg"));
            });
    pair.report("x_raw");
}

void BM_RefreshThumbnails(benchmark::State& state)
{
    openDatabase();
    QImage img(1024, 768, QImage::Format_RGB32);
    img.fill(qRgb(30, 160, 90));
    const Attachments::PreparedPicture p = Attachments::preparePicture(img);
    Db::execute(QStringLiteral("DELETE FROM 报销附件图片 WHERE 附件ID = 3"));
    for (int i = 0; i < 20; ++i)
        Attachments::storeFile(3, p.work, p.icon, QStringLiteral("Jpg"));
    auto* s = Screens::load<frm报销单附件>();
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(
            [] {
                Connection::Reconnect();
                auto icons = Db::readRows(
                    QStringLiteral("SELECT ID, 后缀, J图标 FROM 报销附件图片 WHERE 附件ID = ? ORDER BY ID"), {3},
                    [](const Db::Query& q) { return QImage::fromData(q.value(2).toByteArray()); });
                benchmark::DoNotOptimize(icons.size());
            },
            [&] { s->发票图片刷新(3); });
    if (s->MSFlexGrid3->Cols() != 20)
        state.SkipWithError("the strip does not hold 20 thumbnails");
    pair.report("x_raw");
    Screens::unload(s, false);
}

} // namespace

BENCHMARK(BM_AddPicture)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshThumbnails)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPair::goal("BM_AddPicture", "x_raw", "picture added to an attachment record", 1.5);
    BenchPair::goal("BM_RefreshThumbnails", "x_raw", "20 thumbnails refreshed", 1.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Close the database before the driver layer goes away.
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}

// A program that ends with the shared connection still open: it must close
// cleanly (the sanitizers report any use after the driver layer is gone).

#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = QStringLiteral("file:%1?mode=rwc").arg(dir.filePath(QStringLiteral("exit.db")));
    c->Open();
    Db::Query(*c, QStringLiteral("CREATE TABLE t (v TEXT)")).exec();
    Db::setShared(c);
    return c->isOpen() ? 0 : 1;
}

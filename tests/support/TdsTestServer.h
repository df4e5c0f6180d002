#pragma once
// The suite's TDS test server (tds_test_server.py) for a test: started on a
// free port of 127.0.0.1, stopped with the object. The driver stack the
// client uses for the server is set up for this process once: unixODBC finds
// the FreeTDS driver under the name "FreeTDS" (and no other driver from then
// on), and FreeTDS reads no configuration of the machine.

#include "platform/db/Db.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

class TdsTestServer {
public:
    // `options`: the server's command-line options (--language, --held,
    // --silent-after-login).
    explicit TdsTestServer(const QStringList& options = {});
    ~TdsTestServer();
    TdsTestServer(const TdsTestServer&) = delete;
    TdsTestServer& operator=(const TdsTestServer&) = delete;

    QString port() const { return port_; }
    // The server as the client's settings reach it: FreeTDS at TDS 7.1 (the
    // 2000 edition) or the version given ("7.3", the 2008 edition), the
    // database "firm".
    Db::Target target(const QString& tdsVersion = QStringLiteral("7.1")) const;
    // The requests the server recorded, in order; of one kind (prelogin,
    // login, batch, rpc, attention) when given.
    QList<QJsonObject> requests(const QString& kind = QString()) const;
    // The statement texts of the recorded batches and RPCs.
    QStringList batchTexts() const;
    QStringList rpcTexts() const;

    // The next COMMIT is answered and its connection then closed.
    void closeAfterNextCommit();
    // The next request whose statement holds `text` gets no answer, nor
    // does anything after it on that connection.
    void silence(const QString& text);
    // The connection of the next COMMIT closes before the COMMIT is
    // answered, the work committed (`committed`) or undone.
    void closeUnderNextCommit(bool committed);
    // The next result of a statement holding `text` (its words one blank
    // apart) breaks after `rows` rows: `how` is an error number sent after
    // them (1222, 1205, which undoes the transaction, or 245), "drop" (the
    // connection closes) or "silent" (nothing more is answered).
    void breakResult(const QString& text, int rows, const QString& how);

private:
    void tell(const QString& command);
    QTemporaryDir dir_;
    QProcess process_;
    QString port_;
};

} // namespace TestSupport

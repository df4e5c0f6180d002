/*
 * Runs the suite's Python TDS server as a child process and talks to it over its standard streams.
 * The constructor prepares the ODBC and FreeTDS configuration once per process, then starts the
 * script with a record file in the object's temporary folder and reads the port from the first
 * line the server prints. Each command is one line on stdin and waits for one reply line.
 * requests() reads the record file again on every call, so it sees everything recorded so far. The
 * destructor closes stdin and kills the server if it has not ended within five seconds.
 */
#include "TdsTestServer.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <stdexcept>

namespace TestSupport {

namespace {

QString freeTdsDriver()
{
    // The usual distribution folders are tried first, in this order.
    for (const QString& folder : {QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc"), QStringLiteral("/usr/lib/odbc"),
                                  QStringLiteral("/usr/lib64/odbc")}) {
        const QString path = QDir(folder).filePath(QStringLiteral("libtdsodbc.so"));
        if (QFile::exists(path))
            return path;
    }
    // After that, any subfolder of /usr/lib holding odbc/libtdsodbc.so is accepted, such as a
    // multiarch folder.
    for (const QFileInfo& lib : QDir(QStringLiteral("/usr/lib")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = QDir(lib.filePath()).filePath(QStringLiteral("odbc/libtdsodbc.so"));
        if (QFile::exists(path))
            return path;
    }
    throw std::runtime_error("the FreeTDS ODBC driver (tdsodbc) is not installed");
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    // A short write counts as a failure, as a failed open does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

// The driver's registration and FreeTDS's configuration, for this process.
void setUpDriverStack()
{
    // The static folder lasts until the process exits, so the files stay in place while the driver
    // manager reads them. If the driver is missing, done stays false and the next server tries
    // again.
    static QTemporaryDir dir;
    static bool done = false;
    if (done)
        return;
    writeFile(dir.filePath(QStringLiteral("odbcinst.ini")),
              "[FreeTDS]\nDescription=FreeTDS\nDriver=" + freeTdsDriver().toUtf8() + "\n");
    writeFile(dir.filePath(QStringLiteral("odbc.ini")), "");
    writeFile(dir.filePath(QStringLiteral("freetds.conf")), "[global]\n");
    // unixODBC takes ODBCSYSINI as the folder that holds odbcinst.ini, and ODBCINI as the user DSN
    // file itself.
    qputenv("ODBCSYSINI", dir.path().toUtf8());
    qputenv("ODBCINI", dir.filePath(QStringLiteral("odbc.ini")).toUtf8());
    qputenv("FREETDSCONF", dir.filePath(QStringLiteral("freetds.conf")).toUtf8());
    done = true;
}

} // namespace

TdsTestServer::TdsTestServer(const QStringList& options)
{
    setUpDriverStack();
    const QString python = qEnvironmentVariable("KARSODEL_PYTHON3", QStringLiteral("/usr/bin/python3"));
    // The server's stderr goes straight to the test's output, and only stdout carries the port and
    // the command replies.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(python, QStringList{sourceFile(QStringLiteral("tests/support/tds_test_server.py")),
                                       QStringLiteral("--record"), dir_.filePath(QStringLiteral("requests.jsonl"))} +
                               options);
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("the TDS test server did not start");
    // Data may arrive in pieces, so the loop waits until a whole line is there.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(10000))
            throw std::runtime_error("the TDS test server gave no port");
    }
    // The port is kept as text and put into the connection string as it stands.
    port_ = QString::fromLatin1(process_.readLine()).trimmed();
}

TdsTestServer::~TdsTestServer()
{
    // The server ends when its input closes.
    process_.closeWriteChannel();
    // If the server ignores the closed input, it is killed and then given another five seconds to
    // exit.
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

Db::Target TdsTestServer::target(const QString& tdsVersion) const
{
    Db::Target t;
    t.kind = Db::Target::Odbc;
    // With the port "50123" and the version "7.3", the string reads
    // "...Port=50123;TDS_Version=7.3;DATABASE=firm;...".
    t.odbcConnection =
        QStringLiteral("DRIVER={FreeTDS};SERVER=127.0.0.1;Port=%1;TDS_Version=%2;DATABASE=firm;UID=sa;PWD=pw;")
            .arg(port_, tdsVersion);
    return t;
}

QList<QJsonObject> TdsTestServer::requests(const QString& kind) const
{
    QList<QJsonObject> out;
    QFile f(dir_.filePath(QStringLiteral("requests.jsonl")));
    // Before the server has recorded anything the file may not exist, which gives an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // Splitting leaves an empty last piece, and a line still being written does not parse. Both
    // become empty objects and are skipped below.
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (!o.isEmpty() && (kind.isEmpty() || o.value(QStringLiteral("kind")).toString() == kind))
            out << o;
    }
    return out;
}

QStringList TdsTestServer::batchTexts() const
{
    QStringList out;
    for (const QJsonObject& o : requests(QStringLiteral("batch")))
        out << o.value(QStringLiteral("text")).toString();
    return out;
}

void TdsTestServer::tell(const QString& command)
{
    process_.write(command.toUtf8() + '\n');
    process_.waitForBytesWritten(5000);
    // Waiting for the reply means the command is in force before the test goes on. The reply's
    // text is discarded.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(10000))
            throw std::runtime_error("the TDS test server did not take a command");
    }
    process_.readLine();
}

void TdsTestServer::closeAfterNextCommit()
{
    tell(QStringLiteral("close-after-commit"));
}

void TdsTestServer::silence(const QString& text)
{
    tell(QStringLiteral("silent ") + text);
}

void TdsTestServer::closeUnderNextCommit(bool committed)
{
    tell(QStringLiteral("close-under-commit ") + (committed ? QStringLiteral("kept") : QStringLiteral("undone")));
}

void TdsTestServer::breakResult(const QString& text, int rows, const QString& how)
{
    // The text goes last so that its blanks reach the server unchanged. For example,
    // breakResult("SELECT x", 3, "drop") sends "break 3 drop SELECT x".
    tell(QStringLiteral("break %1 %2 %3").arg(rows).arg(how, text));
}

QStringList TdsTestServer::rpcTexts() const
{
    QStringList out;
    for (const QJsonObject& o : requests(QStringLiteral("rpc")))
        out << o.value(QStringLiteral("text")).toString();
    return out;
}

} // namespace TestSupport

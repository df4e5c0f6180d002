#pragma once
// Test fixtures: a fresh database file from db/schema.sql (and optionally
// db/demo.sql) made the shared connection, a settings file pointing at it,
// a temporary program folder, scripted dialogs and a recorded program end.

#include "platform/db/Db.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace TestSupport {

// A file of the source tree.
QString sourceFile(const QString& relative);
QString readSourceFile(const QString& relative);

class Fixture {
public:
    enum Data { SchemaOnly, Demo };
    explicit Fixture(Data data = SchemaOnly);
    ~Fixture();

    QString dir() const { return tmp_.path(); }
    QString dbPath() const { return dbPath_; }
    QString settingsPath() const { return settingsPath_; }

    // Replaces the settings file's values (section/key -> value). The
    // database settings point at the fixture's file unless given.
    void writeSettings(const QMap<QString, QString>& values);
    // Opens the fixture's file as the shared connection.
    void connectShared();
    // Runs a script on the fixture's database.
    void exec(const QString& sql);

    // Times the program was ended since the fixture started.
    int ended() const;

private:
    QTemporaryDir tmp_;
    QString dbPath_;
    QString settingsPath_;
};

// The most values any IN list of the recorded statements held.
int largestInList(const Db::ValueRecorder& recorded);

} // namespace TestSupport

#pragma once
// Test fixtures: a fresh database file from db/schema.sql (and optionally
// db/demo.sql) made the shared connection, a settings file pointing at it,
// a temporary program folder, scripted dialogs and a recorded program end.

#include "platform/db/Db.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QComboBox;
class QPushButton;

namespace TestSupport {

// Presses a button as the user does; the test fails (and nothing is
// pressed) when the button cannot be pressed. `Check` says what must hold:
// enabled, or enabled and shown (a screen that is itself shown). `By` says
// how: a mouse click on the button, or its click() (for a button of no
// size or off its parent's area).
enum class Check { Enabled, EnabledAndVisible };
enum class By { Mouse, Click };
void click(QPushButton* button, Check check = Check::Enabled, By by = By::Mouse);
// Chooses the first item that starts with `textStart` as the user does: it
// becomes current and the box reports it activated. The test fails when
// there is none.
void chooseCombo(QComboBox* combo, const QString& textStart);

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

} // namespace TestSupport

#pragma once
// What the screen tests share: rows read back as text, the demo database
// around each case, list texts and screenshots.

#include "TestSupport.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QListWidget;
class QMdiSubWindow;
class QWidget;

namespace TestSupport {

// Every row of the query as "col|col|..." lines, Null as "NULL".
QStringList column(const QString& sql);

QStringList listTexts(QListWidget* list);

// With KARSODEL_SCREENSHOTS naming a folder, saves the widget there as
// "<name>.png".
void saveShot(QWidget* w, const QString& name);

// Clicks the close box in the title bar of a screen's frame in the main
// window, as the user does.
void clickCloseBox(QMdiSubWindow* frame);

// Base of the screen tests: the fonts, the client's locale and icon, and the
// area's menu commands once; a fresh demo database and no shown messages
// before each case; after it every screen unloaded and no queued answer left
// over.
class ScreenTestCase : public QObject {
    Q_OBJECT

public:
    explicit ScreenTestCase(std::function<void()> registerCommands) : registerCommands_(std::move(registerCommands)) {}

protected:
    std::unique_ptr<TestSupport::Fixture> f;

private slots:
    void initTestCase();
    void init();
    void cleanup();

private:
    std::function<void()> registerCommands_;
};

} // namespace TestSupport

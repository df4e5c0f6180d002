#include "ScreenTestCase.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Screens.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QListWidget>
#include <QtTest>

namespace TestSupport {

QStringList column(const QString& sql)
{
    Db::Query q(sql);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("NULL") : q.text(i));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList listTexts(QListWidget* list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

void saveShot(QWidget* w, const QString& name)
{
    QString dir = qEnvironmentVariable("KARSODEL_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QVERIFY(w->grab().save(QDir(dir).filePath(name + ".png")));
}

void ScreenTestCase::initTestCase()
{
    Platform::installFonts();
    // The screens run as in the client: Chinese locale, the client's icon.
    Platform::setUpApplication();
    if (registerCommands_)
        registerCommands_();
}

void ScreenTestCase::init()
{
    f = std::make_unique<TestSupport::Fixture>(TestSupport::Fixture::Demo);
    Dialogs::clearShown();
}

void ScreenTestCase::cleanup()
{
    for (Screens::Screen* s : Screens::loaded())
        Screens::unload(s, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(Dialogs::pendingAnswers(), 0);
    f.reset();
}

} // namespace TestSupport

// The finance client: starts at the sign-in screen.

#include "app/Areas.h"
#include "platform/App.h"
#include "platform/DialogBoxes.h"
#include "platform/Fonts.h"
#include "platform/Settings.h"
#include "platform/Style.h"
#include "platform/db/Db.h"
#include "platform/draw/QtPrinter.h"
#include "platform/xlsx/Workbook.h"
#include "shell/Connection.h"
#include "shell/LoginScreen.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(Platform::SettingsApp);
    // Workbooks that a killed client was assembling, and its prints' part files.
    Xlsx::removeLeftoverWork();
    Draw::QtPrinter::removeLeftoverParts();
    Platform::installFonts();
    Platform::installStyle();
    Platform::setUpApplication();
    Dialogs::useScreenBoxes();
    // What the menu commands open.
    App::registerAreaCommands();

    // The launcher passes its ten fields; arguments split by the shell are
    // joined back with single blanks.
    frmLogin::StartupCommandLine = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    // However the client ends, the embedded file keeps the optimizer's
    // statistics for the next session.
    Platform::setEndingWork(Connection::endSession);
    frmLogin::StartUp();
    int rc = app.exec();
    Platform::runEndingWork();
    // Close the database before the driver layer goes away.
    Db::setShared(nullptr);
    return rc;
}

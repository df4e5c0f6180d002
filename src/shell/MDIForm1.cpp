/*
 * Builds the main MDI frame, gives its area to Screens, and on load unloads any loaded sign-in
 * screen; showMainWindow loads the frame, maximises it and activates it.
 */
#include "shell/MDIForm1.h"

#include "shell/MainWindow.h"
#include "shell/frmLogin.h"

#include <QMdiArea>

MDIForm1::MDIForm1()
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("财务处理"));
    mdiArea = new QMdiArea(this);
    setCentralWidget(mdiArea);
    Screens::setMdiArea(mdiArea);
    resize(1024, 700);
}

void MDIForm1::Form_Load()
{
    // Unloads the sign-in screen only if one is already loaded; otherwise nothing happens.
    if (frmLogin* login = Screens::existing<frmLogin>())
        Screens::unload(login, false);
}

namespace Shell {

void showMainWindow()
{
    MDIForm1* main = Screens::load<MDIForm1>();
    main->showMaximized();
    Screens::activate(main);
}

} // namespace Shell

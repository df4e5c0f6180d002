#pragma once
// The main window: an MDI frame whose menu commands open every screen.

#include "platform/Screens.h"

#include <QMainWindow>

class QMdiArea;

class MDIForm1 : public QMainWindow, public Screens::Screen {
public:
    MDIForm1();
    void Form_Load() override;

    QMdiArea* mdiArea;
};

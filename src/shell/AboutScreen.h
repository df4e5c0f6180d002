#pragma once
// The About box.

#include "platform/Screens.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QFrame;

class frmAbout : public QDialog, public Screens::Screen {
public:
    frmAbout();

    QLabel* Picture1;        // the banner picture
    QLabel* Label7;          // 财务处理系统 and the version
    QFrame* Line1[2];        // the etched rule
    QPushButton* cmdOK;      // 确定
    QPushButton* cmdSysInfo; // 系统信息

    void Form_Load() override;
    // Starts the system information tool, or says it is not available
    // (there is no registry to find it in here).
    void StartSysInfo();
    // Registry look-up: no registry exists on this desktop, so nothing is
    // ever read.
    static bool GetKeyValue(quint32 KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

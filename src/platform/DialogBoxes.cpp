/*
 * Shows the dialog layer's boxes as modal Qt dialogs: a message box built from a table of button
 * sets, an input box, and the file, font and printer dialogs. A box goes under the caller's
 * window, or under Screens::dialogOwner when the caller gives none; message and input boxes always
 * use Screens::dialogOwner. useScreenBoxes records the class names of these windows and hands the
 * six functions to Dialogs::setBoxes. From then on, the unscripted calls in Dialogs.cpp reach
 * them. Each box keeps a Platform::Hourglass::suspend alive while it is open.
 */
#include "platform/DialogBoxes.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/FontDialog.h"
#include "platform/Screens.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <vector>

namespace {

// The caller's window, or the one a box opened now belongs to.
QWidget* ownerOr(QWidget* parent)
{
    return parent ? parent : Screens::dialogOwner();
}

// Returns the vb constant of the button clicked; the bit fields of `buttons` choose the button
// set, the icon and the default button.
int messageBox(const QString& prompt, int buttons, const QString& t)
{
    QMessageBox box(Screens::dialogOwner());
    box.setWindowTitle(t);
    box.setText(prompt);
    // The icon values 16, 32, 48 and 64 all lie within 0x70, so for vbYesNo + vbQuestion = 36, 36
    // & 0x70 = 32 gives the question icon.
    switch (buttons & 0x70) {
    case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    struct B {
        int result;
        const char* text;
        QMessageBox::ButtonRole role;
    };
    // One row for each button kind, 0 (vbOKOnly) to 5 (vbRetryCancel), with the buttons in the
    // order they appear; `result` is what the box returns for that button.
    static const std::vector<B> sets[6] = {
        {{vbOK, "确定", QMessageBox::AcceptRole}},
        {{vbOK, "确定", QMessageBox::AcceptRole}, {vbCancel, "取消", QMessageBox::RejectRole}},
        {{vbAbort, "中止", QMessageBox::RejectRole},
         {vbRetry, "重试", QMessageBox::AcceptRole},
         {vbIgnore, "忽略", QMessageBox::AcceptRole}},
        {{vbYes, "是(&Y)", QMessageBox::YesRole},
         {vbNo, "否(&N)", QMessageBox::NoRole},
         {vbCancel, "取消", QMessageBox::RejectRole}},
        {{vbYes, "是(&Y)", QMessageBox::YesRole}, {vbNo, "否(&N)", QMessageBox::NoRole}},
        {{vbRetry, "重试", QMessageBox::AcceptRole}, {vbCancel, "取消", QMessageBox::RejectRole}},
    };
    int kind = buttons & 7;
    // Kinds 6 and 7 name no set and get the OK-only one.
    const auto& set = sets[kind < 6 ? kind : 0];
    std::vector<QPushButton*> pushed;
    for (const B& b : set)
        pushed.push_back(box.addButton(QString::fromUtf8(b.text), b.role));
    // vbDefaultButton3 wins over vbDefaultButton2: vbYesNoCancel + vbDefaultButton2 = 259 gives
    // index 1, the No button; an index past the set leaves Qt's own default.
    size_t def = (buttons & vbDefaultButton3) ? 2 : (buttons & vbDefaultButton2) ? 1 : 0;
    if (def < pushed.size())
        box.setDefaultButton(pushed[def]);
    // Esc: the cancel button where there is one, otherwise the only button.
    for (size_t i = 0; i < set.size(); ++i)
        if (set[i].result == vbCancel || set.size() == 1)
            box.setEscapeButton(pushed[i]);
    Platform::Hourglass::suspend pause;
    Screens::recordWindowClass(Screens::classNameOf(&box));
    box.exec();
    for (size_t i = 0; i < pushed.size(); ++i)
        if (box.clickedButton() == pushed[i])
            return set[i].result;
    // The box closed with no button of the set clicked: Yes/No answers No, OK-only answers OK, any
    // other set answers Cancel.
    return (kind == vbYesNo) ? vbNo : (kind == vbOKOnly ? vbOK : vbCancel);
}

QString inputBox(const QString& prompt, const QString& t, const QString& defaultText)
{
    bool ok = false;
    Platform::Hourglass::suspend pause;
    QString r = QInputDialog::getText(Screens::dialogOwner(), t, prompt, QLineEdit::Normal, defaultText, &ok);
    // `ok` is false when cancelled, so a cancelled box gives empty text even when `defaultText`
    // was filled in.
    return ok ? r : QString();
}

QString openFileBox(QWidget* parent, const QString& title, const QString& filter, const QString& initialPath)
{
    Platform::Hourglass::suspend pause;
    return QFileDialog::getOpenFileName(ownerOr(parent), title, initialPath, filter);
}

QString saveFileBox(QWidget* parent, const QString& title, const QString& filter, const QString& initialPath,
                    bool confirmOverwrite)
{
    Platform::Hourglass::suspend pause;
    // Without confirmation Qt is told not to ask before an existing file is chosen.
    return QFileDialog::getSaveFileName(ownerOr(parent), title, initialPath, filter, nullptr,
                                        confirmOverwrite ? QFileDialog::Options()
                                                         : QFileDialog::Options(QFileDialog::DontConfirmOverwrite));
}

std::optional<QFont> fontBox(QWidget* parent, const QFont& initial)
{
    Platform::Hourglass::suspend pause;
    return Dialogs::showFontDialog(ownerOr(parent), initial);
}

bool printerBox(QWidget* parent, QPrinter& printer)
{
    // The dialog writes the settings chosen straight into `printer`.
    QPrintDialog dlg(&printer, ownerOr(parent));
    Platform::Hourglass::suspend pause;
    Screens::recordWindowClass(Screens::classNameOf(&dlg));
    return dlg.exec() == QDialog::Accepted;
}

} // namespace

namespace Dialogs {

void useScreenBoxes()
{
    // The windows the boxes below show themselves.
    for (const char* name : {"QMessageBox", "QInputDialog", "QFileDialog", "QPrintDialog"})
        Screens::recordWindowClass(QString::fromLatin1(name));
    // The functions go in the field order of Dialogs::Boxes: message, input, openFile, saveFile,
    // font, printer.
    setBoxes({messageBox, inputBox, openFileBox, saveFileBox, fontBox, printerBox});
}

} // namespace Dialogs

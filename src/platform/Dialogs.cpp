#include "platform/Dialogs.h"

#include "platform/App.h"
#include "platform/FontDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <deque>

namespace {

struct ScriptState {
    bool on = false;
    std::deque<int> answers;
    std::deque<QString> texts;
    std::deque<QFont> fonts;
    std::deque<bool> printers;
    std::vector<Dialogs::Shown> shown;
};

ScriptState& state()
{
    static ScriptState s;
    return s;
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? Platform::appTitle() : title;
}

int defaultAnswer(int buttons)
{
    int kind = buttons & 7;
    int def = (buttons & vbDefaultButton3) ? 2 : (buttons & vbDefaultButton2) ? 1 : 0;
    static const int order[6][3] = {{vbOK, vbOK, vbOK},      {vbOK, vbCancel, vbCancel}, {vbAbort, vbRetry, vbIgnore},
                                    {vbYes, vbNo, vbCancel}, {vbYes, vbNo, vbNo},        {vbRetry, vbCancel, vbCancel}};
    return kind < 6 ? order[kind][def] : vbOK;
}

void record(const QString& kind, const QString& prompt, const QString& title, int buttons = 0,
            const QString& initialPath = QString())
{
    state().shown.push_back({kind, prompt, title, buttons, initialPath});
}

QString nextText()
{
    auto& s = state();
    if (s.texts.empty())
        return QString();
    QString t = s.texts.front();
    s.texts.pop_front();
    return t;
}

} // namespace

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    QString t = titleOr(title);
    auto& s = state();
    if (s.on) {
        record(QStringLiteral("MsgBox"), prompt, t, buttons);
        if (s.answers.empty())
            return defaultAnswer(buttons);
        int a = s.answers.front();
        s.answers.pop_front();
        return a;
    }

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(t);
    box.setText(prompt);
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
    const auto& set = sets[kind < 6 ? kind : 0];
    std::vector<QPushButton*> pushed;
    for (const B& b : set)
        pushed.push_back(box.addButton(QString::fromUtf8(b.text), b.role));
    size_t def = (buttons & vbDefaultButton3) ? 2 : (buttons & vbDefaultButton2) ? 1 : 0;
    if (def < pushed.size())
        box.setDefaultButton(pushed[def]);
    // Esc: the cancel button where there is one, otherwise the only button.
    for (size_t i = 0; i < set.size(); ++i)
        if (set[i].result == vbCancel || set.size() == 1)
            box.setEscapeButton(pushed[i]);
    Platform::Hourglass::suspend pause;
    box.exec();
    for (size_t i = 0; i < pushed.size(); ++i)
        if (box.clickedButton() == pushed[i])
            return set[i].result;
    return (kind == vbYesNo) ? vbNo : (kind == vbOKOnly ? vbOK : vbCancel);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    QString t = titleOr(title);
    if (state().on) {
        record(QStringLiteral("InputBox"), prompt, t);
        return nextText();
    }
    bool ok = false;
    Platform::Hourglass::suspend pause;
    QString r = QInputDialog::getText(QApplication::activeWindow(), t, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? r : QString();
}

namespace Dialogs {

QString openFileName(QWidget* parent, const QString& title, const QString& filter, const QString& initialPath)
{
    if (state().on) {
        record(QStringLiteral("Open"), filter, title, 0, initialPath);
        return nextText();
    }
    Platform::Hourglass::suspend pause;
    return QFileDialog::getOpenFileName(parent, title, initialPath, filter);
}

QString saveFileName(QWidget* parent, const QString& title, const QString& filter, const QString& initialPath,
                     bool confirmOverwrite)
{
    if (state().on) {
        record(QStringLiteral("Save"), filter, title, 0, initialPath);
        return nextText();
    }
    Platform::Hourglass::suspend pause;
    return QFileDialog::getSaveFileName(parent, title, initialPath, filter, nullptr,
                                        confirmOverwrite ? QFileDialog::Options()
                                                         : QFileDialog::Options(QFileDialog::DontConfirmOverwrite));
}

std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial)
{
    auto& s = state();
    if (s.on) {
        record(QStringLiteral("Font"), initial.family(), QString());
        if (s.fonts.empty())
            return std::nullopt;
        QFont f = s.fonts.front();
        s.fonts.pop_front();
        return f;
    }
    Platform::Hourglass::suspend pause;
    return showFontDialog(parent, initial);
}

bool printerSetup(QWidget* parent, QPrinter& printer)
{
    auto& s = state();
    if (s.on) {
        record(QStringLiteral("Printer"), QString(), QString());
        if (s.printers.empty())
            return false;
        bool a = s.printers.front();
        s.printers.pop_front();
        return a;
    }
    QPrintDialog dlg(&printer, parent);
    Platform::Hourglass::suspend pause;
    return dlg.exec() == QDialog::Accepted;
}

void setScripted(bool on)
{
    auto& s = state();
    s.on = on;
    s.answers.clear();
    s.texts.clear();
    s.fonts.clear();
    s.printers.clear();
    s.shown.clear();
}

bool scripted()
{
    return state().on;
}
void queueAnswer(int button)
{
    state().answers.push_back(button);
}
void queueText(const QString& text)
{
    state().texts.push_back(text);
}
void queueFont(const QFont& font)
{
    state().fonts.push_back(font);
}
void queuePrinterAccepted(bool accepted)
{
    state().printers.push_back(accepted);
}
const std::vector<Shown>& shown()
{
    return state().shown;
}

QStringList shownPrompts()
{
    QStringList l;
    for (const auto& s : state().shown)
        l << s.prompt;
    return l;
}

void clearShown()
{
    state().shown.clear();
}

int pendingAnswers()
{
    auto& s = state();
    return static_cast<int>(s.answers.size() + s.texts.size() + s.fonts.size() + s.printers.size());
}

} // namespace Dialogs

#pragma once
// The dialog layer: message boxes, input boxes and the common dialogs.
// Screens use only these. Tests switch the layer to scripted mode, queue the
// answers and read back what was shown, so no test waits on a modal box.
// The boxes themselves are the screens' layer's (DialogBoxes.h), installed
// at start; the drawing model and the rules below the screens reach them
// only through these calls.

#include <QFont>
#include <QString>
#include <optional>
#include <vector>

class QWidget;
class QPrinter;

// Buttons, icons and default button of a message box (they add up).
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;
// The button pressed.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

// An empty title shows the application's title.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());
// Returns the typed text, or the empty text when cancelled.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());

namespace Dialogs {

// Empty result means cancelled.
QString openFileName(QWidget* parent, const QString& title, const QString& filter,
                     const QString& initialPath = QString());
// `confirmOverwrite` false: choosing an existing file asks nothing (the
// caller adds to the file rather than replacing it).
QString saveFileName(QWidget* parent, const QString& title, const QString& filter,
                     const QString& initialPath = QString(), bool confirmOverwrite = true);
// The font dialog on a face name as the screens store it (the family of
// `initial`: "宋体"), its size and bold (FontDialog.h); what comes back
// carries the name, size and bold chosen. Empty when cancelled.
std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial);
// The printer set-up dialog; false when cancelled.
bool printerSetup(QWidget* parent, QPrinter& printer);

// The boxes shown when not scripted, with the title already chosen.
struct Boxes {
    int (*message)(const QString& prompt, int buttons, const QString& title) = nullptr;
    QString (*input)(const QString& prompt, const QString& title, const QString& defaultText) = nullptr;
    QString (*openFile)(QWidget* parent, const QString& title, const QString& filter,
                        const QString& initialPath) = nullptr;
    QString (*saveFile)(QWidget* parent, const QString& title, const QString& filter, const QString& initialPath,
                        bool confirmOverwrite) = nullptr;
    std::optional<QFont> (*font)(QWidget* parent, const QFont& initial) = nullptr;
    bool (*printer)(QWidget* parent, QPrinter& printer) = nullptr;
};
// Installs them. Until then a box is not shown and gives its default
// answer (a message box logs its text).
void setBoxes(const Boxes& boxes);

// What a box showed, for tests.
struct Shown {
    QString kind; // "MsgBox", "InputBox", "Open", "Save", "Font", "Printer"
    QString prompt;
    QString title;
    int buttons = 0;
    QString initialPath; // where a file dialog opens; the printer dialog's output file
};

// Scripted mode: boxes are recorded, not shown; each takes the next queued
// answer, or the default button (an empty text, a cancelled dialog) when
// none is queued.
void setScripted(bool on);
bool scripted();
void queueAnswer(int button);
void queueText(const QString& text); // InputBox and the file dialogs
void queueFont(const QFont& font);
void queuePrinterAccepted(bool accepted);
const std::vector<Shown>& shown();
QStringList shownPrompts();
void clearShown();
// Answers queued but not taken (a test checks none is left over).
int pendingAnswers();

// While one lives, the scripted boxes are set aside: each box is scripted
// and gives its default answer, and when it ends the queued answers and
// what was shown are as they were before (a print job run once more by the
// test build's page check).
class ScriptAside {
public:
    ScriptAside();
    ~ScriptAside();
    ScriptAside(const ScriptAside&) = delete;
    ScriptAside& operator=(const ScriptAside&) = delete;

private:
    struct Kept;
    Kept* kept_;
};

} // namespace Dialogs

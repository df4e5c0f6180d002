/*
 * Sends every box the program asks for either to the test script or to the boxes the screens
 * installed. One process-wide ScriptState holds the scripted flag, a FIFO queue for each kind of
 * answer, the record of what was shown, and the installed Boxes. A scripted call records a Shown
 * entry and pops the front of its queue, falling back to the default answer when the queue is
 * empty. An unscripted call goes to the installed box, or gives the default answer when none is
 * installed. ScriptAside swaps the whole state for a fresh scripted one and puts the old state
 * back when it ends.
 */
#include "platform/Dialogs.h"

#include "platform/App.h"

#include <QDebug>
#include <QPrinter>
#include <QStringList>
#include <deque>

namespace {

struct ScriptState {
    bool on = false;
    std::deque<int> answers;
    std::deque<QString> texts;
    std::deque<QFont> fonts;
    std::deque<bool> printers;
    std::vector<Dialogs::Shown> shown;
    // Without the screens' boxes nothing is shown: each box gives its
    // default answer.
    Dialogs::Boxes boxes;
};

ScriptState& state()
{
    // A function-local static, built on first use, so setBoxes and the queues work whatever the
    // order of the first calls.
    static ScriptState s;
    return s;
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? Platform::appTitle() : title;
}

// Row by button kind, column by default-button flag, with the last button repeated where a set is
// shorter. vbYesNoCancel + vbDefaultButton3 = 515 gives row 3, column 2, vbCancel; vbYesNo with
// vbDefaultButton3 gives vbNo. Kinds 6 and 7 give vbOK.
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
    // The record grows until setScripted or clearShown empties it.
    state().shown.push_back({kind, prompt, title, buttons, initialPath});
}

// InputBox, Open and Save share this one queue, taken in the order of the calls; an empty queue
// gives empty text, which callers read as cancelled.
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
        // The box is recorded even when no answer is queued.
        record(QStringLiteral("MsgBox"), prompt, t, buttons);
        if (s.answers.empty())
            return defaultAnswer(buttons);
        int a = s.answers.front();
        s.answers.pop_front();
        return a;
    }
    // With no message box installed, the title and prompt go to the warning log.
    if (!s.boxes.message) {
        qWarning().noquote() << t << prompt;
        return defaultAnswer(buttons);
    }
    return s.boxes.message(prompt, buttons, t);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    QString t = titleOr(title);
    if (state().on) {
        record(QStringLiteral("InputBox"), prompt, t);
        return nextText();
    }
    const auto box = state().boxes.input;
    return box ? box(prompt, t, defaultText) : QString();
}

namespace Dialogs {

void setBoxes(const Boxes& boxes)
{
    state().boxes = boxes;
}

QString openFileName(QWidget* parent, const QString& title, const QString& filter, const QString& initialPath)
{
    if (state().on) {
        // For the file dialogs the filter is kept as the prompt.
        record(QStringLiteral("Open"), filter, title, 0, initialPath);
        return nextText();
    }
    const auto box = state().boxes.openFile;
    return box ? box(parent, title, filter, initialPath) : QString();
}

QString saveFileName(QWidget* parent, const QString& title, const QString& filter, const QString& initialPath,
                     bool confirmOverwrite)
{
    if (state().on) {
        record(QStringLiteral("Save"), filter, title, 0, initialPath);
        return nextText();
    }
    const auto box = state().boxes.saveFile;
    return box ? box(parent, title, filter, initialPath, confirmOverwrite) : QString();
}

std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial)
{
    auto& s = state();
    if (s.on) {
        // The font dialog records the initial family as its prompt and no title.
        record(QStringLiteral("Font"), initial.family(), QString());
        if (s.fonts.empty())
            return std::nullopt;
        QFont f = s.fonts.front();
        s.fonts.pop_front();
        return f;
    }
    return s.boxes.font ? s.boxes.font(parent, initial) : std::nullopt;
}

bool printerSetup(QWidget* parent, QPrinter& printer)
{
    auto& s = state();
    if (s.on) {
        // The printer dialog records the printer's output file in `initialPath`.
        record(QStringLiteral("Printer"), QString(), QString(), 0, printer.outputFileName());
        if (s.printers.empty())
            return false;
        bool a = s.printers.front();
        s.printers.pop_front();
        return a;
    }
    // With no printer box installed this is false, the same as a cancelled dialog.
    return s.boxes.printer && s.boxes.printer(parent, printer);
}

// Switching either way empties every queue and the record but keeps the installed boxes, so
// answers must be queued after scripting is turned on.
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

// The count across all four queues; answers given by default take nothing from them.
int pendingAnswers()
{
    auto& s = state();
    return static_cast<int>(s.answers.size() + s.texts.size() + s.fonts.size() + s.printers.size());
}

struct ScriptAside::Kept {
    ScriptState state;
};

// `Kept` copies the whole current state, boxes included. The live state then starts empty and
// scripted with the same boxes, so each box gives its default answer.
ScriptAside::ScriptAside() : kept_(new Kept{state()})
{
    auto& s = state();
    s = ScriptState();
    s.on = true;
    s.boxes = kept_->state.boxes;
}

ScriptAside::~ScriptAside()
{
    // Moving the copy back drops whatever was recorded or queued while the aside lived; `kept_` is
    // owned here alone, which is why copying is deleted.
    state() = std::move(kept_->state);
    delete kept_;
}

} // namespace Dialogs

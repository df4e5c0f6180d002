#include "shell/Commands.h"

#include <QHash>

namespace Shell {

namespace {
QHash<QString, std::function<void()>>& openers()
{
    static QHash<QString, std::function<void()>> h;
    return h;
}
} // namespace

void registerCommand(const QString& controlName, std::function<void()> open)
{
    openers()[controlName] = std::move(open);
}

bool runCommand(const QString& controlName)
{
    auto it = openers().find(controlName);
    if (it == openers().end() || !it.value())
        return false;
    // A copy: the opener may register or clear commands itself.
    auto open = it.value();
    open();
    return true;
}

void clearCommands()
{
    openers().clear();
}

} // namespace Shell

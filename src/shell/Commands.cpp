#include "shell/Commands.h"

#include "shell/HandOff.h"

#include <QHash>

namespace Shell {

namespace {
QHash<QString, HandOff<>>& openers()
{
    static QHash<QString, HandOff<>> h;
    return h;
}
} // namespace

void registerCommand(const QString& controlName, std::function<void()> open)
{
    openers()[controlName].install(std::move(open));
}

bool runCommand(const QString& controlName)
{
    auto it = openers().constFind(controlName);
    if (it == openers().constEnd())
        return false;
    // A copy: the opener may register or clear commands itself.
    const HandOff<> open = it.value();
    return open.run();
}

void clearCommands()
{
    openers().clear();
}

} // namespace Shell

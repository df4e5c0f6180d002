/*
 * Holds one hand-off each for the book viewer and batch generation. The open functions run the
 * registered opener and, when none is registered, show 该功能尚未安装 instead.
 */
#include "shell/BookHandOffs.h"

#include "platform/Dialogs.h"
#include "shell/HandOff.h"

namespace Shell {

namespace {

HandOff<const QString&>& viewer()
{
    static HandOff<const QString&> h;
    return h;
}

HandOff<int>& batch()
{
    static HandOff<int> h;
    return h;
}

// Both openers share this one message.
void notInstalled()
{
    MsgBox(QStringLiteral("该功能尚未安装"), vbInformation);
}

} // namespace

void registerBookViewer(std::function<void(const QString&)> open)
{
    viewer().install(std::move(open));
}

void openBookViewer(const QString& bookNumber)
{
    if (!viewer().run(bookNumber))
        notInstalled();
}

void registerBatchGeneration(std::function<void(int)> open)
{
    batch().install(std::move(open));
}

void openBatchGeneration(int groupId)
{
    if (!batch().run(groupId))
        notInstalled();
}

} // namespace Shell

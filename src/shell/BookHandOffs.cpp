#include "shell/BookHandOffs.h"

#include "platform/Dialogs.h"

namespace Shell {

namespace {

std::function<void(const QString&)>& viewer()
{
    static std::function<void(const QString&)> open;
    return open;
}

std::function<void(int)>& batch()
{
    static std::function<void(int)> open;
    return open;
}

void notInstalled()
{
    MsgBox(QStringLiteral("该功能尚未安装"), vbInformation);
}

} // namespace

void registerBookViewer(std::function<void(const QString&)> open)
{
    viewer() = std::move(open);
}

void openBookViewer(const QString& bookNumber)
{
    if (viewer())
        viewer()(bookNumber);
    else
        notInstalled();
}

void registerBatchGeneration(std::function<void(int)> open)
{
    batch() = std::move(open);
}

void openBatchGeneration(int groupId)
{
    if (batch())
        batch()(groupId);
    else
        notInstalled();
}

} // namespace Shell

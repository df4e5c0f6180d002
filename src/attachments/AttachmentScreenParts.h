#pragma once
// What the attachment screen's files share: its message title, its error
// box and the open dialog's filters.

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/db/Errors.h"

#include <QString>
#include <QStringList>

namespace Attachments::ScreenParts {

// Columns of the allocation view's grids: the lines (MSFlexGrid2) and the
// files (MSFlexGrid4; its last column holds the file's ID, unseen).
constexpr int ColLineQuantity = 2;
constexpr int ColFileUploader = 4;
constexpr int ColFileAction = 5;
constexpr int ColFileId = 6;

// Heights of a caption of one line and of a button, in twips.
constexpr int LabelH = 300;
constexpr int ButtonH = 375;

inline const QString PromptTitle = QStringLiteral("提示");

// The "错误号：/错误描述：" box of the screen's trapped failures.
inline void errorBox(const Db::DbError& e)
{
    MsgBox(Forms::errorBoxText(e), vbInformation, PromptTitle);
}

// A file filter of the open dialog matching each suffix in either letter
// case.
inline QString anyCaseFilter(const QString& description, const QStringList& suffixes)
{
    QStringList patterns;
    for (const QString& s : suffixes)
        for (const QString& form : {s, s.toLower(), s.toUpper()})
            if (!patterns.contains(QStringLiteral("*.") + form))
                patterns << QStringLiteral("*.") + form;
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace Attachments::ScreenParts

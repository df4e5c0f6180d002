#include "AttachmentScreenSupport.h"

#include "attachments/AttachmentScreen.h"

namespace TestSupport {

frm报销单附件* openAttachmentScreen(qint64 lineId, bool editable)
{
    auto* s = Screens::load<frm报销单附件>();
    s->Tag = editable ? QString() : QStringLiteral("审核");
    s->Command1Tag = QString::number(lineId);
    // Shown without waiting, so the test drives it.
    Screens::showModeless(s);
    return s;
}

} // namespace TestSupport

#pragma once
// Opens the attachment screen on a line's records, in edit mode (empty
// tag) or for review, the line key in Command1's tag.

#include <QtGlobal>

class frm报销单附件;

namespace TestSupport {

frm报销单附件* openAttachmentScreen(qint64 lineId, bool editable);

} // namespace TestSupport

#pragma once
// The font dialog behind Dialogs::chooseFont. It offers the face names a
// screen stores ("宋体", not the family that draws it), 常规 or 粗体, and
// sizes in points, typed ones such as 10.5 too; it opens on the given name
// (listed first when it is not one of them), size and boldness, so what the
// user leaves alone comes back as given. The sample is drawn as the face
// draws.

#include <QFont>
#include <optional>

class QWidget;

namespace Dialogs {

// The name (family), size and bold chosen; nullopt when cancelled.
std::optional<QFont> showFontDialog(QWidget* parent, const QFont& initial);

} // namespace Dialogs

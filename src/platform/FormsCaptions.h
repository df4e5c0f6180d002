#pragma once
// The kit's naming of controls by their captions, for FormsControls.cpp:
// what it gives a control as the control shows.

class QWidget;

namespace Forms {

// Whether the control is a list made by dropDownList.
bool isDropDownList(const QWidget* w);

// A calendar takes the name of the box it opened from; a box not named
// yet is linked to its caption.
void nameAsShown(QWidget* control);

} // namespace Forms

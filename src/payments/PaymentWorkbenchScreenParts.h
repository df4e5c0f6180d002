#pragma once
// What the workbench screen's files share: its message title, its two
// control kinds of its own (the small drop-down button, the date box that
// keeps a time of day) and the grid's tick columns.

#include "payments/ListGrid.h"
#include "platform/Forms.h"
#include "platform/grid/TickColumn.h"

#include <QDateTimeEdit>
#include <QPushButton>
#include <QString>

namespace Payments::WorkbenchParts {

inline const QString SystemTitle = QStringLiteral("系统提示");

// The small down-pointing triangle of the drop-down buttons.
inline QPushButton* dropDown(QWidget* parent, const QString& name, int left, int top)
{
    auto* b = Forms::button(parent, name, QStringLiteral("▼"), {left, top, 285, 285});
    QFont f = b->font();
    f.setPointSize(6);
    b->setFont(f);
    return b;
}

// A date box whose value keeps the time of day it was given (a payment
// date is stored with it).
inline QDateTimeEdit* picker(QWidget* parent, const QString& name, const QRect& twips)
{
    auto* p = new QDateTimeEdit(parent);
    p->setObjectName(name);
    p->setCalendarPopup(true);
    p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Forms::place(p, twips);
    return p;
}

} // namespace Payments::WorkbenchParts

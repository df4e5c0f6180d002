/*
 * Makes a screen part only when it is first asked for. A shared Slot holds the part's name, its
 * opener and its maker. declarePart hands the screen's record a callback that holds only a weak
 * pointer to the slot, so once the LaterPart is gone the callback returns null instead of making
 * anything. part() and that callback both go through build, so the part is made at most once
 * whichever asks first. builtPart only reads and never makes.
 */
#include "platform/Later.h"

#include "platform/FormsControls.h"
#include "platform/ScreenRecords.h"

#include <QPointer>

namespace Forms {

struct LaterPart::Slot {
    QString name;
    QPointer<QWidget> from;
    std::function<QWidget*()> make;
    QPointer<QWidget> part;
    bool made = false;

    QWidget* build()
    {
        // Made once: a part deleted with its screen is not made again.
        if (made || !make)
            return part;
        // Set before calling make, so a maker that returns null is not called again.
        made = true;
        QWidget* w = make();
        if (!w)
            return nullptr;
        w->setObjectName(name);
        w->hide();
        givePartDefaults(w, from);
        part = w;
        return w;
    }
};

void LaterPart::declarePart(QWidget* screenPart, const QString& name, const char* kind, QWidget* from,
                            std::function<QWidget*()> make)
{
    slot_ = std::make_shared<Slot>();
    slot_->name = name;
    slot_->from = from;
    slot_->make = std::move(make);
    const std::weak_ptr<Slot> slot = slot_;
    Screens::recordLater(screenPart,
                         {name, QString::fromLatin1(kind), from ? from->objectName() : QString(), [slot]() -> QWidget* {
                              const auto s = slot.lock();
                              return s ? s->build() : nullptr;
                          }});
}

QWidget* LaterPart::part()
{
    return slot_ ? slot_->build() : nullptr;
}

QWidget* LaterPart::builtPart() const
{
    // The QPointer reads null once the part has been deleted, even though `made` stays true.
    return slot_ ? slot_->part.data() : nullptr;
}

} // namespace Forms

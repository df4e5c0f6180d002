#pragma once
// A part of a screen shown only when the user asks for it (a drop-down
// calendar, tree or list), made the first time it is asked for instead of
// with the screen, then kept:
//
//     // the screen's class:  Forms::Later<QCalendarWidget> MonthView1;
//     MonthView1.declare(this, "MonthView1", Text1[0], [this] {
//         auto* c = new QCalendarWidget(Picture1[0]);
//         connect(c, &QCalendarWidget::clicked, ...);
//         return c;
//     });
//     ...
//     MonthView1->setSelectedDate(d);   // made here the first time
//
// The declaration goes into the screen's record (Screens::records(),
// LaterRecord), so the checks build and read every declared part as they
// read the controls made at once. The part is named, hidden and given what
// the kit gives the controls of a loaded screen (FormsControls.h,
// givePartDefaults) as it is made; what the kit gives a control as it shows
// it gets as it shows.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace Forms {

class LaterPart {
public:
    LaterPart() = default;
    LaterPart(const LaterPart&) = delete;
    LaterPart& operator=(const LaterPart&) = delete;

protected:
    void declarePart(QWidget* screenPart, const QString& name, const char* kind, QWidget* from,
                     std::function<QWidget*()> make);
    // Made now if it is not yet; null when it was never declared or was
    // made and deleted with its screen.
    QWidget* part();
    QWidget* builtPart() const;

private:
    struct Slot;
    std::shared_ptr<Slot> slot_;
};

template <class T> class Later : public LaterPart {
public:
    // `screenPart` is the screen (or a control of it) whose record takes
    // the declaration; `from` the box or button the part opens from (null:
    // none); `make` makes the part under its parent and connects it.
    void declare(QWidget* screenPart, const QString& name, QWidget* from, std::function<T*()> make)
    {
        declarePart(screenPart, name, T::staticMetaObject.className(), from,
                    [m = std::move(make)]() -> QWidget* { return m(); });
    }
    // The part, made now if it is not yet.
    T* get() { return static_cast<T*>(part()); }
    T* operator->() { return get(); }
    // The part if it is made, else null (it is not made by asking).
    T* built() const { return static_cast<T*>(builtPart()); }
};

} // namespace Forms

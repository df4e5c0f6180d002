#pragma once
// The paint events a widget gets, counted from the counter's making on,
// and a settling of the event loop that lets every posted event and
// every timer due now run: a refilled list must be drawn once.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QWidget>

namespace TestSupport {

class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int count() const { return count_; }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        count_ += e->type() == QEvent::Paint;
        return false;
    }

private:
    int count_ = 0;
};

} // namespace TestSupport

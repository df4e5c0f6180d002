#include "shell/Helpers.h"

#include "platform/Dialogs.h"
#include "platform/Screens.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace Connection {

void CenterForm(QWidget* form)
{
    if (!form)
        return;
    QMdiArea* area = Screens::mdiArea();
    QSize inner = area ? area->viewport()->size()
                       : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize()
                                                           : QSize(1024, 768));
    // A child screen is placed by its frame in the client area.
    QWidget* frame = form;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        frame = sub;
    QSize outer = frame->frameGeometry().size();
    if (!frame->isVisible() && frame == form && form->isWindow())
        outer = form->size();
    int left = (inner.width() - outer.width()) / 2;
    int top = (inner.height() - outer.height()) / 2;
    // A child counts from the client area's corner, a top-level window
    // from the screen's.
    frame->move(left, top);
}

int NumKeyFilter(int keyAscii, QLineEdit* box)
{
    bool accepted =
        (keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8 || keyAscii == '.' || keyAscii == 13 || keyAscii == '-';
    if (!accepted) {
        MsgBox(QStringLiteral("只能输入数字和小数点"), vbOKOnly);
        return 0;
    }
    if (keyAscii == '.' && box && box->text().contains(QLatin1Char('.'))) {
        MsgBox(QStringLiteral("小数点已经存在"), vbOKOnly);
        return 0;
    }
    return keyAscii;
}

} // namespace Connection

namespace Shell {

namespace {

// The digits of n (0 or more) written at p; gives the end. At least
// `width` digits, led by zeros.
char* writeNumber(char* p, int n, int width = 1)
{
    char digits[12];
    int count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (; count < width; --width)
        *p++ = '0';
    while (count > 0)
        *p++ = digits[--count];
    return p;
}

// "yyyy/M/d" at p, from the date's numbers: long lists show thousands of
// dates, and formatting through the calendar costs far more. Gives the
// end; null for a year of other than four digits.
char* writeShortDate(char* p, const QDate& d)
{
    int y, m, day;
    d.getDate(&y, &m, &day);
    if (y < 1000 || y > 9999)
        return nullptr;
    p = writeNumber(p, y);
    *p++ = '/';
    p = writeNumber(p, m);
    *p++ = '/';
    return writeNumber(p, day);
}

} // namespace

QString shortDate(const QDate& d)
{
    if (!d.isValid())
        return QString();
    // Room for any int, though a date's numbers take far less.
    char text[48];
    const char* end = writeShortDate(text, d);
    return end ? QString::fromLatin1(text, end - text) : d.toString(QStringLiteral("yyyy/M/d"));
}

QString shortDateTime(const QDateTime& t)
{
    if (!t.isValid())
        return QString();
    const QTime time = t.time();
    if (time == QTime(0, 0))
        return shortDate(t.date());
    char text[80];
    char* p = writeShortDate(text, t.date());
    if (!p)
        return t.toString(QStringLiteral("yyyy/M/d H:mm:ss"));
    *p++ = ' ';
    p = writeNumber(p, time.hour());
    *p++ = ':';
    p = writeNumber(p, time.minute(), 2);
    *p++ = ':';
    p = writeNumber(p, time.second(), 2);
    return QString::fromLatin1(text, p - text);
}

} // namespace Shell

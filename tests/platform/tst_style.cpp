// The application's style: scroll bars kept as pictures look exactly as the
// platform style draws them, whatever was drawn before.

#include "platform/Style.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>
#include <memory>

namespace {

struct BarCase {
    const char* name;
    Qt::Orientation orientation;
    QSize size;
    int maximum;
    int value;
    bool enabled;
};

QImage drawnWith(QStyle* style, const BarCase& c)
{
    QScrollBar bar(c.orientation);
    bar.setStyle(style);
    bar.setRange(0, c.maximum);
    bar.setPageStep(20);
    bar.setValue(c.value);
    bar.setEnabled(c.enabled);
    bar.resize(c.size);
    return bar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestStyle : public QObject {
    Q_OBJECT

private slots:
    // Bars of one size in turn: a bar kept from the case before must never
    // stand for the next.
    void barsLookAsTheBaseDrawsThem()
    {
        const QString name = QApplication::style()->name();
        std::unique_ptr<QStyle> base(QStyleFactory::create(name));
        std::unique_ptr<QStyle> cached(Platform::cachedScrollBarStyle(QStyleFactory::create(name)));
        const BarCase cases[] = {
            {"horizontal at its start", Qt::Horizontal, {451, 14}, 1000, 0, true},
            {"horizontal moved", Qt::Horizontal, {451, 14}, 1000, 500, true},
            {"horizontal at its end", Qt::Horizontal, {451, 14}, 1000, 1000, true},
            {"horizontal, longer list", Qt::Horizontal, {451, 14}, 5000, 500, true},
            {"horizontal disabled", Qt::Horizontal, {451, 14}, 1000, 500, false},
            {"vertical at its start", Qt::Vertical, {14, 355}, 1120, 0, true},
            {"vertical moved", Qt::Vertical, {14, 355}, 1120, 273, true},
            {"vertical, taller", Qt::Vertical, {14, 572}, 1120, 273, true},
            {"vertical again at its start", Qt::Vertical, {14, 355}, 1120, 0, true},
        };
        for (const BarCase& c : cases) {
            const QImage expected = drawnWith(base.get(), c);
            // Twice: drawn, then copied.
            for (int pass = 0; pass < 2; ++pass)
                QVERIFY2(drawnWith(cached.get(), c) == expected,
                         qPrintable(QStringLiteral("%1, pass %2").arg(QLatin1String(c.name)).arg(pass)));
        }
    }

    // A bar drawn scaled (a window printed) is drawn as the base draws it,
    // not a kept picture stretched.
    void scaledBarsAreDrawnAsTheyAre()
    {
        const QString name = QApplication::style()->name();
        std::unique_ptr<QStyle> base(QStyleFactory::create(name));
        std::unique_ptr<QStyle> cached(Platform::cachedScrollBarStyle(QStyleFactory::create(name)));
        auto scaled = [](QStyle* style) {
            QScrollBar bar(Qt::Horizontal);
            bar.setStyle(style);
            bar.setRange(0, 100);
            bar.setValue(30);
            bar.resize(200, 14);
            QImage image(400, 28, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.scale(2, 2);
            bar.render(&p);
            return image;
        };
        // Kept at its own size first, so that a stretched copy would show.
        QCOMPARE(drawnWith(cached.get(), {"", Qt::Horizontal, {200, 14}, 100, 30, true}),
                 drawnWith(base.get(), {"", Qt::Horizontal, {200, 14}, 100, 30, true}));
        QCOMPARE(scaled(cached.get()), scaled(base.get()));
    }

    void installedOnce()
    {
        Platform::installStyle();
        QStyle* first = QApplication::style();
        Platform::installStyle();
        QCOMPARE(QApplication::style(), first);
    }
};

QTEST_MAIN(TestStyle)
#include "tst_style.moc"

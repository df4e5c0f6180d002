// The application's style: scroll bars, boxes and frames kept as pictures
// look exactly as the platform style draws them, whatever was drawn before.

#include "platform/Style.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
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

// A box or a frame as `style` draws it, over a ground of its own colour.
QImage drawnWith(QStyle* style, QWidget& w)
{
    w.setStyle(style);
    return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The largest difference of a colour's channel between two pictures of one
// size; 256 when their sizes differ.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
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

    // Boxes and frames of a few sizes and states in turn, each drawn twice
    // (drawn, then copied): none stands for another. A frame's translucent
    // border is laid over the ground once as a whole rather than piece by
    // piece, which may round a channel one unit apart.
    void boxesAndFramesLookAsTheBaseDrawsThem()
    {
        const QString name = QApplication::style()->name();
        std::unique_ptr<QStyle> base(QStyleFactory::create(name));
        std::unique_ptr<QStyle> cached(Platform::cachedScrollBarStyle(QStyleFactory::create(name)));
        struct Case {
            const char* name;
            std::function<std::unique_ptr<QWidget>()> make;
            int tolerance = 0;
        };
        const auto box = [](QSize size, bool readOnly, bool enabled, bool frame) {
            return [=] {
                auto b = std::make_unique<QLineEdit>(QStringLiteral("12,345.60"));
                b->setReadOnly(readOnly);
                b->setEnabled(enabled);
                b->setFrame(frame);
                b->resize(size);
                return std::unique_ptr<QWidget>(std::move(b));
            };
        };
        const auto frame = [](QSize size, const QString& title, bool enabled) {
            return [=] {
                auto f = std::make_unique<QGroupBox>(title);
                f->setEnabled(enabled);
                f->resize(size);
                return std::unique_ptr<QWidget>(std::move(f));
            };
        };
        const Case cases[] = {
            {"box", box({120, 26}, false, true, true)},
            {"read-only box", box({120, 26}, true, true, true)},
            {"disabled box", box({120, 26}, false, false, true)},
            {"wider box", box({300, 26}, false, true, true)},
            {"box without a frame", box({120, 26}, false, true, false)},
            {"frame", frame({400, 200}, QStringLiteral("附件信息"), true), 1},
            {"taller frame", frame({400, 300}, QStringLiteral("附件信息"), true), 1},
            {"frame without a title", frame({400, 200}, QString(), true), 1},
            {"disabled frame", frame({400, 200}, QStringLiteral("附件信息"), false), 1},
        };
        for (const Case& c : cases) {
            std::unique_ptr<QWidget> w = c.make();
            const QImage expected = drawnWith(base.get(), *w);
            for (int pass = 0; pass < 2; ++pass)
                QVERIFY2(largestDifference(drawnWith(cached.get(), *w), expected) <= c.tolerance,
                         qPrintable(QStringLiteral("%1, pass %2").arg(QLatin1String(c.name)).arg(pass)));
        }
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

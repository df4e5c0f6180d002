// The screen kit's control factories, the redraw guards and the shared
// test actions on buttons and combo boxes.

#include "PaintCount.h"
#include "ScreenActions.h"
#include "ScreenTestCase.h"
#include "platform/App.h"
#include "platform/FigureBox.h"
#include "platform/FocusMark.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/Later.h"
#include "platform/ScreenRecords.h"
#include "platform/Screens.h"
#include "platform/draw/Fit.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/KeptRows.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Forms;

namespace {

const QRect Twips(1200, 90, 3000, 300);
// The same rectangle in pixels: 80, 6, 200, 20.
const QRect Pixels(80, 6, 200, 20);

QString captionOf(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return QString();
}

// A dialog screen as the kit makes one: a box, a toolbar of picture
// buttons, a picture button of its own and a panel shown over the rest with
// its close button.
class KeyedDialog : public QDialog, public Screens::Screen {
public:
    KeyedDialog()
    {
        resize(500, 300);
        box = textBox(this, "Text1", {120, 90, 1500, 300});
        bar = named(new QToolBar(this), QStringLiteral("Toolbar1"));
        place(bar, 120, 600, 3000, 405);
        exportAction = bar->addAction(QStringLiteral("输出"));
        picture = named(new QToolButton(this), QStringLiteral("Command1"));
        place(picture, 3300, 600, 300, 300);
        Picture1 = overlayPanel(this, "Picture1", {120, 1200, 5000, 2000}, PanelLook::Box);
        inner = textBox(Picture1, "Text2", {120, 120, 1500, 300});
        // A button captioned 关闭 that closes nothing, and the close button.
        modeButton = button(Picture1, "Command3", "关闭", {1200, 600, 1000, 375});
        closeButton = button(Picture1, "Command2", "取消", {120, 600, 1000, 375});
        setCloseButton(Picture1, closeButton);
        QObject::connect(closeButton, &QPushButton::clicked, Picture1, &QWidget::hide);
        QObject::connect(modeButton, &QPushButton::clicked, [this] { ++modeClicks; });
    }
    void Form_Unload() override { ++unloads; }

    QLineEdit* box;
    QToolBar* bar;
    QAction* exportAction;
    QToolButton* picture;
    QFrame* Picture1;
    QLineEdit* inner;
    QPushButton* closeButton;
    QPushButton* modeButton;
    int modeClicks = 0;
    static inline int unloads = 0;
};

// A screen that makes controls as it goes, some of them outside the kit:
// a button and a read-only box made with new, a toolbar action added when
// it is activated, a grid acting on its chosen row and a panel.
class GrowingScreen : public QWidget, public Screens::Screen {
public:
    GrowingScreen()
    {
        setObjectName(QStringLiteral("GrowingScreen"));
        resize(600, 400);
        first = button(this, "Command1", "确定", {120, 90, 1200, 375});
        shown = new QLineEdit(this);
        shown->setObjectName(QStringLiteral("Text9"));
        shown->setGeometry(10, 40, 80, 22);
        shown->setReadOnly(true);
        bar = named(new QToolBar(this), QStringLiteral("Toolbar1"));
        bar->setGeometry(10, 70, 300, 30);
        grid = flexGrid(this, "MSFlexGrid1", {120, 1800, 4500, 2000});
        Command2 = button(this, "Command2", "打印", {4800, 90, 1200, 375});
        rows.attach(grid);
        rows.trackChosen([](const Row& r) { return r.id; });
        rows.enableWhenChosen(Command2);
        grid->setActiveColumns({1});
        Picture1 = overlayPanel(this, "Picture1", {120, 4000, 4000, 1000});
        close = button(Picture1, "Command3", "取消", {120, 120, 1000, 375});
        setCloseButton(Picture1, close);
        Picture2 = overlayPanel(this, "Picture2", {4200, 4000, 2000, 1000});
    }
    void Form_Activate() override
    {
        late = new QPushButton(QStringLiteral("后来"), this);
        late->setObjectName(QStringLiteral("Command8"));
        late->setGeometry(200, 10, 60, 24);
        late->show();
        lateAction = bar->addAction(QStringLiteral("输出"));
    }

    QPushButton* first;
    QLineEdit* shown;
    QToolBar* bar;
    FlexGrid* grid;
    QPushButton* Command2;
    struct Row {
        int id;
    };
    Forms::KeptRows<Row> rows;
    QFrame* Picture1;
    QPushButton* close;
    QFrame* Picture2;
    QPushButton* late = nullptr;
    QAction* lateAction = nullptr;
};

// A screen of the kinds of control the focus moves between: a strip of
// buttons (one opens a panel, one a calendar), a box, a tree beside a list
// whose keys only move, a combo box that chooses on Enter or leaving, and a
// panel shown over the rest with its close button.
class FocusScreen : public QWidget, public Screens::Screen {
public:
    FocusScreen()
    {
        setObjectName(QStringLiteral("FocusScreen"));
        resize(700, 500);
        strip = panel(this, "Picture2", {0, 0, 9000, 600});
        opener = button(strip, "Command1", "查询", {120, 90, 1200, 375});
        dateButton = button(strip, "Command5", "▼", {1440, 90, 400, 375});
        Text1 = textBox(this, "Text1", {120, 900, 2000, 300});
        TreeView1 = treeView(this, "TreeView1", {120, 1500, 2400, 3000});
        for (const char* t : {"01 收据", "02 增值税专用发票", "03 收款收据"})
            TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(t)}));
        TreeView1->setKeysOnlyMove(true);
        TreeView1->onNodeClick = [this](QTreeWidgetItem* n) { chosen << n->text(0); };
        Combo1 = comboBox(this, "Combo1", {2700, 1500, 2400, 300});
        Combo1->addItems({QStringLiteral("普通发票"), QStringLiteral("税控发票"), QStringLiteral("全部")});
        choosesOnEnterOrLeaving(Combo1);
        QObject::connect(Combo1, &QComboBox::activated, [this](int i) { typeChoices << i; });
        exit = button(this, "Command4", "退出", {2700, 2100, 1200, 375});
        // Made when the button first opens it.
        MonthView1.declare(this, QStringLiteral("MonthView1"), Text1, [this] {
            auto* calendar = new QCalendarWidget(this);
            place(calendar, 5400, 300, 1500, 1200);
            QObject::connect(calendar, &QCalendarWidget::clicked, [this](const QDate& d) {
                Text1->setText(d.toString(Qt::ISODate));
                MonthView1->hide();
            });
            return calendar;
        });
        QObject::connect(dateButton, &QPushButton::clicked,
                         [this] { MonthView1->setVisible(!MonthView1->isVisible()); });
        // Over the box and the tree, as a query panel lies over a list.
        Picture1 = overlayPanel(this, "Picture1", {60, 700, 5200, 2400});
        Text2 = textBox(Picture1, "Text2", {120, 120, 1500, 300});
        confirm = button(Picture1, "Command3", "查询确定", {120, 600, 1200, 375});
        close = button(Picture1, "Command2", "关闭", {1440, 600, 1200, 375});
        setCloseButton(Picture1, close);
        QObject::connect(opener, &QPushButton::clicked, Picture1, &QWidget::show);
        QObject::connect(confirm, &QPushButton::clicked, Picture1, &QWidget::hide);
        QObject::connect(close, &QPushButton::clicked, Picture1, &QWidget::hide);
        // A mode of two panes: the query panel and a second one beside it,
        // left by the same 关闭.
        modeButton = button(strip, "Command6", "已查询", {1960, 90, 1200, 375});
        Picture3 = panel(this, "Picture3", {5400, 2000, 2000, 1200}, PanelLook::Raised, true);
        Text3 = textBox(Picture3, "Text3", {120, 120, 1500, 300});
        Picture3->hide();
        setCloseButton(Picture3, close);
        QObject::connect(modeButton, &QPushButton::clicked, [this] {
            Picture1->show();
            Picture3->show();
        });
        QObject::connect(close, &QPushButton::clicked, Picture3, &QWidget::hide);
    }

    QFrame* strip;
    QPushButton* opener;
    QPushButton* dateButton;
    QLineEdit* Text1;
    TreeView* TreeView1;
    QComboBox* Combo1;
    QPushButton* exit;
    Later<QCalendarWidget> MonthView1;
    QFrame* Picture1;
    QLineEdit* Text2;
    QPushButton* confirm;
    QPushButton* close;
    QPushButton* modeButton;
    QFrame* Picture3;
    QLineEdit* Text3;
    QStringList chosen;
    QList<int> typeChoices;
};

} // namespace

class TestFormsKit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Platform::setUpApplication(); }

    // Every factory names, captions and places its control in twips.
    void factoriesNameCaptionAndPlace_data()
    {
        QTest::addColumn<std::function<QWidget*(QWidget*)>>("make");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        using Make = std::function<QWidget*(QWidget*)>;
        const QString n = QStringLiteral("Ctl(1)");
        QTest::newRow("label") << Make([n](QWidget* p) { return label(p, n, QStringLiteral("票据管理组"), Twips); })
                               << "QLabel"
                               << "票据管理组";
        QTest::newRow("button") << Make([n](QWidget* p) { return button(p, n, QStringLiteral("退出"), Twips); })
                                << "QPushButton"
                                << "退出";
        QTest::newRow("textBox") << Make([n](QWidget* p) { return textBox(p, n, Twips, QStringLiteral("12")); })
                                 << "QLineEdit"
                                 << "12";
        QTest::newRow("comboBox") << Make([n](QWidget* p) { return comboBox(p, n, Twips); }) << "QComboBox"
                                  << "";
        QTest::newRow("checkBox") << Make([n](QWidget* p) { return checkBox(p, n, QStringLiteral("自动"), Twips); })
                                  << "QCheckBox"
                                  << "自动";
        QTest::newRow("optionButton") << Make([n](QWidget* p) {
            return optionButton(p, n, QStringLiteral("按票据"), Twips);
        }) << "QRadioButton"
                                      << "按票据";
        QTest::newRow("groupBox") << Make([n](QWidget* p) { return groupBox(p, n, QStringLiteral("排序"), Twips); })
                                  << "QGroupBox"
                                  << "排序";
        QTest::newRow("panel") << Make([n](QWidget* p) { return panel(p, n, Twips); }) << "QFrame"
                               << "";
        QTest::newRow("datePicker") << Make([n](QWidget* p) { return datePicker(p, n, Twips); }) << "QDateEdit"
                                    << "";
        QTest::newRow("treeView") << Make([n](QWidget* p) { return treeView(p, n, Twips); }) << "QTreeWidget"
                                  << "";
        QTest::newRow("listBox") << Make([n](QWidget* p) { return listBox(p, n, Twips); }) << "QListWidget"
                                 << "";
        QTest::newRow("flexGrid") << Make([n](QWidget* p) { return flexGrid(p, n, Twips); }) << "FlexGrid"
                                  << "";
    }
    void factoriesNameCaptionAndPlace()
    {
        QFETCH(std::function<QWidget*(QWidget*)>, make);
        QFETCH(QString, className);
        QFETCH(QString, caption);
        QWidget form;
        QWidget* w = make(&form);
        QCOMPARE(w->parentWidget(), &form);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
        QCOMPARE(w->objectName(), QStringLiteral("Ctl(1)"));
        QCOMPARE(captionOf(w), caption);
        QCOMPARE(w->geometry(), Pixels);
        QCOMPARE(twipsRect(w), Twips);
    }

    void emptyNameLeavesTheControlUnnamed()
    {
        QWidget form;
        QCOMPARE(label(&form, QString(), QStringLiteral("到"), Twips)->objectName(), QString());
    }

    // A horizontal alignment alone is centred vertically; none keeps the
    // label's own alignment.
    void labelAlignments_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << 0 << int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("right") << int(Qt::AlignRight) << int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("centre") << int(Qt::AlignHCenter) << int(Qt::AlignHCenter | Qt::AlignVCenter);
        QTest::newRow("right top") << int(Qt::AlignRight | Qt::AlignTop) << int(Qt::AlignRight | Qt::AlignTop);
    }
    void labelAlignments()
    {
        QFETCH(int, given);
        QFETCH(int, expected);
        QWidget form;
        QLabel* l = label(&form, QStringLiteral("Label1"), QStringLiteral("x"), Twips, Qt::Alignment(given));
        QCOMPARE(int(l->alignment()), expected);
    }

    void controlStates()
    {
        QWidget form;
        QVERIFY(!button(&form, "b", "b", Twips)->autoDefault());
        QVERIFY(checkBox(&form, "c", "c", Twips, true)->isChecked());
        QVERIFY(!checkBox(&form, "c2", "c", Twips)->isChecked());
        QVERIFY(optionButton(&form, "o", "o", Twips, true)->isChecked());
        QTreeWidget* tree = treeView(&form, "t", Twips);
        QVERIFY(tree->isHeaderHidden());
        QCOMPARE(tree->columnCount(), 1);
    }

    // What every screen gets from the registry: Tab reaches a toolbar's
    // picture buttons and Enter presses them, as any picture button;
    // Escape closes the panel open over the screen by the close button the
    // screen named (取消 here, never a button found by its caption),
    // wherever the focus is, and then the dialog as its close box does.
    void screensGetTheKeys()
    {
        KeyedDialog::unloads = 0;
        auto* d = Screens::show<KeyedDialog>();
        QVERIFY(QTest::qWaitForWindowActive(d));
        int exports = 0, pictures = 0;
        QObject::connect(d->exportAction, &QAction::triggered, [&] { ++exports; });
        QObject::connect(d->picture, &QToolButton::clicked, [&] { ++pictures; });
        auto* exportButton = d->bar->widgetForAction(d->exportAction);
        QVERIFY(exportButton);

        d->box->setFocus();
        for (int i = 0; i < 5 && QApplication::focusWidget() != exportButton; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), exportButton);
        QTest::keyClick(exportButton, Qt::Key_Return);
        QCOMPARE(exports, 1);
        QTest::keyClick(exportButton, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d->picture);
        QTest::keyClick(d->picture, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(pictures, 1);
        // A click on a toolbar button leaves the focus where it was.
        d->box->setFocus();
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QCOMPARE(exports, 2);
        QCOMPARE(QApplication::focusWidget(), d->box);

        d->Picture1->show();
        d->inner->setFocus();
        QTest::keyClick(d->inner, Qt::Key_Escape);
        QVERIFY(!d->Picture1->isVisible());
        QCOMPARE(Screens::existing<KeyedDialog>(), d);
        d->Picture1->show();
        d->box->setFocus();
        QTest::keyClick(d->box, Qt::Key_Escape);
        QVERIFY(!d->Picture1->isVisible());
        QCOMPARE(Screens::existing<KeyedDialog>(), d);
        QCOMPARE(KeyedDialog::unloads, 0);
        QCOMPARE(d->modeClicks, 0);

        QTest::keyClick(d->box, Qt::Key_Escape);
        QVERIFY(!Screens::existing<KeyedDialog>());
        QCOMPARE(KeyedDialog::unloads, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Whatever a screen makes, and whenever: a button made with new after
    // the load and a toolbar action added on activation take Tab and Enter;
    // a read-only box made with new shows a text given twice from its start
    // and is no Tab stop until it takes input; every Tab stop shows the
    // focus mark.
    void defaultsReachWhatAppearsLater()
    {
        auto* s = Screens::show<GrowingScreen>();
        QVERIFY(QTest::qWaitForWindowActive(s));
        QVERIFY(s->late);
        QToolButton* action = qobject_cast<QToolButton*>(s->bar->widgetForAction(s->lateAction));
        QVERIFY(action);
        QVERIFY(s->late->focusPolicy() & Qt::TabFocus);
        QVERIFY(action->focusPolicy() & Qt::TabFocus);
        int lateClicks = 0, exports = 0;
        QObject::connect(s->late, &QPushButton::clicked, [&] { ++lateClicks; });
        QObject::connect(s->lateAction, &QAction::triggered, [&] { ++exports; });
        s->late->setFocus();
        QTest::keyClick(s->late, Qt::Key_Return);
        action->setFocus();
        QTest::keyClick(action, Qt::Key_Return);
        QCOMPARE(lateClicks, 1);
        QCOMPARE(exports, 1);

        QVERIFY(!(s->shown->focusPolicy() & Qt::TabFocus));
        const QString long_ = QStringLiteral("南湾物业管理处工程维修部第一班组");
        s->shown->setText(long_);
        s->shown->setText(long_);
        QCOMPARE(s->shown->cursorPosition(), 0);
        s->shown->setReadOnly(false);
        QVERIFY(s->shown->focusPolicy() & Qt::TabFocus);
        s->shown->setReadOnly(true);
        QVERIFY(!(s->shown->focusPolicy() & Qt::TabFocus));

        // The focus mark: the stop Tab reaches is framed; the screen's
        // pixels differ from the same screen with the focus elsewhere.
        s->first->setFocus(Qt::TabFocusReason);
        QCOMPARE(markedFocus(), s->first);
        const QImage marked = s->grab().toImage();
        TestSupport::saveShot(s, QStringLiteral("kit-focus-mark"));
        s->grid->setFocus(Qt::TabFocusReason);
        QCOMPARE(markedFocus(), s->grid);
        QVERIFY(s->grab().toImage() != marked);
        s->shown->setFocus(Qt::MouseFocusReason);
        QCOMPARE(markedFocus(), nullptr);
        Screens::unload(s, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the registry records of a screen as the kit builds it, and the
    // windows shown: a screen's class is recorded, a dialog made in a
    // function is not. Escape clicks only the named close button.
    void registryRecordsWhatTheKitMade()
    {
        Screens::clearShownWindows();
        auto* s = Screens::show<GrowingScreen>();
        QVERIFY(QTest::qWaitForWindowActive(s));
        const std::optional<Screens::ScreenRecord> r =
            Screens::recordOf(QStringLiteral("(anonymous namespace)::GrowingScreen"));
        QVERIFY(r);
        QCOMPARE(int(r->panels.size()), 2);
        QCOMPARE(r->panels[0].name, QStringLiteral("Picture1"));
        QVERIFY(r->panels[0].closeNamed);
        QCOMPARE(r->panels[0].closeButton, QStringLiteral("Command3"));
        QCOMPARE(r->panels[1].name, QStringLiteral("Picture2"));
        QVERIFY(!r->panels[1].closeNamed);
        QCOMPARE(int(r->grids.size()), 1);
        const Screens::GridRecord& g = r->grids[0];
        QCOMPARE(g.name, QStringLiteral("MSFlexGrid1"));
        QCOMPARE(g.grid.data(), static_cast<QWidget*>(s->grid));
        QVERIFY(g.choosesRows);
        QVERIFY(!g.activatesRows);
        QCOMPARE(g.activeColumns, std::vector<int>{1});
        QCOMPARE(g.rowButtons, QStringList{QStringLiteral("Command2")});

        s->Picture1->show();
        s->Picture2->show();
        s->Picture2->raise();
        int closes = 0;
        QObject::connect(s->close, &QPushButton::clicked, [&] { ++closes; });
        s->first->setFocus();
        QTest::keyClick(s->first, Qt::Key_Escape);
        QCOMPARE(closes, 1);

        QDialog plain;
        plain.setObjectName(QStringLiteral("plain"));
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QStringList unrecorded, recorded;
        for (const Screens::ShownWindow& w : Screens::shownWindows())
            (w.recorded ? recorded : unrecorded) << w.objectName;
        QVERIFY2(recorded.contains(QStringLiteral("GrowingScreen")), qPrintable(recorded.join(' ')));
        QCOMPARE(unrecorded, QStringList{QStringLiteral("plain")});
        plain.close();
        Screens::unload(s, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Its record stays, with nothing loaded behind it.
        QVERIFY(!Screens::recordOf(QStringLiteral("(anonymous namespace)::GrowingScreen"))->grids[0].grid);
    }

    // A list that drops down: the arrows move without taking, Enter, Space
    // or a click take, Escape hides it and puts back the item it had.
    void dropDownListTakesOnlyByEnterSpaceOrClick()
    {
        QWidget form;
        form.resize(300, 300);
        QListWidget* list = dropDownList(&form, "List2", {0, 0, 3000, 3000});
        list->addItems({QStringLiteral("P01 出纳"), QStringLiteral("P02 会计"), QStringLiteral("P03 主管")});
        list->setCurrentRow(0);
        QStringList taken;
        QObject::connect(list, &QListWidget::itemClicked, [&](QListWidgetItem* i) {
            taken << i->text();
            list->hide();
        });
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        list->hide();
        popUp(list);
        QVERIFY(list->isVisible() && list->hasFocus());
        QVERIFY(list->currentItem()->isSelected());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(taken.isEmpty());
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        QCOMPARE(list->currentRow(), 0);
        popUp(list);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(taken, QStringList{QStringLiteral("P02 会计")});
        popUp(list);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(taken.last(), QStringLiteral("P03 主管"));
        popUp(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(taken.last(), QStringLiteral("P01 出纳"));
    }

    // A combo box of a screen opens on its current entry: Down then Enter
    // takes the one after it.
    void comboOpensOnItsCurrentEntry()
    {
        auto* s = Screens::show<GrowingScreen>();
        QVERIFY(QTest::qWaitForWindowActive(s));
        QComboBox* combo = comboBox(s, "Combo1", {120, 600, 2000, 300});
        combo->addItems({QStringLiteral("银行卡"), QStringLiteral("现金"), QStringLiteral("支票")});
        combo->setCurrentIndex(1);
        combo->show();
        combo->setFocus();
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        QCOMPARE(combo->view()->currentIndex().row(), 1);
        QVERIFY(combo->view()->selectionModel()->isSelected(combo->view()->currentIndex()));
        TestSupport::saveShot(combo->view()->window(), QStringLiteral("kit-combo-open"));
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_COMPARE(combo->currentIndex(), 2);
        Screens::unload(s, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // In a dialog as in a screen of the main window: Enter (either key) and
    // Space press the button with the focus, once however long Enter is
    // held; Enter elsewhere presses no button, the first one not either.
    void enterPressesOnlyTheFocusedButton_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("dialog") << true;
        QTest::newRow("screen") << false;
    }

    void enterPressesOnlyTheFocusedButton()
    {
        QFETCH(bool, dialog);
        std::unique_ptr<QWidget> form(dialog ? new QDialog : new QWidget);
        form->resize(400, 200);
        QLineEdit* box = textBox(form.get(), "Text1", {120, 90, 1500, 300});
        QPushButton* first = button(form.get(), "Command1", "保存", {120, 600, 1200, 375});
        QPushButton* second = button(form.get(), "Command2", "退出", {1500, 600, 1200, 375});
        int firstPressed = 0;
        int secondPressed = 0;
        QObject::connect(first, &QPushButton::clicked, [&] { ++firstPressed; });
        QObject::connect(second, &QPushButton::clicked, [&] { ++secondPressed; });
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));

        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(firstPressed + secondPressed, 0);

        second->setFocus();
        QTest::keyClick(second, Qt::Key_Return);
        QCOMPARE(secondPressed, 1);
        QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(secondPressed, 2);
        QTest::keyClick(second, Qt::Key_Space);
        QCOMPARE(secondPressed, 3);
        QTest::keyPress(second, Qt::Key_Return);
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(second, &held);
        QTest::keyRelease(second, Qt::Key_Return);
        QCOMPARE(secondPressed, 4);
        QCOMPARE(firstPressed, 0);

        // A screen's own key handler on the button takes Enter first.
        struct TakesEnter : QObject {
            bool eventFilter(QObject*, QEvent* e) override
            {
                return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return;
            }
        } takes;
        second->installEventFilter(&takes);
        QTest::keyClick(second, Qt::Key_Return);
        QCOMPARE(secondPressed, 4);
    }

    void panelLooks_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("shadow");
        QTest::newRow("flat") << int(PanelLook::Flat) << int(QFrame::NoFrame) << int(QFrame::Plain);
        QTest::newRow("box") << int(PanelLook::Box) << int(QFrame::Box) << int(QFrame::Plain);
        QTest::newRow("raised") << int(PanelLook::Raised) << int(QFrame::Panel) << int(QFrame::Raised);
    }
    void panelLooks()
    {
        QFETCH(int, look);
        QFETCH(int, shape);
        QFETCH(int, shadow);
        QWidget form;
        QFrame* f = panel(&form, "Frame1", Twips, PanelLook(look), true);
        QCOMPARE(int(f->frameShape()), shape);
        QCOMPARE(int(f->frameShadow()), shadow);
        QVERIFY(f->autoFillBackground());
        QVERIFY(!panel(&form, "Frame2", Twips, PanelLook(look))->autoFillBackground());
    }

    void datePickers()
    {
        QWidget form;
        QDateEdit* today = datePicker(&form, "dtDate", Twips);
        QVERIFY(today->calendarPopup());
        QCOMPARE(today->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(today->date(), QDate::currentDate());
        QDateEdit* given = datePicker(&form, "d2", Twips, Platform::shortDateFormat(), QDate(2024, 5, 3));
        QCOMPARE(given->displayFormat(), Platform::shortDateFormat());
        QCOMPARE(given->text(), QStringLiteral("2024/5/3"));
        // No format keeps the locale's; no date the box's own start.
        QDateEdit* plain = datePicker(&form, "d3", Twips, QString(), QDate());
        QCOMPARE(plain->displayFormat(), QDateEdit().displayFormat());
        QCOMPARE(plain->date(), QDateEdit().date());
    }

    // A list box lays its items out as a plain list does, though it measures
    // one item of each shape only.
    void listBoxItemsSizedAsMeasured()
    {
        QWidget screen;
        QListWidget* list = listBox(&screen, QStringLiteral("List1"), Twips);
        QListWidget plain(&screen);
        const QStringList texts{"现金-2024-00001 [2024-01-02]",
                                "网上银行-2024-00017 [2024-11-30]",
                                "支票-2024-99999 [2024-12-31]",
                                "现金-2024-00002 [2024-01-03]",
                                "W",
                                "WWWWWW"};
        for (QListWidget* l : {list, &plain}) {
            l->setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
            l->addItems(texts);
            l->addItem(new QListWidgetItem(Forms::leafIcon(), QStringLiteral("现金-2024-00003 [2024-01-04]")));
            l->resize(300, 400);
        }
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        for (int i = 0; i < plain.count(); ++i)
            QCOMPARE(list->visualItemRect(list->item(i)).size(), plain.visualItemRect(plain.item(i)).size());
    }

    void flexGridTakesTheFont()
    {
        QWidget form;
        QFont f(QStringLiteral("宋体"));
        f.setPointSizeF(9);
        FlexGrid* g = flexGrid(&form, "MSFlexGrid1", Twips, f);
        QCOMPARE(g->gridFont().family(), f.family());
        QCOMPARE(g->gridFont().pointSizeF(), 9.0);
    }

    // The guards give back the state they found, so they nest and leave a
    // caller's own "off" alone.
    void redrawGuardsRestoreTheEarlierState()
    {
        FlexGrid g;
        {
            FlexGrid::RedrawOff outer(&g);
            QVERIFY(!g.Redraw());
            {
                FlexGrid::RedrawOff inner(&g);
                QVERIFY(!g.Redraw());
            }
            QVERIFY(!g.Redraw());
        }
        QVERIFY(g.Redraw());
        g.setRedraw(false);
        {
            FlexGrid::RedrawOff off(&g);
        }
        QVERIFY(!g.Redraw());

        QListWidget list;
        {
            UpdatesOff off(&list);
            QVERIFY(!list.updatesEnabled());
        }
        QVERIFY(list.updatesEnabled());
    }

    // A list box filled under the guard is drawn once, laid out with its
    // scroll bars before it is drawn rather than drawn again after.
    void aFilledListIsDrawnOnce()
    {
        QWidget screen;
        QListWidget* list = listBox(&screen, QStringLiteral("List1"), Twips);
        list->addItems({QStringLiteral("现金-2024-00001 [2024-01-02]")});
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCoreApplication::processEvents();
        TestSupport::PaintCount paints(list->viewport());
        QStringList texts;
        for (int i = 0; i < 300; ++i)
            texts << QStringLiteral("网上银行-2024-%1 [2024-11-30]").arg(i, 5, 10, QLatin1Char('0'));
        {
            UpdatesOff off(list);
            list->clear();
            list->addItems(texts);
        }
        TestSupport::PaintCount::settle();
        QCOMPARE(paints.count(), 1);
        QVERIFY(list->verticalScrollBar()->isVisible());
    }

    void clickPressesAnEnabledButton_data()
    {
        QTest::addColumn<int>("by");
        QTest::newRow("mouse") << int(TestSupport::By::Mouse);
        QTest::newRow("click") << int(TestSupport::By::Click);
    }
    void clickPressesAnEnabledButton()
    {
        QFETCH(int, by);
        QWidget form;
        QPushButton* b = button(&form, "Command1", "确定", Twips);
        int pressed = 0;
        connect(b, &QPushButton::clicked, [&] { ++pressed; });
        form.show();
        TestSupport::click(b, TestSupport::Check::EnabledAndVisible, TestSupport::By(by));
        QCOMPARE(pressed, 1);
    }

    // A button that cannot be pressed fails the test and is not pressed.
    void clickRefusesWhatCannotBePressed_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("check");
        QTest::newRow("disabled") << false << int(TestSupport::Check::Enabled);
        QTest::newRow("hidden") << true << int(TestSupport::Check::EnabledAndVisible);
    }
    void clickRefusesWhatCannotBePressed()
    {
        QFETCH(bool, enabled);
        QFETCH(int, check);
        QWidget form;
        QPushButton* b = button(&form, "Command1", "确定", Twips);
        b->setEnabled(enabled);
        int pressed = 0;
        connect(b, &QPushButton::clicked, [&] { ++pressed; });
        QEXPECT_FAIL("", "the button cannot be pressed", Continue);
        TestSupport::click(b, TestSupport::Check(check), TestSupport::By::Click);
        QCOMPARE(pressed, 0);
    }

    void chooseComboTakesTheFirstItemStartingWithTheText()
    {
        QWidget form;
        QComboBox* c = comboBox(&form, "Combo1", Twips);
        c->addItems({QStringLiteral("01 收款组"), QStringLiteral("02 票据组"), QStringLiteral("02 票据组二")});
        int activated = -1;
        connect(c, &QComboBox::activated, [&](int i) { activated = i; });
        TestSupport::chooseCombo(c, QStringLiteral("02"));
        QCOMPARE(c->currentIndex(), 1);
        QCOMPARE(activated, 1);
    }

    // A figure wider than its box is shown whole in a smaller font, the box
    // keeping its size; one that fits keeps the box's font. Boxes of the
    // screens' sizes: the issue total (1300 twips), the write-off totals
    // (1200) and the audit's amount cells (1450).
    void wholeFigures_data()
    {
        QTest::addColumn<int>("widthTwips");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("issue total, 12 digits") << 1300 << "123456790462.30" << true;
        QTest::newRow("write-off total, 12 digits") << 1200 << "740740734075.00" << true;
        QTest::newRow("audit cell, 15 digits") << 1450 << "900000000000008.00" << true;
        QTest::newRow("negative, 12 digits") << 1200 << "-123456790462.30" << true;
        QTest::newRow("fits") << 1300 << "1234.50" << false;
        QTest::newRow("out of range") << 1200 << "金额超出范围" << true;
        QTest::newRow("out of range, wider box") << 1450 << "金额超出范围" << false;
    }
    void wholeFigures()
    {
        QFETCH(int, widthTwips);
        QFETCH(QString, figure);
        QFETCH(bool, smaller);
        Platform::installFonts();
        QWidget form;
        QFont screenFont(QStringLiteral("宋体"));
        screenFont.setPointSizeF(9);
        form.setFont(screenFont);
        form.resize(400, 100);
        QLineEdit* box = textBox(&form, "Text2", {120, 120, widthTwips, 300});
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit* plain = textBox(&form, "Text3", {120, 600, widthTwips, 300});
        plain->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        showWholeFigures(box);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        box->setText(figure);
        plain->setText(figure);
        QVERIFY(TestSupport::showsWholeText(box));
        QCOMPARE(box->size(), QSize(Platform::toPixels(widthTwips), 20));
        QCOMPARE(box->font().pointSizeF() < 9, smaller);
        // Without the kit the figure loses its first digits.
        QCOMPARE(TestSupport::showsWholeText(plain), !smaller);
        // A figure that fits takes the box's own font again.
        box->setText(QStringLiteral("0.00"));
        QCOMPARE(box->font().pointSizeF(), 9.0);
        const QString shots = qEnvironmentVariable("KARSODEL_SCREENSHOTS");
        if (!shots.isEmpty() && smaller) {
            box->setText(figure);
            QDir().mkpath(shots);
            form.grab().save(QDir(shots).filePath(QStringLiteral("amount-box-%1.png").arg(widthTwips)));
        }
    }

    // The kit's labels and boxes show their values: a number too wide for
    // its label is drawn smaller, whole; a name is cut at its end in the
    // label's own font, ending with "…"; a label aligned otherwise than left
    // fits its whole text, down to the readable size, and past it shows its
    // start with the mark. The label's text stays as the screen set it.
    void valueLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<bool>("cut");
        const QString name = QString(36, QChar(0x534E)) + QStringLiteral("物业公司");
        QTest::newRow("voucher number") << QStringLiteral("SR20261213-HUATING-000001") << int(Qt::AlignLeft) << true
                                        << false;
        QTest::newRow("caption and amount")
            << QStringLiteral("借方总计：3196296296419.59元") << int(Qt::AlignLeft) << true << false;
        QTest::newRow("code and name") << QStringLiteral("0101 ") + name << int(Qt::AlignLeft) << false << true;
        QTest::newRow("name") << name << int(Qt::AlignLeft) << false << true;
        QTest::newRow("short name, right-aligned") << name.right(12) << int(Qt::AlignRight) << true << false;
        QTest::newRow("name, right-aligned") << name << int(Qt::AlignRight) << true << true;
        QTest::newRow("fits") << QStringLiteral("HX00001") << int(Qt::AlignLeft) << false << false;
    }
    void valueLabels()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(bool, smaller);
        QFETCH(bool, cut);
        Platform::installFonts();
        QWidget form;
        QFont screenFont(QStringLiteral("宋体"));
        screenFont.setPointSizeF(9);
        form.setFont(screenFont);
        form.resize(400, 100);
        QLabel* value = label(&form, "Label5(0)", QString(), {120, 120, 2100, 270}, Qt::Alignment(alignment));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        value->setText(text);
        (void)form.grab();
        QCOMPARE(value->text(), text);
        QCOMPARE(value->font().pointSizeF() < 9, smaller);
        QVERIFY(value->font().pointSizeF() >= Draw::ReadableSize);
        const bool left = alignment == Qt::AlignLeft;
        const QString whole = left ? text.left(figureEnd(text)) : text;
        const QString shown = shownText(value);
        QCOMPARE(shown != text, cut);
        if (cut) {
            QVERIFY2(shown.endsWith(QStringLiteral("…")) && text.startsWith(shown.chopped(1)), qPrintable(shown));
            QVERIFY(QFontMetricsF(value->font()).horizontalAdvance(shown) <= textRoom(value) + 0.5);
        } else {
            QVERIFY(QFontMetricsF(value->font()).horizontalAdvance(whole) <= textRoom(value) + 0.5);
        }
        // Back to the form's font once the text fits.
        value->setText(QStringLiteral("1"));
        (void)form.grab();
        QCOMPARE(value->font().pointSizeF(), 9.0);
        QVERIFY(!value->testAttribute(Qt::WA_SetFont));
    }

    // A box shows the start of a text the screen gives it (the user's
    // typing keeps its cursor), and while read-only every digit of it.
    void boxesShowTheStart()
    {
        Platform::installFonts();
        QWidget form;
        QFont screenFont(QStringLiteral("宋体"));
        screenFont.setPointSizeF(9);
        form.setFont(screenFont);
        form.resize(400, 100);
        QLineEdit* dept = textBox(&form, "Text5", {120, 120, 1500, 300});
        dept->setReadOnly(true);
        QLineEdit* number = textBox(&form, "Text3", {120, 480, 1500, 300});
        number->setReadOnly(true);
        QLineEdit* typed = textBox(&form, "Text1", {120, 840, 1500, 300});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString name = QString(36, QChar(0x534E)) + QStringLiteral("物业公司");
        dept->setText(name);
        QCOMPARE(dept->cursorPosition(), 0);
        QCOMPARE(dept->font().pointSizeF(), 9.0);
        // The same text again (no change to tell of), and the focus passing
        // through the read-only box, the user moving its cursor on the way.
        dept->setText(name);
        QCOMPARE(dept->cursorPosition(), 0);
        QApplication::setActiveWindow(&form);
        dept->setFocus();
        QTest::keyClick(dept, Qt::Key_End);
        QCOMPARE(dept->cursorPosition(), name.size());
        number->setFocus();
        QCOMPARE(dept->cursorPosition(), 0);
        number->setText(QStringLiteral("SR20261213-HUATING-000001"));
        QVERIFY(number->font().pointSizeF() < 9);
        QVERIFY(QFontMetricsF(number->font()).horizontalAdvance(number->text()) < textRoom(number));
        // Given by the screen: its start; typed by the user: the cursor
        // follows the typing, in the box's own font.
        typed->setText(name);
        QCOMPARE(typed->cursorPosition(), 0);
        QApplication::setActiveWindow(&form);
        typed->setFocus();
        typed->end(false);
        QTest::keyClicks(typed, QStringLiteral("12345678901234567890"));
        QCOMPARE(typed->cursorPosition(), typed->text().size());
        QCOMPARE(typed->font().pointSizeF(), 9.0);
    }

    // A panel takes the focus as it shows and Tab goes round its own
    // controls only; closed by its button or by Escape it gives the focus
    // back to the control that opened it; opened by a button that then
    // disables itself, the focus goes to the next Tab stop and back to the
    // button once it is enabled again.
    void panelsTakeAndGiveBackTheFocus()
    {
        auto* s = Screens::show<FocusScreen>();
        QVERIFY(QTest::qWaitForWindowActive(s));
        // Opened, the screen's first Tab stop has the keys.
        QCOMPARE(QApplication::focusWidget(), s->opener);
        QTest::keyClick(s->opener, Qt::Key_Space);
        QVERIFY(s->Picture1->isVisible());
        QCOMPARE(QApplication::focusWidget(), s->Text2);
        QCOMPARE(markedFocus(), s->Text2);
        const QList<QWidget*> inPanel{s->Text2, s->confirm, s->close};
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(inPanel.contains(QApplication::focusWidget()),
                     qPrintable(QApplication::focusWidget()->objectName()));
        }
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            QVERIFY2(inPanel.contains(QApplication::focusWidget()),
                     qPrintable(QApplication::focusWidget()->objectName()));
        }
        // A Tab stop under the panel given the focus by Tab sends it into
        // the panel.
        s->exit->setFocus(Qt::TabFocusReason);
        QVERIFY(inPanel.contains(QApplication::focusWidget()));
        s->confirm->setFocus();
        QTest::keyClick(s->confirm, Qt::Key_Return);
        QVERIFY(!s->Picture1->isVisible());
        QCOMPARE(QApplication::focusWidget(), s->opener);
        QTest::keyClick(s->opener, Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!s->Picture1->isVisible());
        QCOMPARE(QApplication::focusWidget(), s->opener);
        QCOMPARE(markedFocus(), s->opener);

        // The opener disables itself as the panel opens.
        auto off = QObject::connect(s->opener, &QPushButton::clicked, [s] { s->opener->setEnabled(false); });
        QTest::keyClick(s->opener, Qt::Key_Space);
        QVERIFY(s->Picture1->isVisible());
        QVERIFY(s->Picture1->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), s->dateButton);
        s->opener->setEnabled(true);
        QCOMPARE(QApplication::focusWidget(), s->opener);
        QObject::disconnect(off);
        Screens::unload(s, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Panels sharing one close button are one view: shown together, Tab
    // goes round both; Escape closes both and gives the focus back to the
    // button that showed them.
    void aViewOfPanelsIsOnePanel()
    {
        auto* s = Screens::show<FocusScreen>();
        QVERIFY(QTest::qWaitForWindowActive(s));
        s->modeButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(s->modeButton, Qt::Key_Space);
        QVERIFY(s->Picture1->isVisible() && s->Picture3->isVisible());
        QSet<QWidget*> reached;
        for (int i = 0; i < 5; ++i) {
            QWidget* f = QApplication::focusWidget();
            QVERIFY2(s->Picture1->isAncestorOf(f) || s->Picture3->isAncestorOf(f), qPrintable(f->objectName()));
            reached << f;
            QTest::keyClick(f, Qt::Key_Tab);
        }
        QCOMPARE(reached, (QSet<QWidget*>{s->Text2, s->confirm, s->close, s->Text3}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!s->Picture1->isVisible() && !s->Picture3->isVisible());
        QCOMPARE(QApplication::focusWidget(), s->modeButton);
        Screens::unload(s, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A wait that disables the strip holding the focused button gives the
    // focus back to it when it ends, unless the user put it elsewhere.
    void aWaitGivesTheFocusBack()
    {
        auto* s = Screens::show<FocusScreen>();
        QVERIFY(QTest::qWaitForWindowActive(s));
        s->dateButton->setFocus();
        s->strip->setEnabled(false);
        QVERIFY(QApplication::focusWidget() != s->dateButton);
        s->strip->setEnabled(true);
        QCOMPARE(QApplication::focusWidget(), s->dateButton);
        s->strip->setEnabled(false);
        s->Text1->setFocus(Qt::MouseFocusReason);
        s->strip->setEnabled(true);
        QCOMPARE(QApplication::focusWidget(), s->Text1);
        Screens::unload(s, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A part declared as the screen is built is in the screen's record and
    // made once, by whoever asks first (the screen, or a check through the
    // record), hidden and named; its record makes nothing once the screen
    // is gone.
    void partsMadeWhenAsked()
    {
        auto* s = Screens::show<FocusScreen>();
        QVERIFY(QTest::qWaitForWindowActive(s));
        const QString cls = QStringLiteral("(anonymous namespace)::FocusScreen");
        const std::optional<Screens::ScreenRecord> r = Screens::recordOf(cls);
        QVERIFY(r);
        QCOMPARE(int(r->later.size()), 1);
        const Screens::LaterRecord& l = r->later[0];
        QCOMPARE(l.name, QStringLiteral("MonthView1"));
        QCOMPARE(l.kind, QStringLiteral("QCalendarWidget"));
        QCOMPARE(l.from, QStringLiteral("Text1"));
        QVERIFY(!s->MonthView1.built());
        QVERIFY(!s->findChild<QCalendarWidget*>());
        QWidget* made = l.build();
        QVERIFY(made);
        QCOMPARE(made->objectName(), QStringLiteral("MonthView1"));
        QCOMPARE(made->parentWidget(), static_cast<QWidget*>(s));
        QVERIFY(!made->isVisibleTo(s));
        QCOMPARE(static_cast<QWidget*>(s->MonthView1.built()), made);
        QCOMPARE(l.build(), made);
        QCOMPARE(static_cast<QWidget*>(s->MonthView1.get()), made);
        QCOMPARE(s->findChildren<QCalendarWidget*>().size(), 1);
        Screens::unload(s, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Screens::recordOf(cls)->later[0].build());
    }

    // What is lit is what acts: a tree whose keys only move chooses the
    // node it shows as the focus leaves it; a combo box that chooses on
    // Enter or leaving runs its choice once, not at every arrow; a
    // calendar takes the focus, a date by Enter or Space, and gives the
    // focus back to its button.
    void whatIsLitIsWhatActs()
    {
        auto* s = Screens::show<FocusScreen>();
        QVERIFY(QTest::qWaitForWindowActive(s));
        s->TreeView1->setCurrentItem(s->TreeView1->topLevelItem(1));
        s->TreeView1->setFocus();
        QTest::keyClick(s->TreeView1, Qt::Key_Down);
        QVERIFY(s->chosen.isEmpty());
        QTest::keyClick(s->TreeView1, Qt::Key_Tab);
        QCOMPARE(s->chosen, QStringList{QStringLiteral("03 收款收据")});
        QCOMPARE(s->TreeView1->currentItem()->text(0), QStringLiteral("03 收款收据"));
        // Left with nothing moved, nothing is chosen again.
        s->TreeView1->setFocus();
        QTest::keyClick(s->TreeView1, Qt::Key_Tab);
        QCOMPARE(s->chosen.size(), 1);

        s->Combo1->setCurrentIndex(0);
        s->Combo1->setFocus();
        QTest::keyClick(s->Combo1, Qt::Key_Down);
        QTest::keyClick(s->Combo1, Qt::Key_Down);
        QCOMPARE(s->Combo1->currentIndex(), 2);
        QVERIFY(s->typeChoices.isEmpty());
        QTest::keyClick(s->Combo1, Qt::Key_Return);
        QCOMPARE(s->typeChoices, QList<int>{2});
        QTest::keyClick(s->Combo1, Qt::Key_Up);
        QCOMPARE(s->typeChoices.size(), 1);
        QTest::keyClick(s->Combo1, Qt::Key_Tab);
        QCOMPARE(s->typeChoices, (QList<int>{2, 1}));

        // Made as its button first opens it, it takes the focus as one
        // made with the screen does.
        QVERIFY(!s->MonthView1.built());
        s->dateButton->setFocus();
        QTest::keyClick(s->dateButton, Qt::Key_Space);
        QVERIFY(s->MonthView1.built());
        QVERIFY(s->MonthView1->isVisible());
        QVERIFY(s->MonthView1->isAncestorOf(QApplication::focusWidget()));
        // Whole, and inside its screen.
        QVERIFY(s->MonthView1->width() >= s->MonthView1->sizeHint().width());
        QVERIFY(s->MonthView1->height() >= s->MonthView1->sizeHint().height());
        QVERIFY(s->rect().contains(s->MonthView1->geometry()));
        const QDate shown = s->MonthView1->selectedDate();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!s->MonthView1->isVisible());
        QCOMPARE(s->Text1->text(), shown.toString(Qt::ISODate));
        QCOMPARE(QApplication::focusWidget(), s->dateButton);
        Screens::unload(s, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A drop-down with no current entry opens on its first: Enter takes it.
    void dropDownsOpenOnTheFirstWithNoneCurrent()
    {
        QWidget form;
        form.resize(300, 300);
        QListWidget* list = dropDownList(&form, "List2", {0, 0, 3000, 3000});
        list->addItems({QStringLiteral("P01 出纳"), QStringLiteral("P02 会计")});
        QStringList taken;
        QObject::connect(list, &QListWidget::itemClicked, [&](QListWidgetItem* i) { taken << i->text(); });
        TreeView* tree = treeView(&form, "TreeView2", {0, 0, 3000, 3000});
        for (const char* t : {"D01 财务部", "D02 后勤部"})
            tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(t)}));
        tree->setDropDown(true);
        tree->onNodeClick = [&](QTreeWidgetItem* n) { taken << n->text(0); };
        tree->hide();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        list->hide();
        list->setCurrentItem(nullptr);
        popUp(list);
        QCOMPARE(list->currentRow(), 0);
        QTest::keyClick(list, Qt::Key_Escape);
        QCOMPARE(list->currentRow(), -1);
        popUp(list);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(taken, QStringList{QStringLiteral("P01 出纳")});
        popUp(tree);
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(taken.last(), QStringLiteral("D02 后勤部"));
    }

    // A modal screen opened over a control gives the keys back to it.
    void aModalScreenGivesTheFocusBack()
    {
        auto* s = Screens::show<FocusScreen>();
        QVERIFY(QTest::qWaitForWindowActive(s));
        s->Combo1->setFocus();
        QTimer::singleShot(50, [] {
            if (QWidget* m = QApplication::activeModalWidget())
                m->close();
        });
        Screens::showModal<KeyedDialog>();
        QTRY_COMPARE(QApplication::focusWidget(), s->Combo1);
        Screens::unload(s, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestFormsKit)
#include "tst_forms_kit.moc"

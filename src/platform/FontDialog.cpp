/*
 * Builds a modal font dialog of three columns, each a read-only or typed box over a list, with a
 * sample and OK and Cancel beside them. Picking a list row copies its text into the box above it.
 * Typing a size selects the matching standard row without echoing back into the box. Every change
 * ends in update(), which enables OK only for a positive size and redraws the sample.
 * showFontDialog runs the dialog and returns chosen() only when it is accepted.
 */
#include "platform/FontDialog.h"

#include "platform/Fonts.h"
#include "platform/Screens.h"

#include <QDialog>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dialogs {

namespace {

const QString Regular = QStringLiteral("常规");
const QString Bold = QStringLiteral("粗体");
// The sizes offered in the size list; sizeText formats both them and typed sizes, so a typed size
// that equals one of them finds its row by text.
const double StandardSizes[] = {5,  5.5, 6.5, 7.5, 8,  9,  10, 10.5, 11, 12, 14, 15,
                                16, 18,  20,  22,  24, 26, 28, 36,   42, 48, 72};

QString sizeText(double points)
{
    // With 'g' and six significant digits, trailing zeros go: 10.5 gives "10.5" and 12 gives "12",
    // so a typed "12.0" is looked up as "12".
    return QString::number(points, 'g', 6);
}

// The row whose text equals `text` (names: in any case), or -1.
int rowOf(const QListWidget* list, const QString& text)
{
    // A linear scan. -1 tells setCurrentRow to leave no row current.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

class FontDialog : public QDialog {
public:
    FontDialog(QWidget* parent, const QFont& initial);
    QFont chosen() const;

private:
    template <class W> W* named(W* w, const char* name)
    {
        w->setObjectName(QString::fromUtf8(name));
        return w;
    }
    void listChosen(QListWidget* list, QLineEdit* box);
    void sizeTyped();
    void update();
    double size() const;

    QLineEdit* nameBox_;
    QLineEdit* styleBox_;
    QLineEdit* sizeBox_;
    QListWidget* names_;
    QListWidget* styles_;
    QListWidget* sizes_;
    QLabel* sample_;
    QPushButton* ok_;
};

FontDialog::FontDialog(QWidget* parent, const QFont& initial) : QDialog(parent)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("字体"));

    nameBox_ = named(new QLineEdit(this), "nameBox");
    styleBox_ = named(new QLineEdit(this), "styleBox");
    sizeBox_ = named(new QLineEdit(this), "sizeBox");
    nameBox_->setReadOnly(true);
    styleBox_->setReadOnly(true);
    // Typing is limited to numbers with at most two decimals between the bounds. Text still being
    // typed, such as an empty box, reaches sizeTyped anyway, and size() turns it into 0.
    sizeBox_->setValidator(new QDoubleValidator(1, 1638, 2, sizeBox_));
    names_ = named(new QListWidget(this), "names");
    styles_ = named(new QListWidget(this), "styles");
    sizes_ = named(new QListWidget(this), "sizes");

    QStringList names = Platform::fontNames();
    const QString name = initial.family().trimmed();
    // A given family not in the list goes in as row 0, so it can be current. A name that differs
    // only in case is not added.
    if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
        names.prepend(name);
    names_->addItems(names);
    styles_->addItems({Regular, Bold});
    for (double points : StandardSizes)
        sizes_->addItem(sizeText(points));

    auto* sampleBox = new QGroupBox(QStringLiteral("示例"), this);
    sample_ = named(new QLabel(QStringLiteral("AaBbYyZz 微软中文"), sampleBox), "sample");
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumHeight(70);
    (new QVBoxLayout(sampleBox))->addWidget(sample_);

    ok_ = named(new QPushButton(QStringLiteral("确定"), this), "ok");
    auto* cancel = named(new QPushButton(QStringLiteral("取消"), this), "cancel");
    ok_->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    const QList<std::pair<QString, QLineEdit*>> heads = {{QStringLiteral("字体(&F):"), nameBox_},
                                                         {QStringLiteral("字形(&Y):"), styleBox_},
                                                         {QStringLiteral("大小(&S):"), sizeBox_}};
    const QList<QListWidget*> lists = {names_, styles_, sizes_};
    for (int c = 0; c < 3; ++c) {
        auto* head = new QLabel(heads[c].first, this);
        // The shortcut of each head moves the focus to its list, not to its box.
        head->setBuddy(lists[c]);
        grid->addWidget(head, 0, c);
        grid->addWidget(heads[c].second, 1, c);
        grid->addWidget(lists[c], 2, c);
    }
    // The buttons span rows 1 and 2 of column 3, and the sample spans columns 0 to 2 of row 3.
    grid->addLayout(buttons, 1, 3, 2, 1);
    grid->addWidget(sampleBox, 3, 0, 1, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);

    // The given font, as given.
    nameBox_->setText(name);
    // The rows are set before the signals are connected, so listChosen does not run here and the
    // boxes keep the given text exactly, case included.
    names_->setCurrentRow(rowOf(names_, name));
    styleBox_->setText(initial.bold() ? Bold : Regular);
    styles_->setCurrentRow(initial.bold() ? 1 : 0);
    // Falls back to pointSize when pointSizeF is not positive.
    sizeBox_->setText(sizeText(initial.pointSizeF() > 0 ? initial.pointSizeF() : initial.pointSize()));
    // A size not among the standard ones, such as 13, leaves no size row current.
    sizes_->setCurrentRow(rowOf(sizes_, sizeBox_->text()));

    connect(names_, &QListWidget::currentRowChanged, this, [this] { listChosen(names_, nameBox_); });
    connect(styles_, &QListWidget::currentRowChanged, this, [this] { listChosen(styles_, styleBox_); });
    connect(sizes_, &QListWidget::currentRowChanged, this, [this] { listChosen(sizes_, sizeBox_); });
    // textEdited comes only from the user's typing, not from the setText in listChosen, so
    // choosing a size row does not loop back into sizeTyped.
    connect(sizeBox_, &QLineEdit::textEdited, this, [this] { sizeTyped(); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    names_->setFocus();
    // The sample and OK are set for the given font before any change is made.
    update();
    resize(460, 360);
}

void FontDialog::listChosen(QListWidget* list, QLineEdit* box)
{
    if (QListWidgetItem* item = list->currentItem())
        box->setText(item->text());
    update();
}

void FontDialog::sizeTyped()
{
    // Without the blocker, the row change would run listChosen and replace the typed text with the
    // row's text, turning "10.50" into "10.5" while the user types.
    const QSignalBlocker quiet(sizes_);
    // An invalid size gives "0", which matches no row, so the selection is cleared.
    sizes_->setCurrentRow(rowOf(sizes_, sizeText(size())));
    update();
}

double FontDialog::size() const
{
    bool ok = false;
    const double points = sizeBox_->text().trimmed().toDouble(&ok);
    // Text that is not a number, zero or negative gives 0, which disables OK and leaves the sample
    // at 9 points.
    return ok && points > 0 ? points : 0;
}

void FontDialog::update()
{
    ok_->setEnabled(size() > 0);
    // The sample uses the installed family the name maps to. chosen() keeps the name itself.
    QFont shown(Platform::fontFamilyFor(nameBox_->text()));
    // The sample is capped at 36 points: a chosen 72 is drawn at 36.
    shown.setPointSizeF(size() > 0 ? std::min(size(), 36.0) : 9);
    shown.setBold(styleBox_->text() == Bold);
    sample_->setFont(shown);
}

QFont FontDialog::chosen() const
{
    QFont f;
    // The face name as shown in the box, which may be a name added from the given font.
    f.setFamily(nameBox_->text());
    f.setPointSizeF(size());
    f.setBold(styleBox_->text() == Bold);
    return f;
}

} // namespace

std::optional<QFont> showFontDialog(QWidget* parent, const QFont& initial)
{
    FontDialog dialog(parent, initial);
    Screens::recordWindowClass(Screens::classNameOf(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

} // namespace Dialogs

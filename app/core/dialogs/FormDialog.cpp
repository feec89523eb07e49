#include "core/dialogs/FormDialog.h"

#include "core/db/DatabaseThread.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/MessageBar.h"
#include "core/ui/BusyIndicator.h"
#include "core/ui/DialogScrim.h"
#include "core/ui/FieldText.h"
#include "core/ui/Icons.h"
#include "core/ui/KeyRules.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/Palette.h"
#include "core/ui/ScannerKeys.h"
#include "core/ui/WrappedLabel.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace core {
namespace {

// Until the dialog knows its screen, the fields open this tall at most.
constexpr int kOpeningFieldsHeight = 460;
// The fields keep at least this much room on the shortest screen.
constexpr int kLeastFieldsHeight = 120;
// A title bar not yet known (the window not shown yet) is counted this tall.
constexpr int kFrameAllowance = 40;

} // namespace

// Opens at the height of its fields, up to the room the screen leaves them, so that a form shows
// whole (its error banner included) when the screen is tall enough, and a longer one scrolls.
class FormDialog::FieldsArea final : public QScrollArea
{
public:
    FieldsArea()
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    int fieldsHeight() const { return widget() ? widget()->sizeHint().height() : 0; }
    void setRoom(int room)
    {
        m_room = room;
        updateGeometry();
    }

    QSize minimumSizeHint() const override
    {
        return QSize(QScrollArea::minimumSizeHint().width(), std::min(fieldsHeight(), m_room));
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    // A banner shown or a field added changes the height the fields ask for.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int m_room = kOpeningFieldsHeight;
};

namespace {

constexpr int kHeaderIconSize = 26;

// An address is a few lines; far more is a paste gone wrong.
constexpr int kAddressLength = 500;

// Dark ink on the amber band of an edit, white on the blue band of a new record.
const QColor &bandInk(bool edit)
{
    return edit ? palette::kInk : palette::kOnPrimary;
}

// QPlainTextEdit has no length bound of its own: this one keeps at most maxLength characters
// however they come (typed, pasted, dropped, composed, set by the program). A paste is cut to the
// room left before it reaches the document, so a megabyte on the clipboard is never laid out.
class BoundedTextEdit final : public QPlainTextEdit
{
public:
    explicit BoundedTextEdit(int maxLength) : m_maxLength(maxLength)
    {
        connect(this, &QPlainTextEdit::textChanged, this, &BoundedTextEdit::cutToBound);
    }

protected:
    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source || !source->hasText()) {
            return;
        }
        QTextCursor cursor = textCursor();
        const int room = m_maxLength - length() + cursor.selectionEnd() - cursor.selectionStart();
        cursor.insertText(withinRoom(source->text(), room));
        setTextCursor(cursor);
        ensureCursorVisible();
    }

private:
    int length() const { return document()->characterCount() - 1; }

    // At most room characters of text, never half of a character outside the basic plane.
    static QString withinRoom(const QString &text, int room)
    {
        if (room <= 0) {
            return {};
        }
        if (text.size() <= room) {
            return text;
        }
        const int cut = text.at(room - 1).isHighSurrogate() ? room - 1 : room;
        return text.left(cut);
    }

    void cutToBound()
    {
        if (length() <= m_maxLength) {
            return;
        }
        // Never between the two halves of a character outside the basic plane.
        const int cut = document()->characterAt(m_maxLength - 1).isHighSurrogate() ? m_maxLength - 1
                                                                                   : m_maxLength;
        QTextCursor cursor(document());
        cursor.setPosition(cut);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }

    int m_maxLength;
};

// The room the suffix takes at the end of a price field.
constexpr int kSuffixRoom = 28;

class PriceEdit final : public QLineEdit
{
public:
    PriceEdit()
    {
        setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // A price reads left to right in both languages ("-5" never "5-"); its text and suffix
        // stand where the language puts them.
        setLayoutDirection(Qt::LeftToRight);
        auto *suffix = new QLabel(QStringLiteral("DA"));
        suffix->setObjectName(QStringLiteral("currencySuffix"));
        suffix->setProperty("look", QStringLiteral("fieldSuffix"));
        m_inside = new QHBoxLayout(this);
        m_inside->setContentsMargins(10, 0, 10, 0);
        m_inside->addStretch();
        m_inside->addWidget(suffix);
        onRetranslate(this, [this] { reserveRoom(); });
    }

private:
    // The suffix ends the field on the language's ending side (the left in Arabic); text margins
    // are absolute.
    void reserveRoom()
    {
        const bool arabic = isArabic();
        m_inside->setDirection(arabic ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
        setTextMargins(arabic ? QMargins(kSuffixRoom, 0, 0, 0) : QMargins(0, 0, kSuffixRoom, 0));
    }

    QHBoxLayout *m_inside = nullptr;
};

} // namespace

FormDialog::FormDialog(bool edit, QWidget *parent) : QDialog(parent), m_edit(edit)
{
    setObjectName(QStringLiteral("formDialog"));
    presentOverWindow(this);
    setModal(true);
    setProperty("look", QStringLiteral("form"));
    setProperty("edit", edit);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("formFields"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(24, 16, 24, 16);
    bodyColumn->setSpacing(14);
    m_error = new core::WrappedLabel;
    m_error->setObjectName(QStringLiteral("errorBanner"));
    m_error->setProperty("look", QStringLiteral("errorBanner"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->hide();
    onRetranslate(m_error, [this] {
        setDirectedText(m_error, m_errorKey.isEmpty() ? QString() : core::tr(m_errorKey));
    });
    bodyColumn->addWidget(m_error);
    m_fields = new QVBoxLayout;
    m_fields->setSpacing(14);
    bodyColumn->addLayout(m_fields);
    m_body = bodyColumn;
    bodyColumn->addStretch();
    m_scroll = new FieldsArea;
    m_scroll->setWidget(body);
    column->addWidget(m_scroll, 1);
    // A code scanned into one of the form's amounts is stored nowhere; the form says why.
    onCodeInAmount(this,
                   [this](const QString &) { showErrorKey(QLatin1String(kCodeInAmountKey)); });

    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("look", QStringLiteral("text"));
    bindText(m_cancel, "annuler");
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setProperty("look", QStringLiteral("formSave"));
    m_save->setProperty("edit", edit);
    m_save->setDefault(true);
    onRetranslate(m_save, [this] { showSaveText(); });
    m_busy = new ButtonBusyIndicator(m_save, bandInk(edit));
    connect(m_cancel, &QPushButton::clicked, this, &FormDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &FormDialog::saveRequested);

    m_buttonRow = new QWidget(this);
    m_buttonRow->setObjectName(QStringLiteral("formButtons"));
    auto *buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(24, 12, 24, 18);
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addWidget(m_buttonRow);
}

QFrame *FormDialog::buildHeader()
{
    auto *band = new QFrame;
    band->setObjectName(QStringLiteral("formHeader"));
    band->setProperty("look", QStringLiteral("formHeader"));
    band->setProperty("edit", m_edit);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(24, 18, 24, 18);
    row->setSpacing(12);
    m_headerIcon = iconLabel(m_edit ? QStringLiteral("edit") : QStringLiteral("add_box"),
                             bandInk(m_edit), kHeaderIconSize);
    m_headerIcon->setObjectName(QStringLiteral("formHeaderIcon"));
    row->addWidget(m_headerIcon);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("formTitle"));
    m_title->setProperty("look", QStringLiteral("formTitle"));
    row->addWidget(m_title, 1);
    return band;
}

void FormDialog::reject()
{
    if (!m_saving) {
        QDialog::reject();
    }
}

std::optional<QString> FormDialog::ask(FormDialog *dialog)
{
    const QPointer<FormDialog> shown(dialog);
    dialog->exec();
    if (!shown) {
        return std::nullopt; // closed with its window
    }
    const std::optional<QString> answer = dialog->answer();
    delete dialog;
    return answer;
}

void FormDialog::showEvent(QShowEvent *event)
{
    if (!std::exchange(m_tabOrdered, true)) {
        // The buttons were made before the fields: they join the Tab order again, after them (a
        // widget given a parent joins the end of its window's Tab order), and the fields follow
        // their reading order whatever the order they were made in.
        auto *column = static_cast<QVBoxLayout *>(layout());
        column->removeWidget(m_buttonRow);
        m_buttonRow->setParent(nullptr);
        m_buttonRow->setParent(this);
        column->addWidget(m_buttonRow);
        m_buttonRow->show();
        orderTabStops(this);
    }
    if (!event->spontaneous()) {
        fitToScreen();
    }
    // The dialog is centred over its window at the height it takes.
    QDialog::showEvent(event);
}

void FormDialog::setTitleKeys(const char *addKey, const char *editKey)
{
    const char *key = m_edit ? editKey : addKey;
    bindWindowTitle(this, key);
    bindText(m_title, key);
}

void FormDialog::setAddIcon(const QString &icon)
{
    if (!m_edit) {
        m_headerIcon->setPixmap(materialPixmap(icon, bandInk(false), kHeaderIconSize));
    }
}

void FormDialog::fitToScreen()
{
    const QScreen *shown = screen();
    if (!shown || minimumHeight() == maximumHeight()) {
        return; // a form of fixed height keeps it
    }
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int frame =
        margins.top() + margins.bottom() > 0 ? margins.top() + margins.bottom() : kFrameAllowance;
    // The band, the buttons and the margins take the same room whatever the fields' height.
    const int around = layout()->sizeHint().height() - m_scroll->sizeHint().height();
    const int room = shown->availableGeometry().height() - frame - around;
    m_scroll->setRoom(std::max(kLeastFieldsHeight, room));
    layout()->activate();
    resize(width(), std::max(minimumHeight(), layout()->sizeHint().height()));
}

void FormDialog::setFormWidth(int width)
{
    const QWidget *parent = parentWidget();
    const int windowWidth = parent ? layoutWindow(parent)->width() : 0;
    setFixedWidth(windowWidth > 0 ? std::min(width, windowWidth) : width);
}

void FormDialog::letFieldsFillHeight()
{
    m_body->setStretchFactor(m_fields, 1);
}

void FormDialog::showErrorKey(const QString &key)
{
    m_errorKey = key;
    setDirectedText(m_error, key.isEmpty() ? QString() : core::tr(key));
    m_error->setVisible(!key.isEmpty());
    if (key.isEmpty()) {
        return;
    }
    // The refusal shows where the eye is, not where the keyboard is (on the save button): a screen
    // reader hears it as it shows.
    announceKey(this, key);
    if (m_body->indexOf(m_error) >= 0) {
        // The banner heads the fields.
        m_scroll->verticalScrollBar()->setValue(0);
    } else {
        m_scroll->ensureWidgetVisible(m_error);
    }
}

void FormDialog::showErrorAfterFields()
{
    m_body->removeWidget(m_error);
    m_fields->addWidget(m_error);
    m_error->setProperty("look", QVariant());
    m_error->setProperty("tone", QStringLiteral("danger"));
}

void FormDialog::setSaveIcon(const QString &icon)
{
    m_saveIcon = icon;
    showSaveText();
}

void FormDialog::setSaving(bool saving)
{
    if (saving == m_saving) {
        return;
    }
    m_saving = saving;
    // The button keeps its width when its text gives way to the ring.
    m_save->setMinimumWidth(saving ? m_save->width() : 0);
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    showSaveText();
    m_busy->setRunning(saving);
    Q_EMIT savingChanged(saving);
}

void FormDialog::showSaveText()
{
    m_save->setText(m_saving ? QString() : core::tr(m_edit ? "enregistrer_modifs" : "enregistrer"));
    if (!m_saveIcon.isEmpty()) {
        m_save->setIcon(m_saving ? QIcon() : materialIcon(m_saveIcon, bandInk(m_edit), 18));
    }
}

void FormDialog::finish(const QString &answer)
{
    setSaving(false);
    m_answer = answer;
    Q_EMIT saved(answer);
    accept();
}

void FormDialog::saveOnDatabase(std::function<OperationResult(SqlRunner &)> save, ErrorOnSave error)
{
    if (m_saving) {
        return;
    }
    setSaving(true);
    if (error == ErrorOnSave::Clear) {
        showErrorKey(QString());
    }
    runOnDatabase<OperationResult>(
        this, std::move(save),
        [this](OperationResult result) {
            if (result.ok) {
                finish(result.key);
                return;
            }
            setSaving(false);
            showErrorKey(result.key);
        },
        [this](const QString &) {
            setSaving(false);
            showErrorKey(QStringLiteral("users_err_db"));
        });
}

namespace {

QLineEdit *lineField(const char *objectName, int maxLength)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    alignWithLanguage(edit);
    if (maxLength > 0) {
        edit->setMaxLength(maxLength);
    }
    return edit;
}

} // namespace

QLineEdit *textField(const char *objectName, int maxLength)
{
    QLineEdit *edit = lineField(objectName, maxLength);
    followTypedDirection(edit);
    return edit;
}

QLineEdit *iconTextField(const char *objectName, int maxLength, const QString &icon)
{
    // The icon keeps its side, so the field keeps the language's direction.
    QLineEdit *edit = lineField(objectName, maxLength);
    edit->addAction(materialIcon(icon), QLineEdit::LeadingPosition);
    return edit;
}

QPlainTextEdit *twoLineField(const char *objectName, int maxLength)
{
    auto *edit = new BoundedTextEdit(maxLength);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setTabChangesFocus(true);
    alignWithLanguage(edit);
    // Two lines of text, and the field's own padding.
    edit->setFixedHeight(QFontMetrics(edit->font()).lineSpacing() * 2 + 24);
    return edit;
}

QLineEdit *priceField(const char *objectName)
{
    auto *edit = new PriceEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    alignWithLanguage(edit);
    guardAmountField(edit);
    return edit;
}

QLabel *fieldNote(const char *noteKey)
{
    auto *note = new core::WrappedLabel;
    note->setProperty("look", QStringLiteral("fieldNote"));
    bindText(note, noteKey);
    return note;
}

QWidget *labelledField(const char *labelKey, QWidget *field, const char *noteKey)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *label = new QLabel;
    bindText(label, labelKey);
    label->setBuddy(field);
    // A field reads its label by itself; a drop-down list (alone or beside its add button) is
    // named by it too, so a screen reader says the label then the choice, not the choice twice.
    QList<QComboBox *> lists = field->findChildren<QComboBox *>();
    if (auto *list = qobject_cast<QComboBox *>(field)) {
        lists.prepend(list);
    }
    for (QComboBox *list : lists) {
        bindAccessibleName(list, labelKey);
    }
    column->addWidget(label);
    column->addWidget(field);
    if (noteKey) {
        column->addWidget(fieldNote(noteKey));
    }
    return box;
}

ContactFields addContactFields(QVBoxLayout *fields, const char *nameKey, const QString &nameIcon,
                               const QString &name, const QString &phone, const QString &address)
{
    ContactFields contact;
    contact.name = iconTextField("nameEdit", 255, nameIcon);
    contact.name->setText(name);
    contact.phone = iconTextField("telephoneEdit", 30, QStringLiteral("phone"));
    contact.phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    contact.phone->setText(phone);
    contact.address = twoLineField("addressEdit", kAddressLength);
    contact.address->setPlainText(address);
    fields->addWidget(labelledField(nameKey, contact.name));
    fields->addWidget(labelledField("col_telephone", contact.phone));
    fields->addWidget(labelledField("cli_adresse", contact.address));
    return contact;
}

} // namespace core

#include "core/ui/Theme.h"

#include <QApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace core {
namespace {

// The style sheet names its colours "@name"; each stands for a colour of the palette.
struct NamedColour
{
    const char *name;
    QColor colour;
};

const NamedColour *namedColours(qsizetype &count)
{
    static const NamedColour colours[] = {
        {"primary", palette::kPrimary},
        {"primaryPale", palette::kPrimaryPale},
        {"primaryFaded", palette::kPrimaryFaded},
        {"pageBackground", palette::kPageBackground},
        {"surface", palette::kSurface},
        {"pressed", palette::kPressed},
        {"ink", palette::kInk},
        {"inkSoft", palette::kInkSoft},
        {"muted", palette::kMuted},
        {"border", palette::kBorder},
        {"divider", palette::kDivider},
        {"onPrimary", palette::kOnPrimary},
        {"danger", palette::kDanger},
        {"dangerPale", palette::kDangerPale},
        {"dangerEdge", palette::kDangerEdge},
        {"dangerInk", palette::kDangerInk},
        {"success", palette::kSuccess},
        {"warning", palette::kWarning},
        {"hover", palette::kHover},
        {"editAmber", palette::kEditAmber},
        {"editAmberFaded", palette::kEditAmber.lighter(140)},
        {"lightFaint", palette::light(20)},
        {"lightSoft", palette::light(31)},
        {"lightLine", palette::light(61)},
        {"lightText", palette::light(138)},
    };
    count = std::size(colours);
    return colours;
}

QString cssColour(const QColor &colour)
{
    if (colour.alpha() == 255) {
        return colour.name().toUpper();
    }
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

// Shared looks, chosen by a "look" property or, for the pieces of the shell, an object name.
const char *const kStyleSheet = R"(
QWidget#appRoot { background: @pageBackground; }
QLineEdit, QComboBox, QPlainTextEdit, QSpinBox, QDoubleSpinBox {
    background: @surface; border: 1px solid @border; border-radius: 6px; padding: 6px 8px;
}
QLineEdit:focus, QComboBox:focus, QPlainTextEdit:focus { border: 2px solid @primary; }
QLineEdit[error="true"] { border: 2px solid @danger; }
QLabel[look="error"] { color: @danger; }
QLabel[look="heading"] { color: @ink; font-size: 20px; font-weight: 600; }
QLabel[look="help"] { color: @muted; }
QLabel[look="placeholder"] { color: @muted; font-size: 16px; }
QFrame[look="card"] { background: @surface; border: 1px solid @divider; border-radius: 12px; }
QLabel[look="amount"] { font-weight: 600; }
QLabel[look="bigAmount"] { font-size: 26px; font-weight: bold; }
QLabel[tone="success"] { color: @success; }
QLabel[tone="danger"] { color: @danger; }
QPushButton[look="outlined"]:checked { background: @primaryPale; }
QWidget[narrowInputs="true"] QLineEdit { padding: 20px 10px; }
QPushButton { border-radius: 6px; padding: 8px 16px; }
QPushButton[look="primary"] { background: @primary; color: @onPrimary; border: none; font-weight: 600; }
QPushButton[look="primary"]:disabled { background: @primaryFaded; }
QPushButton[look="floating"] {
    background: @primary; color: @onPrimary; border: none; font-weight: 600;
    border-radius: 16px; padding: 14px 20px;
}
QPushButton[look="danger"] { background: @danger; color: @onPrimary; border: none; font-weight: 600; }
QPushButton[look="text"] { background: transparent; border: none; color: @primary; }
QPushButton[look="text"]:hover { background: @primaryPale; }
QPushButton[look="outlined"] { background: @surface; border: 1px solid @primary; color: @primary; }
QPushButton[look="chip"] { background: @surface; border: 1px solid @border; border-radius: 8px; padding: 6px 12px; color: @ink; }
QPushButton[look="chip"]:checked { background: @primaryPale; border-color: @primary; }
QFrame#messageBar[look="success"] { background: @success; border-radius: 6px; }
QFrame#messageBar[look="danger"] { background: @danger; border-radius: 6px; }
QFrame#messageBar QLabel { color: @onPrimary; font-size: 14px; }
QFrame[look="suggestions"] { background: @surface; border: 1px solid @divider; border-radius: 8px; }
QFrame[look="suggestions"] QListView { background: transparent; }
QListView#cardListView { background: transparent; }
QMenu[look="rowActions"] { background: @surface; border: 1px solid @divider; padding: 4px 0; }
QMenu[look="rowActions"]::item { padding: 16px 24px 16px 12px; color: @ink; }
QMenu[look="rowActions"]::item:selected { background: @hover; }
QMenu[look="rowActions"]::icon { padding-left: 12px; }
QLineEdit[look="stepper"] { margin-top: 7px; padding: 4px 4px; }
QLineEdit[look="stepper"][warning="true"] { border: 2px solid @warning; }
QToolButton[look="stepper"] { background: @surface; border: 1px solid @border; border-radius: 6px; padding: 5px; }
QToolButton[look="stepper"]:hover { background: @primaryPale; }
QDialog[look="confirm"] { background: @surface; border: 1px solid @border; }
QLabel[look="dialogTitle"] { font-size: 20px; color: @ink; }
QLabel[look="errorBanner"] { background: @dangerPale; color: @dangerInk; border-radius: 6px; padding: 10px 12px; }

QFrame[look="formHeader"] { background: @primary; border-top-left-radius: 28px; border-top-right-radius: 28px; }
QFrame[look="formHeader"][edit="true"] { background: @editAmber; }
QLabel[look="formTitle"] { color: @onPrimary; background: transparent; font-size: 18pt; font-weight: 600; }
QFrame[look="formHeader"][edit="true"] QLabel[look="formTitle"] { color: @ink; }
QPushButton[look="formSave"] { background: @primary; color: @onPrimary; border: none; font-weight: 600; min-height: 20px; }
QPushButton[look="formSave"]:disabled { background: @primaryFaded; }
QPushButton[look="formSave"][edit="true"] { background: @editAmber; color: @ink; }
QPushButton[look="formSave"][edit="true"]:disabled { background: @editAmberFaded; }
QLabel[look="fieldSuffix"] { color: @muted; background: transparent; }
QLabel[look="fieldNote"] { color: @muted; }
QToolButton[look="tonal"] { background: @primaryPale; border: none; border-radius: 8px; padding: 6px; }

QToolButton#drawerButton { border: none; border-radius: 20px; background: transparent; }
QToolButton#drawerButton:hover { background: @pressed; }

QLabel#menuProductName { color: @onPrimary; font-size: 20px; font-weight: bold; }
QLabel#menuRoleChip {
    color: @onPrimary; font-size: 12px; background: @lightSoft;
    border-radius: 8px; padding: 2px 8px;
}
QToolButton#collapseButton { border: none; border-radius: 18px; background: transparent; }
QToolButton#collapseButton:hover { background: @lightFaint; }
QFrame#menuDivider { background: @lightLine; border: none; }
QScrollArea#menuEntries, QWidget#menuEntryList { background: transparent; border: none; }
QScrollArea#menuEntries QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }
QScrollArea#menuEntries QScrollBar::handle:vertical {
    background: @lightLine; border-radius: 2px; min-height: 24px;
}
QScrollArea#menuEntries QScrollBar::add-line:vertical,
QScrollArea#menuEntries QScrollBar::sub-line:vertical { height: 0; }
QScrollArea#menuEntries QScrollBar::add-page:vertical,
QScrollArea#menuEntries QScrollBar::sub-page:vertical { background: none; }

QWidget#loginScreen QScrollArea#loginScroll, QWidget#loginScreen QWidget#loginContent {
    background: transparent; border: none;
}
QWidget#loginScreen QFrame#loginCard { background: @surface; border-radius: 16px; }
QWidget#loginScreen QLabel#badge { background: @primaryPale; border-radius: 36px; }
QWidget#loginScreen QLabel#productName { color: @ink; font-size: 22px; font-weight: bold; }
QWidget#loginScreen QLabel#subtitle { color: @muted; font-size: 13px; }
QWidget#loginScreen QLabel#fieldLabel { color: @inkSoft; font-size: 13px; }
QWidget#loginScreen QFrame#errorBox {
    background: @dangerPale; border: 1px solid @dangerEdge; border-radius: 6px;
}
QWidget#loginScreen QLabel#errorText { color: @dangerInk; }
QWidget#loginScreen QPushButton#loginButton { font-size: 17px; }
QWidget#loginScreen QPushButton#loginButton:disabled { color: @onPrimary; }
QWidget#loginScreen QLabel#loginFooter { color: @lightText; font-size: 13px; }
)";

} // namespace

QString appStyleSheet()
{
    static const QString sheet = [] {
        qsizetype count = 0;
        const NamedColour *colours = namedColours(count);
        QString text = QString::fromUtf8(kStyleSheet);
        QString built;
        qsizetype from = 0;
        static const QRegularExpression token(QStringLiteral("@([A-Za-z]+)"));
        for (const QRegularExpressionMatch &match : token.globalMatch(text)) {
            built += QStringView(text).mid(from, match.capturedStart() - from);
            const QString name = match.captured(1);
            const auto *found =
                std::find_if(colours, colours + count, [&name](const NamedColour &c) {
                    return name == QLatin1String(c.name);
                });
            // An unknown name stays as written, which the style sheet's test catches.
            built += found != colours + count ? cssColour(found->colour) : match.captured(0);
            from = match.capturedEnd();
        }
        built += QStringView(text).mid(from);
        return built;
    }();
    return sheet;
}

void applyAppTheme()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette colours = QApplication::style()->standardPalette();
    colours.setColor(QPalette::Window, palette::kPageBackground);
    colours.setColor(QPalette::Base, palette::kSurface);
    colours.setColor(QPalette::Highlight, palette::kPrimary);
    colours.setColor(QPalette::HighlightedText, palette::kOnPrimary);
    colours.setColor(QPalette::Link, palette::kPrimary);
    colours.setColor(QPalette::Button, palette::kButtonFace);
    QApplication::setPalette(colours);
    qApp->setStyleSheet(appStyleSheet());
}

void repolishApplication()
{
    if (qApp && !qApp->styleSheet().isEmpty()) {
        qApp->setStyleSheet(qApp->styleSheet());
    }
}

void setStyleProperty(QWidget *widget, const char *name, const QVariant &value, bool withChildren)
{
    if (widget->property(name) == value) {
        return;
    }
    widget->setProperty(name, value);
    // Dynamic properties only take effect in the style sheet after a new polish.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    if (!withChildren) {
        return;
    }
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        child->style()->unpolish(child);
        child->style()->polish(child);
    }
}

} // namespace core

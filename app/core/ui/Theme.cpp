/*
 * Turns one style sheet template and a table of named colours into the look of the whole
 * application. buildStyleSheet replaces the colour names and scales the font sizes; appStyleSheet
 * keeps one result per language and returns the one for the current language. applyAppTheme
 * installs style, palette and sheet at the start, and repolishApplication sets the sheet again
 * after a change of language. The text size functions give code that sets fonts itself the same
 * scale as the sheet. setStyleProperty is the way to change a property that the sheet's selectors
 * test, because it also makes the widget read its rules again.
 */
#include "core/ui/Theme.h"

#include "core/i18n/Language.h"
#include "core/ui/Icons.h"
#include "core/ui/KeyRules.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>

namespace core {
namespace {

// Set on the application once applyAppTheme gave it the application's style sheet.
constexpr char kThemedProperty[] = "velAppTheme";

// The style sheet names its colours "@name"; each stands for a colour of the palette.
struct NamedColour
{
    // Written without the "@", and compared with its capitals: "primaryPale" and "primarypale"
    // would be two different names.
    const char *name;
    QColor colour;
};

const NamedColour *namedColours(qsizetype &count)
{
    // Built at the first call and kept for the rest of the run, so the pointer returned stays
    // valid. A new "@name" in the style sheet needs an entry here; the order of entries does not
    // matter as long as names are unique, since the first match is taken.
    static const NamedColour colours[] = {
        {"primary", palette::kPrimary},
        {"primaryPale", palette::kPrimaryPale},
        {"primaryFaded", palette::kPrimaryFaded},
        {"primaryFaint", palette::faded(palette::kPrimary, 20)},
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
        {"dangerFaint", palette::faded(palette::kDanger, 20)},
        {"success", palette::kSuccess},
        {"successTint", palette::kSuccessTint},
        {"successInk", palette::kSuccessInk},
        {"successFaint", palette::faded(palette::kSuccess, 20)},
        {"warning", palette::kWarning},
        {"hover", palette::kHover},
        {"editAmber", palette::kEditAmber},
        {"editAmberFaded", palette::kEditAmber.lighter(140)},
        {"lightFaint", palette::light(20)},
        {"lightSoft", palette::light(31)},
        {"lightLine", palette::light(61)},
        {"lightText", palette::light(138)},
    };
    // The caller gets a bare pointer, so the number of entries travels separately and marks where
    // its search must stop.
    count = std::size(colours);
    return colours;
}

QString cssColour(const QColor &colour)
{
    // An opaque colour becomes "#RRGGBB" in capitals, a form that has no room for transparency.
    // Any other colour is written as rgba() with its alpha on the scale of 0 to 255: one with
    // alpha 20 ends in ", 20)", not in a fraction.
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
QLineEdit { min-width: 48px; }
QLineEdit:focus, QComboBox:focus, QPlainTextEdit:focus { border: 2px solid @primary; }
QComboBox { padding-right: 4px; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 24px; border: none; }
QComboBox QAbstractItemView {
    background: @surface; color: @ink; border: 1px solid @divider; outline: 0;
    selection-background-color: @primaryPale; selection-color: @ink;
}
QComboBox QAbstractItemView::item { min-height: 32px; padding: 0 8px; color: @ink; }
QComboBox QAbstractItemView::item:hover { background: @hover; color: @ink; }
QComboBox QAbstractItemView::item:selected { background: @primaryPale; color: @ink; }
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
QLabel[tone="primary"] { color: @primary; }
QFrame[look="balanceBox"][tone="danger"] { background: @dangerFaint; }
QFrame[look="balanceBox"][tone="success"] { background: @successFaint; }
QFrame[look="balanceBox"][tone="primary"] { background: @primaryFaint; }
QPushButton[look="outlined"]:checked { background: @primaryPale; }
QWidget[narrowInputs="true"] QLineEdit { padding: 20px 10px; }
/* The sheet's own drawing of a label keeps its icon and words together in the middle of a button
   wider than them, in either direction (Fusion's sends right-to-left words to the far end). */
QPushButton { border-radius: 6px; padding: 8px 16px; text-align: center; }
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
QListView#cardListView, QListView[look="cards"] { background: transparent; }
QWidget QLineEdit[look="cellEditor"] { padding: 2px 8px; }
QFrame[look="tabStrip"] { background: @surface; border-bottom: 1px solid @divider; }
QTabBar[look="pageTabs"]::tab {
    background: transparent; color: @muted; border: none; border-bottom: 2px solid transparent;
    padding: 12px 18px;
}
QTabBar[look="pageTabs"]::tab:selected { color: @primary; border-bottom: 2px solid @primary; }
QTabBar[look="pageTabs"]::tab:hover { background: @hover; }
QMenu[look="rowActions"] { background: @surface; border: 1px solid @divider; padding: 4px 0; }
QMenu[look="rowActions"]::item { padding: 16px 24px 16px 12px; color: @ink; }
QMenu[look="rowActions"]::item:selected { background: @hover; }
QMenu[look="rowActions"]::icon { padding-left: 12px; }
/* The stepper's field is a dense one of fixed width, roomier fields of narrow windows included: a
   padding or least width of theirs would make it wider than its place, over its buttons. */
QWidget QLineEdit[look="stepper"] { margin-top: 7px; padding: 4px 4px; min-width: 0; }
QLineEdit[look="stepper"][warning="true"] { border: 2px solid @warning; }
QToolButton[look="stepper"] { background: @surface; border: 1px solid @border; border-radius: 6px; padding: 5px; }
QToolButton[look="stepper"]:hover { background: @primaryPale; }
QDialog[look="confirm"] { background: @surface; border: 1px solid @border; }
QLabel[look="dialogTitle"] { font-size: 20px; color: @ink; }
QLabel[look="errorBanner"] { background: @dangerPale; color: @dangerInk; border-radius: 6px; padding: 10px 12px; }
QFrame[look="successBanner"] { background: @successTint; border-radius: 6px; }
QFrame[look="successBanner"] QLabel { color: @successInk; font-weight: bold; background: transparent; }

QFrame[look="formHeader"] { background: @primary; border-top-left-radius: 28px; border-top-right-radius: 28px; }
QFrame[look="formHeader"][edit="true"] { background: @editAmber; }
QLabel[look="formTitle"] { color: @onPrimary; background: transparent; font-size: 18pt; font-weight: 600; }
QFrame[look="formHeader"][edit="true"] QLabel[look="formTitle"] { color: @ink; }
QPushButton[look="formSave"] { background: @primary; color: @onPrimary; border: none; font-weight: 600; min-height: 20px; }
QPushButton[look="formSave"]:disabled { background: @primaryFaded; }
QPushButton[look="formSave"][edit="true"] { background: @editAmber; color: @ink; }
QPushButton[look="formSave"][edit="true"]:disabled { background: @editAmberFaded; }
QLabel[look="fieldSuffix"] { color: @muted; background: transparent; }
QLabel[look="fieldNote"] { color: @muted; font-size: 10px; }
QToolButton[look="tonal"] { background: @primaryPale; border: none; border-radius: 8px; padding: 6px; }
QToolButton[look="filledIcon"] { background: @primary; border: none; border-radius: 8px; padding: 6px; }
QToolButton[look="filledIcon"]:disabled { background: @primaryFaded; }
QLineEdit[warning="true"] { border: 2px solid @warning; }
QFrame[look="card"] { background: @surface; border: 1px solid @divider; border-radius: 12px; }

QFrame[look="tabBand"] { background: @pressed; }
QFrame[look="tabBand"] QScrollArea, QFrame[look="tabBand"] QScrollArea > QWidget > QWidget { background: transparent; }
QFrame[look="tabBand"] QScrollBar:horizontal { height: 6px; background: transparent; }
QFrame[look="tabBand"] QScrollBar::handle:horizontal { background: @border; border-radius: 3px; min-width: 24px; }
QFrame[look="tabBand"] QScrollBar::add-line:horizontal, QFrame[look="tabBand"] QScrollBar::sub-line:horizontal { width: 0; }
QFrame[look="saleTab"] { background: @surface; border: 1px solid @border; border-radius: 8px; }
QFrame[look="saleTab"][current="true"] { background: @primary; border-color: @primary; }
QFrame[look="saleTab"] QLabel { color: @ink; background: transparent; border: none; }
QFrame[look="saleTab"][current="true"] QLabel { color: @onPrimary; }
QFrame[look="saleTab"][current="true"] QLabel[look="tabLabel"] { font-weight: 600; }
QLabel[look="tabTotal"] { font-size: 12px; }
QLabel[look="columnHeader"] { color: @muted; font-weight: bold; font-size: 13px; }
QLabel[look="lineNumber"] { color: @muted; font-weight: bold; }
QLabel[look="lineName"] { color: @ink; font-weight: 600; }
QLabel[look="lineDetail"] { color: @muted; font-size: 12px; }
QLabel[look="lineDetail"][warning="true"] { color: @warning; font-weight: 600; }
QLabel[look="lineAmount"] { color: @ink; font-weight: 600; }
QFrame[look="totalsBar"] { background: @surface; border-top: 1px solid @divider; }
QLabel[look="totalCaption"] { color: @ink; font-size: 18px; }
QLabel[look="totalAmount"] { color: @ink; font-size: 22px; font-weight: bold; }
QLabel[look="totalAmount"][narrow="true"] { font-size: 20px; }
QLabel[look="remainingAmount"] { font-weight: bold; }
QLabel[look="orderTotal"] { color: @ink; font-size: 18px; font-weight: bold; }
QLabel[look="strong"] { font-weight: bold; }
QLabel[look="pairLabel"] { color: @muted; font-size: 12px; }
QLabel[look="pairValue"] { color: @ink; font-weight: 500; }
QLabel[look="pairValue"][bold="true"] { font-weight: bold; }
QLabel[look="pairValue"][tone="success"] { color: @success; }
QLabel[look="pairValue"][tone="danger"] { color: @danger; }
QLabel[look="grandTotal"] { color: @ink; font-size: 20px; font-weight: bold; }
QFrame[look="divider"] { background: @divider; border: none; }

QToolButton#drawerButton { border: none; border-radius: 20px; background: transparent; }
QToolButton#drawerButton:hover { background: @pressed; }

QLabel#menuProductName { color: @onPrimary; font-size: 20px; /* Latin */ font-weight: bold; }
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
QWidget#loginScreen QLabel#productName { color: @ink; font-size: 22px; /* Latin */ font-weight: bold; }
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

// The drop-down arrow of combo boxes, drawn from the icon font into a file once (a style sheet
// takes its pictures from files); empty when no file can be written.
QString comboArrowFile()
{
    // The result of the first call is kept for the whole run, a failure included: if the folder
    // cannot be made or the picture cannot be saved, later calls return the empty string without
    // trying again.
    static const QString file = [] {
        // The cache folder depends on the application's name and organisation, so these must be
        // set before the first style sheet is built. Drawing the pixmap below likewise needs the
        // application object to exist.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            return QString();
        }
        // The name is fixed, so each run writes over the picture of the run before instead of
        // adding files to the cache.
        const QString path = QDir(folder).filePath(QStringLiteral("combo-arrow.png"));
        const QImage arrow =
            materialPixmap(QStringLiteral("arrow_drop_down"), palette::kInkSoft, 24).toImage();
        return arrow.save(path) ? path : QString();
    }();
    return file;
}

// Copies the template piece by piece, putting a replacement in place of each match. In "color:
// @ink; font-size: 20px;" the first match gives "color: " and then the ink colour, the second
// gives "; " and then the scaled size, and the text after the last match is added when the loop
// ends. The arrow's rule comes last because its path is known only at run time.
QString buildStyleSheet(qreal scale)
{
    qsizetype count = 0;
    const NamedColour *colours = namedColours(count);
    const QString text = QString::fromUtf8(kStyleSheet);
    QString built;
    // The end of the previous match, and so the start of the text not yet copied. It must move on
    // before the loop branches, or a font size would be followed by a second copy of its own text.
    qsizetype from = 0;
    // A size marked "Latin" is the product's name, the same in both languages.
    static const QRegularExpression token(
        QStringLiteral("@([A-Za-z]+)|font-size: (\\d+)(px|pt)(?!; /\\* Latin)"));
    // The letters of a colour name are taken greedily, so "@primaryPale" is looked up whole and
    // not as "@primary" followed by "Pale". Names made of letters alone are the ones this pattern
    // can match; a digit or a hyphen would end the name early.
    for (const QRegularExpressionMatch &match : token.globalMatch(text)) {
        built += QStringView(text).mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        // Group 2 holds the digits of a font size and is empty when the match is a colour, so its
        // length tells the two kinds of match apart.
        if (match.capturedLength(2) > 0) {
            // The size is rounded to a whole number and keeps its unit: at a scale of 1.1, 13px
            // becomes 14px (14.3) and 18pt becomes 20pt (19.8). Paddings, radii and widths are not
            // matched and stay the same in both languages.
            built += QStringLiteral("font-size: %1%2")
                         .arg(qRound(match.captured(2).toInt() * scale))
                         .arg(match.captured(3));
            continue;
        }
        const QString name = match.captured(1);
        const auto *found = std::find_if(colours, colours + count, [&name](const NamedColour &c) {
            return name == QLatin1String(c.name);
        });
        // An unknown name stays as written, which the style sheet's test catches.
        built += found != colours + count ? cssColour(found->colour) : match.captured(0);
    }
    built += QStringView(text).mid(from);
    const QString arrow = comboArrowFile();
    // With no picture on disk the rule is left out, so the sheet does not point to a file that is
    // not there. The quotes around the path keep it whole when a folder's name contains spaces.
    if (!arrow.isEmpty()) {
        built += QStringLiteral("QComboBox::down-arrow { image: url(\"%1\"); width: 24px; height: "
                                "24px; }\n")
                     .arg(arrow);
    }
    return built;
}

} // namespace

QString appStyleSheet()
{
    // Both sheets are built at the first call, whatever the language, so a later change of
    // language only picks the other string. The widgets do not notice that by themselves:
    // repolishApplication has to hand the new choice to the application.
    static const QString french = buildStyleSheet(1.0);
    static const QString arabic = buildStyleSheet(kArabicTextScale);
    return isArabic() ? arabic : french;
}

// The same factor that the sheet's font sizes are built with, read at each call. A size computed
// from it and stored does not follow a later change of language and has to be computed again.
qreal textScale()
{
    return isArabic() ? kArabicTextScale : 1.0;
}

// Whole sizes are rounded just as the sheet's are, so a label drawn by code matches one styled at
// the same size. The overload for qreal keeps the fraction; which one runs depends on the
// argument's type.
int scaledTextSize(int size)
{
    return qRound(size * textScale());
}

qreal scaledTextSize(qreal size)
{
    return size * textScale();
}

QFont sizedFont(QFont font, int pixels, QFont::Weight weight, TextSizing sizing)
{
    // Qt refuses a pixel size of 0 or less and would leave the font's former size in place, so the
    // result is held to at least 1. Under any sizing other than TextSizing::Language the pixels
    // are used as given, in either language.
    font.setPixelSize(
        std::max(1, sizing == TextSizing::Language ? scaledTextSize(pixels) : pixels));
    font.setWeight(weight);
    return font;
}

// Needs the application object. The style comes first because the palette starts from that style's
// standard colours; taken earlier, it would start from those of the platform's style. The palette
// covers what is painted from its roles, the sheet what its selectors match.
void applyAppTheme()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette colours = QApplication::style()->standardPalette();
    // Given no colour group, setColor sets the active, inactive and disabled groups together, so
    // the highlight, for one, keeps its colour in a window that is not active.
    colours.setColor(QPalette::Window, palette::kPageBackground);
    colours.setColor(QPalette::Base, palette::kSurface);
    colours.setColor(QPalette::Highlight, palette::kPrimary);
    colours.setColor(QPalette::HighlightedText, palette::kOnPrimary);
    colours.setColor(QPalette::Link, palette::kPrimary);
    colours.setColor(QPalette::Button, palette::kButtonFace);
    QApplication::setPalette(colours);
    qApp->setStyleSheet(appStyleSheet());
    // Marks the sheet as the application's own. Without it repolishApplication would set the old
    // text again, and the font sizes would stay those of the former language.
    qApp->setProperty(kThemedProperty, true);
    installKeyRules();
}

// Setting a sheet on the application makes Qt style its widgets afresh, even when the text has not
// changed. With no application yet, or no sheet on it, there is nothing to renew and the call does
// nothing.
void repolishApplication()
{
    if (!qApp || qApp->styleSheet().isEmpty()) {
        return;
    }
    // The application's own sheet is set again for the current language (its font sizes);
    // another sheet is set again as it is.
    qApp->setStyleSheet(qApp->property(kThemedProperty).toBool() ? appStyleSheet()
                                                                 : qApp->styleSheet());
}

void setStyleProperty(QWidget *widget, const char *name, const QVariant &value, bool withChildren)
{
    // Styling a widget again is costly, so a call that repeats the present value stops here.
    // Callers can therefore set a state on each update without checking whether it changed.
    if (widget->property(name) == value) {
        return;
    }
    widget->setProperty(name, value);
    // Dynamic properties only take effect in the style sheet after a new polish.
    widget->style()->unpolish(widget);
    // unpolish comes first so that the style drops what it worked out for the old value; polish
    // then matches the selectors against the new one.
    widget->style()->polish(widget);
    if (!withChildren) {
        return;
    }
    // Needed when a rule reaches from the changed widget down to others: the labels in a QFrame
    // with look "saleTab" take their colour from the frame's "current" property, not from one of
    // their own. The search goes through all levels below the widget, not just its direct
    // children.
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        child->style()->unpolish(child);
        child->style()->polish(child);
        // A new padding changes the size the widget asks for (a search field grows or shrinks
        // when the window crosses the narrow limit): its layout is told at once.
        child->updateGeometry();
    }
}

} // namespace core

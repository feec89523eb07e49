#include "core/ui/Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace core {
namespace {

// forms: the add/edit dialogs (FormDialog), their header band and save button in blue for a new
// record and amber when editing, and the shared fields' notes and suffixes.
QString formLooks()
{
    using namespace palette;
    return QStringLiteral(R"(
QFrame[look="formHeader"] { background: %1; border-top-left-radius: 28px; border-top-right-radius: 28px; }
QFrame[look="formHeader"][edit="true"] { background: %2; }
QLabel[look="formTitle"] { color: %3; background: transparent; font-size: 18pt; font-weight: 600; }
QFrame[look="formHeader"][edit="true"] QLabel[look="formTitle"] { color: %4; }
QPushButton[look="formSave"] { background: %1; color: %3; border: none; font-weight: 600; min-height: 20px; }
QPushButton[look="formSave"]:disabled { background: %5; }
QPushButton[look="formSave"][edit="true"] { background: %2; color: %4; }
QPushButton[look="formSave"][edit="true"]:disabled { background: %6; }
QLabel[look="fieldSuffix"] { color: %7; background: transparent; }
QLabel[look="fieldNote"] { color: %7; }
QToolButton[look="tonal"] { background: %8; border: none; border-radius: 8px; padding: 6px; }
)")
        .arg(kPrimary.name(), kEditAmber.name(), kOnPrimary.name(), kInk.name(),
             kPrimaryFaded.name(), kEditAmber.lighter(140).name(), kMuted.name(),
             kPrimaryPale.name());
}

} // namespace

QString appStyleSheet()
{
    return QStringLiteral(R"(
QWidget#appRoot { background: #F4F6F9; }
QLineEdit, QComboBox, QPlainTextEdit, QSpinBox, QDoubleSpinBox {
    background: white; border: 1px solid #CED4DA; border-radius: 6px; padding: 6px 8px;
}
QLineEdit:focus, QComboBox:focus, QPlainTextEdit:focus { border: 2px solid #0D6EFD; }
QLineEdit[error="true"] { border: 2px solid #DC3545; }
QLabel[look="error"] { color: #DC3545; }
QPushButton[look="outlined"]:checked { background: #E7F1FF; }
QWidget[narrowInputs="true"] QLineEdit { padding: 20px 10px; }
QPushButton { border-radius: 6px; padding: 8px 16px; }
QPushButton[look="primary"] { background: #0D6EFD; color: white; border: none; font-weight: 600; }
QPushButton[look="primary"]:disabled { background: #9EC5FE; }
QPushButton[look="danger"] { background: #DC3545; color: white; border: none; font-weight: 600; }
QPushButton[look="text"] { background: transparent; border: none; color: #0D6EFD; }
QPushButton[look="text"]:hover { background: #E7F1FF; }
QPushButton[look="outlined"] { background: white; border: 1px solid #0D6EFD; color: #0D6EFD; }
QPushButton[look="chip"] { background: white; border: 1px solid #CED4DA; border-radius: 8px; padding: 6px 12px; color: #212529; }
QPushButton[look="chip"]:checked { background: #E7F1FF; border-color: #0D6EFD; }
QFrame#messageBar[look="success"] { background: #198754; border-radius: 6px; }
QFrame#messageBar[look="danger"] { background: #DC3545; border-radius: 6px; }
QFrame#messageBar QLabel { color: white; font-size: 14px; }
QFrame[look="suggestions"] { background: white; border: 1px solid #DEE2E6; border-radius: 8px; }
QFrame[look="suggestions"] QListView { background: transparent; }
QListView#cardListView { background: transparent; }
QMenu[look="rowActions"] { background: white; border: 1px solid #DEE2E6; padding: 4px 0; }
QMenu[look="rowActions"]::item { padding: 16px 24px 16px 12px; color: #212529; }
QMenu[look="rowActions"]::item:selected { background: #F1F3F5; }
QMenu[look="rowActions"]::icon { padding-left: 12px; }
QLineEdit[look="stepper"] { margin-top: 7px; padding: 4px 4px; }
QLineEdit[look="stepper"][warning="true"] { border: 2px solid #FD7E14; }
QToolButton[look="stepper"] { background: white; border: 1px solid #CED4DA; border-radius: 6px; padding: 5px; }
QToolButton[look="stepper"]:hover { background: #E7F1FF; }
QDialog[look="confirm"] { background: white; border: 1px solid #CED4DA; }
QLabel[look="dialogTitle"] { font-size: 20px; color: #212529; }
QLabel[look="errorBanner"] { background: #F8D7DA; color: #842029; border-radius: 6px; padding: 10px 12px; }
)") + formLooks();
}

void applyAppTheme()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, kPageBackground);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, kPrimary);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, kPrimary);
    palette.setColor(QPalette::Button, QColor(0xF8, 0xF9, 0xFA));
    QApplication::setPalette(palette);
    qApp->setStyleSheet(appStyleSheet());
}

void narrowInputTheme(QWidget *root, int width)
{
    const bool narrow = width > 0 && width < kNarrowWidth;
    if (root->property("narrowInputs").toBool() == narrow) {
        return;
    }
    root->setProperty("narrowInputs", narrow);
    // Dynamic properties only take effect in the style sheet after a new polish.
    root->style()->unpolish(root);
    root->style()->polish(root);
    for (QWidget *child : root->findChildren<QWidget *>()) {
        child->style()->unpolish(child);
        child->style()->polish(child);
    }
}

} // namespace core

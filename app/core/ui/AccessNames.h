#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QLineEdit;

namespace core {

// The names a screen reader says for the pieces that Qt builds without one, in the language shown
// and after every switch of it: an icon-only button is named by its tooltip; a button inside a
// field (QLineEdit::addAction) by its action's text, the clear button as what it does, an icon
// that does nothing as a picture of the field's name; a scroll area whose content holds controls
// is no Tab stop of its own (the focus goes to the controls, which it scrolls into view); a menu
// opens on its first item, which a screen reader says; a table's column titles stand where they
// are drawn, from the right in Arabic.
// Installing them again changes nothing; installKeyRules installs them.
void installAccessNames();

// The button a field shows for action (QLineEdit::addAction) is a Tab stop after the field, so what
// it does is reached without a mouse (Space or Enter on it): a field's button that acts is a
// control like any other.
void makeTabStop(QLineEdit *field, QAction *action);

// The widget is read as a notification named by its accessible name: a screen reader says it each
// time the widget shows, wherever the focus is. Marked before it first shows.
void markAsNotification(QWidget *widget);

// What a screen reader was last told of the live widgets' names and descriptions, read before a
// change of every text (a switch of language), so that each one the change altered is announced
// with its event. Qt announces a label's, a button's and a window's own text and a name set on the
// widget, but neither a name read from a field's label nor a description read from a tooltip or a
// placeholder: a running reader would keep those in the old language. Reads nothing while no
// reader listens.
class SpokenTexts
{
public:
    static SpokenTexts read();
    // Sends the name and description events of the widgets whose texts changed since read().
    void announceChanges() const;

private:
    struct Spoken
    {
        QPointer<QWidget> widget;
        QString name;
        QString ownName;
        QString description;
    };
    QList<Spoken> m_spoken;
};

} // namespace core

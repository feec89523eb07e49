#pragma once

class QEvent;
class QWidget;

namespace core {

// The keyboard rules that hold on every screen and dialog, installed once on the application:
// Enter (or the keypad's Enter) presses the push or tool button that has the focus, as Space does.
// Where no button has the focus, Enter goes on to the dialog, which presses its default button,
// and Escape still cancels it. Check boxes and radio buttons are choices, not actions: Enter on
// them goes on to the dialog too. The mouse wheel changes a closed drop-down or a number box only
// while it holds the keyboard; elsewhere it scrolls what is around it. A screen reader finds every
// shown window in the application's accessible tree, the pop-up dialogs (confirmations) included,
// which Qt's own tree leaves out as it does menus. Installing them again changes nothing.
void installKeyRules();

// The event is a press of Enter or of the keypad's Enter.
bool isEnterPress(const QEvent *event);

// A row of checkable buttons of which one is always chosen, read out as what it is: a group named
// by nameKey of radio buttons, each checked or not. Every button made inside container is one of
// the choices; it is marked before they are made.
void markChoiceGroup(QWidget *container, const char *nameKey);

// Puts the controls inside root in the Tab order of their reading order: the order of the layouts
// that place them (Qt mirrors layouts in Arabic, so Tab follows the reading direction), each
// control once, a scroll area's content where the area stands, a control's own controls after it
// (a chip's close button). Called again when a screen made new controls (new widgets join the end
// of the Tab order, wherever they show).
void orderTabStops(QWidget *root);
// The keyboard focus goes to the first control inside root in the Tab order, when it has one.
void focusFirstStop(QWidget *root);
// Gives the focus to the first control of root in its reading order (the order of orderTabStops),
// whatever the order in which its controls were made.
void focusFirstInReadingOrder(QWidget *root);

} // namespace core

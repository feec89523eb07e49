#pragma once

namespace core {

// The names a screen reader says for the pieces that Qt builds without one, in the language shown
// and after every switch of it: an icon-only button is named by its tooltip; a button inside a
// field (QLineEdit::addAction) by its action's text, the clear button as what it does, an icon
// that does nothing as a picture of the field's name; a scroll area whose content holds controls
// is no Tab stop of its own (the focus goes to the controls, which it scrolls into view).
// Installing them again changes nothing; installKeyRules installs them.
void installAccessNames();

} // namespace core

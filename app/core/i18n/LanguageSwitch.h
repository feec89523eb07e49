#pragma once

namespace core {

// Switches the interface to the other language on the live window: direction, font, locale,
// Qt's own texts, then every bound text; screens and typed contents stay. A screen reader hears the
// new language named at once.
void toggleLanguage();
// Applies the current language to the application (at start and after each switch).
void applyLanguage();

} // namespace core

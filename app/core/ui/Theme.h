#pragma once

#include "core/ui/Breakpoints.h"
#include "core/ui/Palette.h"

#include <QFont>
#include <QString>
#include <QVariant>

class QWidget;

namespace core {

using palette::kPageBackground;
using palette::kPrimary;

// The application's look: Fusion style, a palette from the primary colour, one style sheet built
// from the palette's names. Shared looks are chosen by dynamic properties: "look" = "primary" on
// a button, "heading" on the title of a page or a list, "help" on the note under it, and so on.
// The keyboard rules that every screen shares come with it (installKeyRules).
void applyAppTheme();
// The style sheet for the current language: its font sizes are scaled by textScale().
QString appStyleSheet();

// How much larger text is drawn in the current language than the sizes the screens name: 1 in
// French; in Arabic kArabicTextScale, because Amiri's letters are much smaller than a Latin
// sans-serif's at the same size (its letter bodies measured against the French x-height).
inline constexpr qreal kArabicTextScale = 1.45;
qreal textScale();
// A font size in pixels or points as named by a screen, for the current language.
int scaledTextSize(int size);
qreal scaledTextSize(qreal size);

// How a text size named by a screen is applied: scaled for the language's letters (the words of
// the interface), or as named (a product's name, figures: the same in both languages, as the style
// sheet's sizes marked "Latin").
enum class TextSizing { Language, AsNamed };
// The font at a size in pixels named by a screen, for the current language. Every text sized
// outside the style sheet (painted by a delegate or set on a widget) takes its font from here, so
// that small Arabic text reads as tall as the French.
QFont sizedFont(QFont font, int pixels, QFont::Weight weight = QFont::Normal,
                TextSizing sizing = TextSizing::Language);

// Polishes every live widget again when the application has a style sheet (after a change of
// the application font, which polished widgets would not take otherwise).
void repolishApplication();

// Sets a property that the style sheet selects on and polishes the widget again (its children
// too when asked, for rules such as the roomier fields of narrow windows) so that it shows.
void setStyleProperty(QWidget *widget, const char *name, const QVariant &value,
                      bool withChildren = false);

} // namespace core

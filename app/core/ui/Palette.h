#pragma once

#include <QColor>

// Every colour the program paints or styles, by what it means. Screens name these; the style
// sheet (Theme.cpp) is built from the same names, so a colour is chosen in one place only.
namespace core::palette {

inline const QColor kPrimary{0x0D, 0x6E, 0xFD};
inline const QColor kPrimaryDark{0x05, 0x2C, 0x65};  // the deep end of the login gradient
inline const QColor kPrimaryPale{0xE7, 0xF1, 0xFF};  // selected chips, hovered text buttons
inline const QColor kPrimaryFaded{0x9E, 0xC5, 0xFE}; // a disabled primary button
inline const QColor kPageBackground{0xF4, 0xF6, 0xF9};
inline const QColor kSurface{0xFF, 0xFF, 0xFF}; // cards, fields, dialogs
inline const QColor kButtonFace{0xF8, 0xF9, 0xFA};
inline const QColor kHover{0xF1, 0xF3, 0xF5};
inline const QColor kPressed{0xE9, 0xEC, 0xEF};
inline const QColor &kRowDivider = kPressed;        // between the rows of a card list
inline const QColor &kPictureBackground = kPressed; // behind a product without picture
inline const QColor &kRowHover = kButtonFace;       // a card list's row under the mouse

inline const QColor kInk{0x21, 0x25, 0x29};          // titles and body text
inline const QColor kInkSoft{0x49, 0x50, 0x57};      // field labels, neutral icons
inline const QColor kMuted{0x6C, 0x75, 0x7D};        // notes, sub-lines, suffixes
inline const QColor kDisabled{0xAD, 0xB5, 0xBD};     // disabled icons
inline const QColor kFaint{0xBD, 0xBD, 0xBD};        // large decorative icons on empty pages
inline const QColor kBorder{0xCE, 0xD4, 0xDA};       // field and chip outlines
inline const QColor kDivider{0xDE, 0xE2, 0xE6};      // menu and popup outlines
inline const QColor kOnPrimary{0xFF, 0xFF, 0xFF};    // text and icons on a coloured band
inline const QColor kSideMenu{0x21, 0x25, 0x29};     // the side menu's background
inline const QColor kDangerOnDark{0xFF, 0x6B, 0x6B}; // logout, on the side menu

inline const QColor kDanger{0xDC, 0x35, 0x45};
inline const QColor kDangerPale{0xF8, 0xD7, 0xDA}; // error banners
inline const QColor kDangerEdge{0xF1, 0xAE, 0xB5};
inline const QColor kDangerInk{0x84, 0x20, 0x29};
inline const QColor kSuccess{0x19, 0x87, 0x54};
inline const QColor kSuccessInk{0x0F, 0x51, 0x32};     // text on a light green banner
inline const QColor kWarning{0xFD, 0x7E, 0x14};        // low stock, over-stock quantities
inline const QColor kEditAmber{0xFF, 0xC1, 0x07};      // the header band of a form that edits
inline const QColor kEditIcon{0xCC, 0x9A, 0x06};       // a row's edit action, readable on white
inline const QColor kAccent{0x6F, 0x42, 0xC1};         // the third price level
inline const QColor kPrintInk{0x00, 0x00, 0x00};       // everything printed on tickets and labels
inline const QColor kPriceOnPicture{0xFF, 0xD5, 0x4F}; // a shortcut tile's price, over its picture
inline const QColor kNoStockOnPicture{0xFF, 0x8A, 0x80}; // a tile's stock line at 0 or below
inline const QColor kInfo{0x0A, 0xA2, 0xC0};             // the clients figure of the home screen

// Light tints behind a coloured icon (the home screen's figures), one per colour above.
inline const QColor kPrimaryTint{0xCF, 0xE2, 0xFF};
inline const QColor kAccentTint{0xE2, 0xD9, 0xF3};
inline const QColor kWarningTint{0xFF, 0xE5, 0xD0};
inline const QColor kInfoTint{0xCF, 0xF4, 0xFC};
inline const QColor kSuccessTint{0xD1, 0xE7, 0xDD};

// Shadows and scrims: black at the given opacity (0-255).
inline QColor shade(int alpha)
{
    return QColor(0, 0, 0, alpha);
}

// Text, fills and lines on the dark side menu and the login gradient: white at the given opacity.
inline QColor light(int alpha)
{
    return QColor(0xFF, 0xFF, 0xFF, alpha);
}

// A palette colour at the given opacity (a faint primary behind a highlighted option).
inline QColor faded(const QColor &colour, int alpha)
{
    QColor result = colour;
    result.setAlpha(alpha);
    return result;
}

} // namespace core::palette

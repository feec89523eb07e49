#pragma once

#include <QFont>
#include <QListView>

namespace core {
class CountModel;
}

namespace sales {

class ShortcutPicker;
class ShortcutTileDelegate;

// How the picker's grid shares a width: tiles at most about 210 pixels wide, 12 apart both ways,
// as many columns as width / 222 rounded up (at least one), each tile 0.78 as wide as it is high.
struct ShortcutGrid
{
    int columns = 1;
    int tileWidth = 0;
    int tileHeight = 0;
};
ShortcutGrid shortcutGridFor(int width);
inline constexpr int kShortcutTileGap = 12;

// The font at a size in pixels and a weight, for the tiles' texts and the picker's title.
QFont sizedFont(QFont font, int pixels, QFont::Weight weight);

// The picker's tiles: one per shortcut shown, painted from the picker's own state (the product's
// picture, name, price at the sale's level, stock and the quantity already in the sale), the
// columns following the width. Enter or Space on the current tile clicks it.
class ShortcutTileGrid final : public QListView
{
public:
    ShortcutTileGrid(ShortcutPicker *picker, core::CountModel *model);

    ShortcutGrid grid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ShortcutTileDelegate *m_delegate;
    ShortcutGrid m_grid;
};

} // namespace sales

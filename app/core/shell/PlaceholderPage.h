#pragma once

#include "core/shell/PageScaffold.h"

namespace core {

struct MenuEntry;

// The page of an allowed menu route that has no screen of its own (also the home page until the
// dashboard is registered).
class PlaceholderPage final : public PageScaffold
{
public:
    explicit PlaceholderPage(const MenuEntry *entry, QWidget *parent = nullptr);
};

} // namespace core

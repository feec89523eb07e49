#pragma once

#include <QWidget>

namespace core {

struct MenuEntry;

// The page of an allowed menu route that has no screen of its own.
class PlaceholderPage final : public QWidget
{
public:
    explicit PlaceholderPage(const MenuEntry *entry, QWidget *parent = nullptr);
};

// Stands in for the login screen until the session's screen registers itself.
class LoginPlaceholderPage final : public QWidget
{
public:
    explicit LoginPlaceholderPage(QWidget *parent = nullptr);
};

} // namespace core

#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace core {

// Who is logged in. Plain data owned by the UI thread: operations that run on the database thread
// receive what they need of it as arguments.
struct Session
{
    std::optional<qint64> userId; // none: logged out
    QString userName;
    QString role; // as stored; read it through currentRole()
};

Session &session();
bool isLoggedIn();
// Forgets the logged-in user (the three fields above); the open sales are emptied apart.
void clearSession();

// One unsaved sale of the point of sale. The point of sale derives its tab from it, so the registry
// keeps the tabs without core knowing what a sale holds.
struct SaleDraft
{
    virtual ~SaleDraft() = default;
};

// The point of sale's unsaved sales: they outlive its screen (the user may visit other screens
// meanwhile) and die at logout. Plain data without widgets, so emptying it never touches a live
// screen: a screen still showing a draft keeps its own reference until it goes.
struct OpenSaleTabs
{
    std::vector<std::shared_ptr<SaleDraft>> tabs;
    int currentIndex = 0;
};

OpenSaleTabs &openSaleTabs();
// Empties the registry and selects index 0 again (logout).
void resetSaleTabs();

} // namespace core

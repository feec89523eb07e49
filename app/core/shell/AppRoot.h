#pragma once

#include <QWidget>

class QStackedLayout;

namespace core {

// The root of the interface: holds the current page and the window's message bar. Pages are
// replaced by route name through the navigator; a language switch keeps them and re-translates.
class AppRoot final : public QWidget
{
public:
    explicit AppRoot(QWidget *parent = nullptr);

    // The widget over which result messages float; it outlives page changes.
    QWidget *messageHost() const { return m_messageHost; }
    static AppRoot *instance();

private:
    QStackedLayout *m_pages = nullptr;
    QWidget *m_messageHost = nullptr;
};

} // namespace core

#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QModelIndex>
#include <QPointer>

class QAbstractItemView;
class QTableView;

namespace core {

// One row of a long list as a screen reader sees it: a list item named by the row's
// Qt::AccessibleTextRole, described by its Qt::AccessibleDescriptionRole, standing where the row
// is drawn. A list's own row kind derives from it to add the row's actions or its controls.
class ListRowAccessible : public QAccessibleInterface
{
public:
    ListRowAccessible(QAbstractItemView *view, int row);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

protected:
    QAbstractItemView *view() const { return m_view; }
    int row() const { return m_row; }
    QModelIndex index() const;
    // A rectangle of the view's viewport on the screen.
    QRect onScreen(const QRect &inViewport) const;

private:
    QPointer<QAbstractItemView> m_view;
    int m_row;
};

// A long list as a screen reader sees it: a list of its rows, each made only when the reader asks
// for it (makeRow) and kept while the list lives, so a list of 100,000 rows costs no more to open
// with a screen reader than without. A list its screen left unnamed is read as its window.
class LazyListAccessible : public QAccessibleWidget
{
public:
    explicit LazyListAccessible(QAbstractItemView *view);
    ~LazyListAccessible() override;

    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;

protected:
    virtual ListRowAccessible *makeRow(int row) const = 0;
    QAbstractItemView *view() const { return m_view; }

private:
    QPointer<QAbstractItemView> m_view;
    mutable QHash<int, QAccessible::Id> m_rows;
};

// A table as a screen reader sees it: Qt's own table (qtOwn, which answers for its cells) with the
// titles of its columns standing where the header draws them. Qt places a title from the header's
// left edge, unscrolled, so in Arabic the titles stood over other columns than theirs and a reader
// pairing a title with its cells by position paired them wrongly. Takes qtOwn.
QAccessibleInterface *tableAccessible(QTableView *view, QAccessibleInterface *qtOwn);

} // namespace core

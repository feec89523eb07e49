/*
 * Drives the shortcut set-up dialog as a user would, with clicks and keys, over a shop of two
 * categories, five products and three shortcuts. The outcome is read from the check lines, the
 * dialog's state and the raccourcis table. The dialog loads and saves while the test goes on, so
 * opening, changing category and saving are followed by waitForDatabase before the result is read.
 * A check placed ahead of that wait looks at the loading or saving state on purpose.
 */
#include "catalogue/ShortcutSetupDialog.h"
#include "core/ui/Theme.h"
#include "support/Fixtures.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using catalogue::ShortcutSetupDialog;

namespace {

class ShortcutSetupDialogTest : public testsupport::ThemedScreenTest
{
protected:
    void SetUp() override
    {
        // A pop-up, which the offscreen platform can neither raise nor grab (it says so).
        ThemedScreenTest::SetUp();
        m_boissons = shop().addCategory(QStringLiteral("Boissons"));
        m_epicerie = shop().addCategory(QStringLiteral("Épicerie"));
        // The products are added in an order that differs from their name order, Café, Eau, Jus,
        // Thé, so a list left unsorted would show.
        m_jus = product(QStringLiteral("JUS"), QStringLiteral("Jus"), m_boissons);
        m_cafe = product(QStringLiteral("CAF"), QStringLiteral("Café"), m_boissons);
        m_eau = product(QStringLiteral("EAU"), QStringLiteral("Eau"), m_boissons);
        m_the = product(QStringLiteral("THE"), QStringLiteral("Thé"), m_boissons);
        m_sucre = product(QStringLiteral("SUC"), QStringLiteral("Sucre"), m_epicerie);
        // Jus and Eau are Boissons' shortcuts, Jus first.
        addShortcutRow(m_jus, 0);
        addShortcutRow(m_eau, 1);
        // Places are counted within a category, so Sucre sits at 0 just as Jus does.
        addShortcutRow(m_sucre, 0);
    }

    void TearDown() override
    {
        // Pending work has to end while the dialog still exists. The dialog then goes before the
        // base fixture is torn down.
        testsupport::waitForDatabase();
        m_dialog.reset();
        ThemedScreenTest::TearDown();
    }

    qint64 product(const QString &code, const QString &nom, qint64 categorie)
    {
        return shop().addProduct({.code = code, .nom = nom, .categorie = categorie});
    }

    void addShortcutRow(qint64 produit, int ordre)
    {
        db().executeSql(
            QStringLiteral("INSERT INTO raccourcis (id_produit, ordre) VALUES (:p, :o)"),
            {{QStringLiteral("p"), produit}, {QStringLiteral("o"), ordre}});
    }

    // Returns without waiting, so a test can look at the dialog before its first load is answered.
    // Call it once per test: a second call would replace the window under a dialog that m_dialog
    // still holds. The pointer returned stays owned by m_dialog.
    ShortcutSetupDialog *open()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 720);
        m_window->show();
        m_dialog = std::make_unique<ShortcutSetupDialog>(m_window.get());
        m_dialog->show();
        return m_dialog.get();
    }

    // Found by object name, so open() must have run and the name must match the dialog's.
    QListWidget *checks() const
    {
        return m_dialog->findChild<QListWidget *>(QStringLiteral("productChecks"));
    }
    QLineEdit *search() const
    {
        return m_dialog->findChild<QLineEdit *>(QStringLiteral("productSearch"));
    }

    // The check lines as "name:x" (ticked) or "name:-", the hidden ones left out.
    QStringList lines() const
    {
        QStringList shown;
        // The count includes the lines hidden by the search, which is why visibility is asked row
        // by row.
        for (int row = 0; row < checks()->count(); ++row) {
            if (!checks()->isRowHidden(row)) {
                const QListWidgetItem *item = checks()->item(row);
                shown << item->text() + (item->checkState() == Qt::Checked ? u":x" : u":-");
            }
        }
        return shown;
    }

    // The line must be on show, since the click goes to its place in the viewport. A failed
    // assertion here leaves this helper but not the test that called it.
    void tick(const QString &name)
    {
        const QList<QListWidgetItem *> found = checks()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        const QRect line = checks()->visualItemRect(found.front());
        // A click on the name, not on the box, ticks too.
        QTest::mouseClick(checks()->viewport(), Qt::LeftButton, {},
                          QPoint(line.center().x(), line.center().y()));
    }

    // Reads the shortcuts of both categories by place, then by name, so Eau:0 comes before Sucre:0
    // when the two share a place.
    QStringList stored()
    {
        QStringList rows;
        for (const core::TextRow &row : db().selectRows(
                 QStringLiteral("SELECT p.nom, r.ordre FROM raccourcis r JOIN produits p ON p.id "
                                "= r.id_produit ORDER BY r.ordre, p.nom"))) {
            rows << row.text(QStringLiteral("nom")) + u':' + row.text(QStringLiteral("ordre"));
        }
        return rows;
    }

    qint64 m_boissons = 0, m_epicerie = 0;
    qint64 m_jus = 0, m_cafe = 0, m_eau = 0, m_the = 0, m_sucre = 0;
    // Declared before the dialog so that it is destroyed after it, as the dialog is built on this
    // window.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<ShortcutSetupDialog> m_dialog;
};

TEST_P(ShortcutSetupDialogTest, OpensOnTheFirstCategoryWithItsShortcutsTicked)
{
    ShortcutSetupDialog *dialog = open();
    // Checked ahead of the wait, while the load has not been answered.
    EXPECT_FALSE(dialog->saveButton()->isEnabled()) << "no category chosen yet";
    testsupport::waitForDatabase();

    auto *category = dialog->findChild<QComboBox *>(QStringLiteral("categoryField"));
    EXPECT_EQ(category->currentText(), QStringLiteral("Boissons"));
    EXPECT_EQ(dialog->categoryId(), m_boissons);
    // The lines go by name and not by place: Jus is the first shortcut, yet it comes after Eau.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("Café:-"), QStringLiteral("Eau:x"),
                                    QStringLiteral("Jus:x"), QStringLiteral("Thé:-")}));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("shortcutHelp"))->isVisible());
}

TEST_P(ShortcutSetupDialogTest, SavesKeptShortcutsByNameThenNewTicksInTickOrder)
{
    ShortcutSetupDialog *dialog = open();
    testsupport::waitForDatabase();
    // Thé is ticked before Café, against their name order, so the saved places show which of the
    // two orders was used.
    tick(QStringLiteral("Thé"));
    // Café is ticked while the search hides every other line, then the search changes.
    QTest::keyClicks(search(), QStringLiteral("caf"));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Café:-")});
    tick(QStringLiteral("Café"));
    search()->setText(QStringLiteral("introuvable"));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("noProduct"))->isVisible());
    // Enter in the search field does not save.
    QTest::keyClick(search(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // Three rows are the ones SetUp wrote.
    EXPECT_EQ(stored().size(), 3);

    // The search still hides the whole list here, so the saved products have to come from the
    // remembered ticks and not from the lines on show.
    dialog->saveButton()->click();
    EXPECT_FALSE(dialog->saveButton()->isEnabled()) << "disabled while saving";
    testsupport::waitForDatabase();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The kept shortcuts are renumbered by name, Eau 0 and Jus 1, which swaps their starting
    // places. Thé and Café follow at 2 and 3 in tick order. Sucre belongs to the other category
    // and keeps its 0.
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("Eau:0"), QStringLiteral("Sucre:0"),
                                     QStringLiteral("Jus:1"), QStringLiteral("Thé:2"),
                                     QStringLiteral("Café:3")}));
}

TEST_P(ShortcutSetupDialogTest, ChoosingAnotherCategoryDropsUnsavedTicks)
{
    ShortcutSetupDialog *dialog = open();
    testsupport::waitForDatabase();
    tick(QStringLiteral("Café"));
    auto *category = dialog->findChild<QComboBox *>(QStringLiteral("categoryField"));
    // Changing the index from code does not emit activated, which Qt keeps for a choice made by
    // the user, so the next line sends it by hand.
    category->setCurrentIndex(1);
    Q_EMIT category->activated(1);
    testsupport::waitForDatabase();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Sucre:x")});
    category->setCurrentIndex(0);
    Q_EMIT category->activated(0);
    testsupport::waitForDatabase();
    // Café's tick is gone, and the two stored shortcuts come back in name order.
    EXPECT_EQ(dialog->selectedIds(), (std::vector<qint64>{m_eau, m_jus}));
}

TEST_P(ShortcutSetupDialogTest, AFailedSaveKeepsTheDialogItsTicksAndTheTable)
{
    ShortcutSetupDialog *dialog = open();
    testsupport::waitForDatabase();
    tick(QStringLiteral("Café"));
    const QStringList before = stored();
    // The table cannot be written: its rows stay as they are.
    db().executeSql(QStringLiteral("CREATE TRIGGER no_write BEFORE INSERT ON raccourcis BEGIN "
                                   "SELECT RAISE(ABORT, 'lecture seule'); END"));

    // The trigger lets deletions through and refuses insertions, so the save fails when it writes
    // its first row.
    dialog->saveButton()->click();
    testsupport::waitForDatabase();

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->errorKey(), QStringLiteral("users_err_db"));
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("errorBanner"))->isVisible());
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    // Café's tick is still there, so the user can try again without redoing the work.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("Café:x"), QStringLiteral("Eau:x"),
                                    QStringLiteral("Jus:x"), QStringLiteral("Thé:-")}));
    // A save deletes the category's rows before it writes new ones, so unchanged rows show that
    // the deletion was undone too.
    EXPECT_EQ(stored(), before);

    // The reason stays on screen while the next save runs, until its answer.
    dialog->saveButton()->click();
    // Read before the wait, while the second save has not been answered.
    EXPECT_TRUE(dialog->isSaving());
    EXPECT_EQ(dialog->errorKey(), QStringLiteral("users_err_db"));
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("errorBanner"))->isVisible());
    testsupport::waitForDatabase();
    // The trigger is still in place, so the second save fails for the same reason.
    EXPECT_EQ(dialog->errorKey(), QStringLiteral("users_err_db"));
}

// The click lands at 5, 5, near the window's top left corner, so the dialog must not reach that
// far.
TEST_P(ShortcutSetupDialogTest, AClickOutsideClosesItWithoutSaving)
{
    ShortcutSetupDialog *dialog = open();
    testsupport::waitForDatabase();
    tick(QStringLiteral("Café"));
    const QStringList before = stored();
    // Through the window system, as a real click on the page under it.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    testsupport::settle();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(stored(), before);
}

// A TEST_P runs only through a line like this one, which repeats the tests above for both
// languages.
INSTANTIATE_TEST_SUITE_P(Languages, ShortcutSetupDialogTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace

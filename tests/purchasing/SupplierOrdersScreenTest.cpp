/*
 * Drives the supplier orders screen as a user would, by mouse, keyboard and screen reader, and
 * compares the labels, the rows, the database and the printed ticket with worked figures. A test
 * usually stores its products and orders first, then calls openScreen(), because the screen reads
 * its candidates when it opens. Clicks that read or write the database are followed by
 * waitForDatabase() before anything is compared. Questions that would open a dialog are answered
 * through seams set up beforehand. Expected texts are mostly built from translation keys, so that
 * the same checks hold in French and Arabic.
 */
#include "SupplierOrdersFixture.h"

#include "core/i18n/LanguageSwitch.h"
#include "core/shell/Router.h"
#include "core/text/Format.h"
#include "core/ui/CardList.h"
#include "purchasing/PurchasingScreens.h"
#include "purchasing/SupplierOrderStore.h"
#include "purchasing/SupplierOrderTicket.h"
#include "support/PrintReading.h"
#include "support/Wording.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using purchasingtest::money;

namespace {

class SupplierOrdersScreenTest : public purchasingtest::SupplierOrdersTest
{
protected:
    // Sucre: minimum 5, delivered in two weeks, 40 bought at 80 and 30 sold on 1 March, so 10 in
    // stock. Over 30 days: 5 + 30 / 30 x 14 - 10 = 9 to order; over 60 days: 5 + 0.5 x 14 - 10 = 2.
    qint64 addSucre()
    {
        // The 9 suggested over 30 days at a cost of 80 make the 720,00 that several tests expect
        // as the total; the 2 suggested over 60 days make 160,00.
        return addProduct({.code = u"SUC"_s,
                           .nom = arabic() ? u"سكر"_s : u"Sucre"_s,
                           .stockMin = 5,
                           .delais = u"2 semaines"_s},
                          40, 80, 30);
    }

    QString linesText(int n) const
    {
        // The number is isolated before it replaces {n}, so that the expected text carries the
        // same direction characters as the one on screen.
        return core::tr("achat_nb_lignes")
            .replace(u"{n}"_s, core::isolateNumber(QString::number(n)));
    }

    // The whole text of selectionCount, which ends on the caption of the estimated total and its
    // colon; the amount itself is in the separate label selectionTotal.
    QString countText(int n) const
    {
        return linesText(n) + u"  \u2022  "_s + core::tr("cmd_total_estime") + testsupport::colon();
    }

    QString ordersTabText() const { return m_screen->tabBar()->tabText(1); }

    purchasing::SupplierOrderListPanel *orders() const { return m_screen->ordersPanel(); }

    // Finds the row afresh at each call, since opening an order inserts its lines below it and
    // moves the rows after it. An absent order gives row -1, which is reported here; the check is
    // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    core::RecordCard orderRow(qint64 orderId)
    {
        const int row = orders()->rowOfOrder(orderId);
        EXPECT_GE(row, 0);
        return orders()->rowCard(row);
    }

    // Writes an order straight to the database, without the screen, under a number and a date the
    // test can compare. Call it before openScreen() for the order to be in the first load. A
    // failed write is reported and gives 0 as the id.
    qint64 storeOrder(const QString &num, std::optional<qint64> supplier,
                      const std::vector<purchasing::OrderLineValues> &lines)
    {
        const auto [result, id] =
            purchasing::createSupplierOrder(db(), u"2025-03-05 09:00:00"_s, supplier, lines, num);
        EXPECT_TRUE(result.ok);
        return id.value_or(0);
    }
};

TEST_P(SupplierOrdersScreenTest, ASuggestedProductIsTickedWithItsQuantityAndTheWindowChangesIt)
{
    const qint64 sucre = addSucre();
    addProduct({.code = u"RIZ"_s, .nom = u"Riz"_s}, 10); // nothing to order, not low: hidden
    openScreen();

    // Compares the ids in order as well as their presence, so a product shown in excess fails here
    // before the figures are read.
    ASSERT_EQ(shownIds(), std::vector<qint64>{sucre});
    EXPECT_TRUE(isTicked(sucre));
    EXPECT_EQ(quantityOf(sucre), u"9"_s);
    EXPECT_EQ(labelText("selectionCount"), countText(1));
    EXPECT_EQ(labelText("selectionTotal"), money("720,00"));
    EXPECT_TRUE(panel()->createButton()->isEnabled());
    EXPECT_EQ(m_screen->tabBar()->tabText(0), core::tr("cmd_onglet_a_commander"));
    EXPECT_EQ(ordersTabText(), core::tr("cmd_onglet_bons") + u" (0)"_s);
    if (!arabic()) {
        // Checked in French only, as the words are written out here. Sales per day are 30 sold /
        // 30 days = 1, and the 2 weeks of delivery appear as 14 days; each number sits between
        // isolating characters.
        EXPECT_EQ(purchasing::candidateFigures(*list()->rows().front()),
                  u"Stock : \u206610\u2069\u00A0pièce  •  Stock minimum : \u20665\u2069  •  "
                  "Ventes / jour : \u20661\u2069  •  Délais : \u206614\u2069 jours"_s);
    }

    QTest::mouseClick(panel()->windowChip(60), Qt::LeftButton);
    // The sales of the new window come from the database, so the quantity is compared only once
    // that read has ended: 30 / 60 = 0.5 a day, 5 + 0.5 x 14 - 10 = 2, and 2 x 80 = 160.
    testsupport::waitForDatabase();
    EXPECT_EQ(quantityOf(sucre), u"2"_s);
    EXPECT_TRUE(panel()->windowChip(60)->isChecked());
    EXPECT_FALSE(panel()->windowChip(30)->isChecked());
    EXPECT_EQ(labelText("selectionTotal"), money("160,00"));

    // The window already chosen reads again too, and what was typed gives way to the suggestion.
    typeQuantity(sucre, u"7"_s);
    EXPECT_EQ(quantityOf(sucre), u"7"_s);
    QTest::mouseClick(panel()->windowChip(60), Qt::LeftButton);
    testsupport::waitForDatabase();
    EXPECT_EQ(quantityOf(sucre), u"2"_s);
    EXPECT_TRUE(panel()->windowChip(60)->isChecked());
}

// One window of sales of three, always one chosen: a screen reader reads a group of radio buttons
// named as the label before them, the chosen one checked, as the period chips; the importance
// chips, which are turned on and off each on its own, are no such choice.
TEST_P(SupplierOrdersScreenTest, TheWindowsOfSalesAreOneChoiceOfThree)
{
    openScreen();
    // 60 is not the window the screen opens on, so the checked state seen below comes from this
    // click and not from the initial choice.
    QTest::mouseClick(panel()->windowChip(60), Qt::LeftButton);
    testsupport::waitForDatabase();
    for (const int days : {30, 60, 90}) {
        SCOPED_TRACE(days);
        QAccessibleInterface *chip =
            QAccessible::queryAccessibleInterface(panel()->windowChip(days));
        EXPECT_EQ(chip->role(), QAccessible::RadioButton);
        EXPECT_EQ(chip->state().checked, days == 60);
        // The parent is read on the next lines, so a missing group has to stop the test here.
        ASSERT_NE(chip->parent(), nullptr);
        EXPECT_EQ(chip->parent()->role(), QAccessible::Grouping);
        EXPECT_EQ(chip->parent()->text(QAccessible::Name), core::tr("cmd_analyse"));
    }
    EXPECT_NE(QAccessible::queryAccessibleInterface(panel()->rankChip(1))->role(),
              QAccessible::RadioButton);
}

TEST_P(SupplierOrdersScreenTest, TypingAQuantityTicksItsRowButNeverUnticksIt)
{
    // At its minimum: shown, with nothing suggested.
    const qint64 farine =
        addProduct({.code = u"FAR"_s, .nom = u"Farine"_s, .stockMin = 10}, 10, 100);
    openScreen();
    // Watches the model until the test ends: any signal or index that breaks the rules of Qt
    // models while rows are ticked and typed in comes out as a Qt warning.
    QAbstractItemModelTester tester(list()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(shownIds(), std::vector<qint64>{farine});
    // 10 at minimum + 0 sold - 10 in stock = 0 to order. A suggestion of zero shows as an empty
    // field, not as "0", and leaves the row unticked.
    EXPECT_EQ(quantityOf(farine), QString());
    EXPECT_FALSE(isTicked(farine));
    EXPECT_FALSE(panel()->createButton()->isEnabled());

    // The comma is read as the decimal separator: 2.5 x 100 = 250, which appears both in the row's
    // description and in the total.
    typeQuantity(farine, u"2,5"_s);
    EXPECT_TRUE(isTicked(farine));
    EXPECT_TRUE(
        rowOf(farine).data(Qt::AccessibleDescriptionRole).toString().endsWith(money("250,00")));
    EXPECT_EQ(labelText("selectionCount"), countText(1));
    EXPECT_EQ(labelText("selectionTotal"), money("250,00"));
    EXPECT_TRUE(panel()->createButton()->isEnabled());
    // The field typed in is still open at this point; without a visible caption of its own, it has
    // to carry the quantity's name for a screen reader.
    QLineEdit *editor = list()->quantityEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->accessibleName(), core::tr("cmd_a_commander"));

    // A click on its box unticks it: out of the selection, its quantity kept.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->tickRect(rowOf(farine).row()).center());
    // The tick and the quantity are kept apart: unticking takes the row out of the total and
    // disables the button, yet 2,5 stays ready for the next tick.
    EXPECT_FALSE(isTicked(farine));
    EXPECT_EQ(quantityOf(farine), u"2,5"_s);
    EXPECT_EQ(labelText("selectionTotal"), money("0,00"));
    EXPECT_FALSE(panel()->createButton()->isEnabled());

    // Space on the current row ticks it again, and again unticks it.
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Space);
    EXPECT_TRUE(isTicked(farine));
    QTest::keyClick(list(), Qt::Key_Space);
    EXPECT_FALSE(isTicked(farine));

    typeQuantity(farine, u"3"_s);
    EXPECT_TRUE(isTicked(farine));
    typeQuantity(farine, u"0"_s);
    EXPECT_TRUE(isTicked(farine)) << "typing never unticks";
    // A row counts only when it is ticked and its quantity is above zero, so this ticked row at 0
    // gives no line and no order can be created.
    EXPECT_EQ(labelText("selectionCount"), countText(0));
    EXPECT_FALSE(panel()->createButton()->isEnabled());
}

// A screen reader finds each row's tick and quantity as controls of the row: a check box with its
// state that it can toggle, a spin box with its value that it can set, as the mouse and the
// keyboard do.
TEST_P(SupplierOrdersScreenTest, EachRowsTickAndQuantityAreControlsOfTheRowForAScreenReader)
{
    const qint64 sucre = addSucre();
    const qint64 farine =
        addProduct({.code = u"FAR"_s, .nom = u"Farine"_s, .stockMin = 10}, 10, 100);
    openScreen();
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::List);
    EXPECT_EQ(reader->text(QAccessible::Name), core::tr("cmd_onglet_a_commander"));
    // Both products are shown, so the list has one child per row, and the row number in the model
    // serves as the child's index below.
    ASSERT_EQ(reader->childCount(), 2);

    QAccessibleInterface *row = reader->child(rowOf(farine).row());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    ASSERT_EQ(row->childCount(), 2);
    // The order of the two controls is fixed: the tick is child 0 and the quantity child 1, which
    // indexOfChild has to confirm from the other side.
    QAccessibleInterface *tick = row->child(0);
    QAccessibleInterface *quantity = row->child(1);
    EXPECT_EQ(tick->role(), QAccessible::CheckBox);
    EXPECT_EQ(tick->parent(), row);
    EXPECT_EQ(row->indexOfChild(quantity), 1);
    EXPECT_TRUE(tick->text(QAccessible::Name).startsWith(u"Farine"_s));
    EXPECT_TRUE(tick->state().checkable);
    EXPECT_FALSE(tick->state().checked);
    EXPECT_TRUE(row->rect().contains(tick->rect()));

    ASSERT_NE(tick->actionInterface(), nullptr);
    tick->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(isTicked(farine));
    // Read through the interface obtained before the toggle, so the state must be looked up live
    // and not copied when the interface was made.
    EXPECT_TRUE(tick->state().checked);
    tick->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(isTicked(farine));

    EXPECT_EQ(quantity->role(), QAccessible::SpinBox);
    EXPECT_EQ(quantity->text(QAccessible::Name), core::tr("cmd_a_commander"));
    EXPECT_TRUE(quantity->state().editable);
    // Farine has nothing suggested, so its value is empty, whereas sucre reads 9 both as the text
    // shown and as a number.
    EXPECT_EQ(quantity->text(QAccessible::Value), QString());
    QAccessibleInterface *sucreQuantity = reader->child(rowOf(sucre).row())->child(1);
    EXPECT_EQ(sucreQuantity->text(QAccessible::Value), u"9"_s);
    ASSERT_NE(sucreQuantity->valueInterface(), nullptr);
    EXPECT_EQ(sucreQuantity->valueInterface()->currentValue().toDouble(), 9.0);

    // A value set by the reader goes in as typed: the row is ticked, the total follows.
    quantity->valueInterface()->setCurrentValue(2);
    // 2 x 100 for farine is added to the 9 x 80 of sucre, ticked since the opening: 200 + 720 =
    // 920.
    EXPECT_EQ(quantityOf(farine), u"2"_s);
    EXPECT_TRUE(isTicked(farine));
    EXPECT_EQ(labelText("selectionTotal"), money("920,00"));

    // Taking the focus opens the row's field for the keyboard.
    quantity->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QLineEdit *editor = list()->quantityEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), u"2"_s);
}

TEST_P(SupplierOrdersScreenTest, FiltersChipsAndSearchWorkOnTheLoadedCandidates)
{
    const qint64 urgent =
        addProduct({.code = u"A1"_s, .nom = u"Levure"_s, .stockMin = 5, .rank = 1}, 2);
    const qint64 sucre = addSucre();
    const qint64 calm = addProduct({.code = u"C3"_s, .nom = u"Cannelle"_s, .rank = 3}, 10);
    openScreen();
    // With the filters as they open, levure is shown because its stock of 2 is below its minimum
    // of 5, and sucre because 9 are suggested; cannelle, with 10 in stock and nothing to order,
    // waits for the chip of every product.
    EXPECT_EQ(shownIds(), (std::vector<qint64>{urgent, sucre}));

    // The steps add up and their order matters: each one starts from the filters left by the one
    // before. The second search replaces the first, and the last step hides levure, the one row
    // still shown, by turning its rank off. The searches are typed in lower case against "C3" and
    // "Levure", so case must not count.
    const struct
    {
        const char *behaviour;
        std::function<void()> act;
        std::vector<qint64> shown;
    } steps[] = {
        {"every product",
         [this] { QTest::mouseClick(panel()->allProductsChip(), Qt::LeftButton); },
         {urgent, sucre, calm}},
        {"rank 2 off",
         [this] { QTest::mouseClick(panel()->rankChip(2), Qt::LeftButton); },
         {urgent, calm}},
        {"the search on the code", [this] { panel()->searchField()->setText(u"c3"_s); }, {calm}},
        {"the search on the name",
         [this] { panel()->searchField()->setText(u"levu"_s); },
         {urgent}},
        {"rank 1 off too", [this] { QTest::mouseClick(panel()->rankChip(1), Qt::LeftButton); }, {}},
    };
    // Nothing waits for the database here: the filters have to work at once on the candidates
    // already loaded.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.behaviour);
        step.act();
        EXPECT_EQ(shownIds(), step.shown);
    }
    // Ticked products hidden by the filters are not part of the selection.
    EXPECT_TRUE(m_screen->state().reorder.selectedIds.contains(sucre));
    // Sucre is still in selectedIds, but the count is taken over the rows shown, which are none.
    EXPECT_EQ(labelText("selectionCount"), countText(0));
}

TEST_P(SupplierOrdersScreenTest, AnOrderWithoutSupplierIsCreatedPrintedAndListedPending)
{
    const qint64 sucre = addSucre();
    shop().addSupplier({.nom = u"Atlas"_s});
    testsupport::ShotsFolder shots;
    // The language is part of the file name, so that the second run does not overwrite the ticket
    // of the first.
    const QString pdf =
        QDir(shots.path()).filePath(u"order-ticket-%1.pdf"_s.arg(QString::fromLatin1(GetParam())));
    testsupport::PdfPrintService printer(pdf, 300);
    // Set before the order is created, since the ticket is printed as soon as the question below
    // is answered; it goes to the PDF and not to a printer.
    core::setPrintServiceForTesting(&printer);
    std::vector<purchasing::OrderCreatedRequest> asked;
    // Answers in place of the dialog, which would otherwise wait for a person, and records what
    // the screen asked so that the number and the count of lines can be checked.
    purchasing::orderCreatedSeam().answerWith([&](const purchasing::OrderCreatedRequest &request) {
        asked.push_back(request);
        return purchasing::kAnswerPrintOrder;
    });
    openScreen();
    QComboBox *suppliers = panel()->supplierBox();
    // The choice without supplier comes first, ahead of the one stored. The box is left as it
    // opens, which is why the order below has no supplier.
    ASSERT_EQ(suppliers->count(), 2);
    EXPECT_EQ(suppliers->itemText(0), core::tr("cmd_sans_fournisseur"));
    EXPECT_EQ(suppliers->itemText(1), u"Atlas"_s);

    QTest::mouseClick(panel()->createButton(), Qt::LeftButton);
    testsupport::waitForDatabase();

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].number, u"BC000001"_s);
    EXPECT_EQ(asked[0].lineCount, 1);
    // IFNULL is needed because joining a NULL with || makes the whole text NULL in SQL, and the
    // missing supplier would then hide the other columns.
    EXPECT_EQ(scalar(u"SELECT num || '|' || `date` || '|' || IFNULL(id_fournisseur, 'none') || "
                     "'|' || etat FROM commandes"_s),
              u"BC000001|2025-03-07 09:05:00|none|en_attente"_s);
    EXPECT_EQ(scalar(u"SELECT id_produit || '|' || quantite || '|' || prix_achat FROM "
                     "commandes_details"_s),
              u"%1|9|80"_s.arg(sucre));
    // The order counts as on order: the sugar needs nothing more and is no longer shown.
    EXPECT_TRUE(shownIds().empty());
    // The screen has moved to the orders by itself; the test never clicks the tab.
    EXPECT_EQ(m_screen->tabBar()->currentIndex(), 1);
    EXPECT_EQ(ordersTabText(), core::tr("cmd_onglet_bons") + u" (1)"_s);
    const qint64 orderId = scalar(u"SELECT id FROM commandes"_s).toLongLong();
    const core::RecordCard row = orderRow(orderId);
    // Without a supplier the title goes straight from the number to the state. The three actions
    // belong to a pending order; a received one keeps printing alone.
    EXPECT_EQ(core::cardLineText(row.title),
              core::isolated(u"BC000001"_s) + u" "_s + core::tr("cmd_etat_en_attente"));
    EXPECT_EQ(row.actions.size(), 3);

    ASSERT_TRUE(QFile::exists(pdf));
    // Removing the last 4 characters drops ".pdf", so the picture is named after the ticket.
    testsupport::renderPdfPage(pdf, 100, pdf.chopped(4));
    // Line breaks, runs of spaces and no-break spaces become single plain spaces, so that a phrase
    // is found however the page was laid out.
    const QString ticket = testsupport::pdfText(pdf).simplified().replace(QChar(0x00A0), u' ');
    for (const QString &expected : {u"BC000001"_s, u"720,00"_s, u"07/03/2025"_s}) {
        EXPECT_TRUE(ticket.contains(expected)) << expected.toStdString() << "\n"
                                               << ticket.toStdString();
    }
    if (!arabic()) {
        for (const QString &expected : {u"Bon de commande"_s, u"Total estimé"_s, u"Articles"_s}) {
            EXPECT_TRUE(ticket.contains(expected)) << expected.toStdString();
        }
        EXPECT_FALSE(ticket.contains(u"Fournisseur"_s)) << "no party box without a supplier";
    }
}

TEST_P(SupplierOrdersScreenTest, ReceivingOpensThePurchaseVoucherAndAPendingOrderCanBeDeleted)
{
    const qint64 huile = addProduct({.code = u"HUI"_s, .nom = u"Huile"_s, .unite = u"litre"_s});
    const qint64 sel = addProduct({.code = u"SEL"_s, .nom = u"Sel"_s});
    const qint64 atlas = shop().addSupplier({.nom = u"Atlas"_s});
    // 2 x 150 + 0.5 x 40 = 320, the total expected on the row.
    const qint64 first = storeOrder(u"BC000001"_s, atlas, {{huile, 2, 150}, {sel, 0.5, 40}});
    const qint64 second = storeOrder(u"BC000002"_s, std::nullopt, {{sel, 3, 40}});
    const qint64 received = storeOrder(u"BC000003"_s, std::nullopt, {{huile, 1, 150}});
    ASSERT_TRUE(purchasing::markOrderReceived(db(), received, 77));
    openScreen();
    // Three orders are stored and the tab counts 2: a received order stays in the list but is not
    // counted.
    EXPECT_EQ(ordersTabText(), core::tr("cmd_onglet_bons") + u" (2)"_s);

    const core::RecordCard pending = orderRow(first);
    EXPECT_EQ(core::cardLineText(pending.title), core::isolated(u"BC000001"_s) + u"  "_s +
                                                     core::isolated(u"Atlas"_s) + u" "_s +
                                                     core::tr("cmd_etat_en_attente"));
    EXPECT_EQ(core::cardLineText(pending.subtitle),
              u"\u206605/03/2025 09:00\u2069  \u2022  "_s + linesText(2));
    EXPECT_EQ(core::cardLineText(pending.trailing),
              core::tr("cmd_total_estime") + testsupport::colon() + money("320,00"));
    ASSERT_EQ(pending.actions.size(), 3);
    EXPECT_EQ(pending.actions[1].label, core::tr("cmd_receptionner"));
    // Nothing can be received twice or deleted once received, so printing is the single action
    // left, and a check mark in the success colour leads the row.
    const core::RecordCard done = orderRow(received);
    ASSERT_EQ(done.actions.size(), 1);
    EXPECT_EQ(done.actions[0].label, core::tr("imprimer"));
    EXPECT_EQ(done.leading.front().text, u"check"_s);
    EXPECT_EQ(done.leading.front().colour, core::palette::kSuccess);

    // A tap opens the order on its lines.
    pending.onTap();
    // The lines of an open order take the rows right after its own, in the order they were stored.
    const core::RecordCard line = orders()->rowCard(orders()->rowOfOrder(first) + 1);
    EXPECT_EQ(core::cardLineText(line.title), core::isolated(u"Huile"_s));
    EXPECT_EQ(core::cardLineText(line.trailing),
              u"\u20662\u2069\u00A0"_s + core::tr("unite_litre") + u"  x  "_s + money("150,00") +
                  u"  =  "_s + money("300,00"));
    // 3 orders + the 2 lines of the open one.
    EXPECT_EQ(orders()->list()->itemCount(), 5);

    std::optional<qint64> receivedOrder;
    // An empty widget takes the place of the purchase voucher: the test needs just the order id
    // that the route carries.
    core::registerScreen(core::RoutePage::PurchaseVoucher, [&](const core::RouteDecision &d) {
        receivedOrder = d.orderId;
        return new QWidget;
    });
    pending.actions[1].onTap();
    EXPECT_EQ(receivedOrder, first);
    EXPECT_EQ(core::navigator().currentRouteName(), u"/bon_achat"_s);
    // The screen registered above writes to a local variable of this test, so the page and the
    // registration must both be gone before the test returns.
    delete core::navigator().currentPage();
    core::clearScreensForTesting();

    std::optional<core::ConfirmRequest> confirmation;
    // Answers yes without showing the dialog; returning false here would leave the order in place.
    core::confirmationSeam().answerWith([&](const core::ConfirmRequest &request) {
        confirmation = request;
        return true;
    });
    orderRow(second).actions[2].onTap();
    testsupport::waitForDatabase();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->messageKey, u"cmd_confirmer_suppr"_s);
    EXPECT_EQ(confirmation->name, u"BC000002"_s);
    // The seam answered before any dialog was built, so one is made from the recorded request to
    // read the question as a person would see it.
    const QString question = core::ConfirmDialog(*confirmation).messageHtml();
    EXPECT_FALSE(question.contains(u"<b>"_s)) << "the number plain, not bold";
    EXPECT_TRUE(question.contains(core::isolated(u"BC000002"_s))) << question.toStdString();
    EXPECT_TRUE(question.contains(arabic() ? u"؟"_s : u" ?"_s)) << question.toStdString();
    EXPECT_EQ(shownMessage(), core::tr("cmd_ok_supprime"));
    // Both tables are checked, since a deleted order must not leave its lines behind.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM commandes WHERE id = %1"_s.arg(second)), u"0"_s);
    EXPECT_EQ(
        scalar(u"SELECT COUNT(*) FROM commandes_details WHERE id_commande = %1"_s.arg(second)),
        u"0"_s);
    EXPECT_EQ(ordersTabText(), core::tr("cmd_onglet_bons") + u" (1)"_s);
    EXPECT_EQ(orders()->rowOfOrder(second), -1);
    EXPECT_TRUE(orders()->isOpen(first)) << "an open order stays open across a load";
}

TEST_P(SupplierOrdersScreenTest, ALanguageSwitchTranslatesTheScreenAndKeepsWhatWasTyped)
{
    const qint64 sucre = addSucre();
    openScreen();
    typeQuantity(sucre, u"4"_s);
    const QString other = arabic() ? u"fr"_s : u"ar"_s;

    // A text left in the former language would be reported as a warning, which fails the test.
    core::toggleLanguage();
    // trIn() names its language, so these expectations do not depend on the language in force
    // after the switch.
    EXPECT_EQ(m_screen->tabBar()->tabText(0), core::trIn(other, u"cmd_onglet_a_commander"_s));
    EXPECT_EQ(panel()->windowChip(30)->text(),
              core::trIn(other, u"cmd_jours"_s).replace(u"{n}"_s, u"30"_s));
    EXPECT_EQ(panel()->supplierBox()->itemText(0), core::trIn(other, u"cmd_sans_fournisseur"_s));
    // 4 was typed over a suggestion of 9, so finding 4 shows that the switch did not bring the
    // suggestions back; 4 x 80 = 320.
    EXPECT_EQ(quantityOf(sucre), u"4"_s);
    EXPECT_TRUE(isTicked(sucre));
    EXPECT_EQ(labelText("selectionTotal"), money("320,00"));
    // Switches back, so that the language is left as the test found it.
    core::toggleLanguage();
}

TEST_P(SupplierOrdersScreenTest, TheMenuRouteOpensTheScreen)
{
    purchasing::registerScreens();
    core::navigateTo(u"/bon_commande"_s);
    // qobject_cast gives null for a page of another type, so this one check covers both a missing
    // page and a wrong one.
    auto *screen =
        qobject_cast<purchasing::SupplierOrdersScreen *>(core::navigator().currentPage());
    EXPECT_NE(screen, nullptr);
    // The screen reads the database when it opens; that read is let finish before the page is
    // deleted.
    testsupport::waitForDatabase();
    delete core::navigator().currentPage();
    core::clearScreensForTesting();
}

TEST_P(SupplierOrdersScreenTest, ALoadFailureShowsTheFilesFaultInPlaceOfTheTabs)
{
    db().executeSql(u"DROP TABLE commandes_details"_s);
    // Has to be announced before the screen opens, as an unexpected Qt warning fails the test.
    testsupport::expectQtWarning(u"no such table"_s); // the engine's own log of the reading side
    openScreen();
    auto *error = m_screen->findChild<QLabel *>(u"loadErrorText"_s);
    ASSERT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().startsWith(core::tr("erreur_db")));
    EXPECT_EQ(error->text(), core::tr("erreur_db") + core::tr("db_err_table_absente"));
    // The error takes the place of the panel, and no retry button is offered for this fault.
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(m_screen->findChild<QPushButton *>(u"retryButton"_s), nullptr);
}

TEST_P(SupplierOrdersScreenTest, AFailedCreationSaysSoAndKeepsWhatWasTyped)
{
    const qint64 sucre = addSucre();
    openScreen();
    typeQuantity(sucre, u"12"_s);
    // Dropped after the opening, so the candidates load normally and it is the creation that
    // fails.
    db().executeSql(u"DROP TABLE commandes_details"_s);
    QTest::mouseClick(panel()->createButton(), Qt::LeftButton);
    testsupport::waitForDatabase();
    EXPECT_EQ(shownMessage(), core::tr("users_err_db"));
    EXPECT_EQ(core::MessageBar::current()->isOk(), false);
    // 12 differs from the suggested 9, so a reload of the suggestions would be noticed. The button
    // stays enabled and the first tab in front, so the user can try again.
    EXPECT_EQ(quantityOf(sucre), u"12"_s);
    EXPECT_TRUE(isTicked(sucre));
    EXPECT_TRUE(panel()->createButton()->isEnabled());
    EXPECT_EQ(m_screen->tabBar()->currentIndex(), 0);
}

TEST_P(SupplierOrdersScreenTest, TheCreatedDialogAnswersSeeOrdersUnlessPrintIsPressed)
{
    const struct
    {
        const char *behaviour;
        std::function<void(purchasing::OrderCreatedDialog &)> act;
        QString answer;
    } cases[] = {
        {"print",
         [](auto &d) {
             // The word template is required because d has a deduced type: without it the < after
             // findChild would be read as a comparison.
             QTest::mouseClick(d.template findChild<QPushButton *>(u"printButton"_s),
                               Qt::LeftButton);
         },
         purchasing::kAnswerPrintOrder},
        {"see the orders",
         [](auto &d) {
             QTest::mouseClick(d.template findChild<QPushButton *>(u"seeOrdersButton"_s),
                               Qt::LeftButton);
         },
         purchasing::kAnswerSeeOrders},
        {"Esc", [](auto &d) { QTest::keyClick(&d, Qt::Key_Escape); }, purchasing::kAnswerSeeOrders},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Shown with show() and not run as a modal loop, so that the test can act on it and read
        // the answer after it closes.
        purchasing::OrderCreatedDialog dialog({u"BC000004"_s, 3});
        dialog.show();
        EXPECT_EQ(core::withoutDirectionMark(dialog.findChild<QLabel *>(u"doneSummary"_s)->text()),
                  core::tr("col_num") + u" BC000004  \u2022  "_s + linesText(3));
        c.act(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.answer(), c.answer);
    }
}

TEST_P(SupplierOrdersScreenTest, TheTicketNamesTheSupplierOnlyWhenTheOrderHasOne)
{
    // Built in memory with no database: the ticket's model depends on the order's own fields and
    // the language.
    purchasing::SupplierOrder order;
    order.num = u"BC000007"_s;
    order.date = u"2025-03-05 09:00:00"_s;
    order.lines.resize(2);
    order.lines[0].nom = u"Huile"_s;
    order.lines[0].quantite = 2;
    order.lines[0].prix_achat = 150;
    order.lines[1].nom = u"Sel"_s;
    order.lines[1].quantite = 0.5;
    order.lines[1].prix_achat = 40;
    for (const QString &supplier : {QString(), u"Atlas"_s}) {
        SCOPED_TRACE(supplier.toStdString());
        order.supplierName = supplier;
        const core::TicketModel model = purchasing::supplierOrderTicketModel(order);
        EXPECT_EQ(model.title, core::tr("menu_bon_commande"));
        EXPECT_EQ(model.numberText, core::tr("col_num") + testsupport::colon() + u"BC000007"_s);
        // An empty party text, with not even the caption, is what leaves the supplier's box off
        // the ticket.
        EXPECT_EQ(model.partyText, supplier.isEmpty() ? QString()
                                                      : core::tr("achat_fournisseur") +
                                                            testsupport::colon() + u"Atlas"_s);
        EXPECT_EQ(model.totalLabel, core::tr("cmd_total_estime"));
        EXPECT_DOUBLE_EQ(core::ticketTotal(model), 320);
        EXPECT_TRUE(model.totalRows.empty());
        // The articles are counted by lines, 2 here, not by the sum of the quantities, which would
        // be 2.5.
        EXPECT_EQ(model.infoRows, (core::TicketPairs{{core::tr("ticket_nb_articles"), u"2"_s}}));
        EXPECT_TRUE(model.footer.isEmpty());
        EXPECT_EQ(model.rtl, arabic());
    }
}

// Runs each test above once per language; GetParam() gives the language's code.
INSTANTIATE_TEST_SUITE_P(Languages, SupplierOrdersScreenTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace

/*
 * Runs the point of sale on one draft at a time, m_state.currentTab: an open sale of the registry
 * in new mode, a private draft in edit mode. Input handlers write into that draft, and the show
 * methods redraw the screen from it. A load reads the clients, the catalogue and the edited sale
 * through the database, swaps them into m_state and ends in showTab; selectSaleTab, which tab
 * changes go through, ends there too. Selecting or opening a tab, changing the client and adding a
 * product are refused while m_state.saving is set.
 */
#include "sales/SaleVoucherScreen.h"

#include "core/base/Clock.h"
#include "core/base/FreeAway.h"
#include "core/db/DatabaseThread.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/MessageBar.h"
#include "core/text/Format.h"
#include "core/ui/BalanceColour.h"
#include "core/ui/Icons.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/Palette.h"
#include "core/ui/ScannerKeys.h"
#include "sales/SaleTabBar.h"
#include "sales/ShortcutPicker.h"
#include "vouchers/ProductSearchField.h"
#include "vouchers/VoucherLine.h"
#include "vouchers/VoucherTotalsBar.h"

#include <QBoxLayout>
#include <QPointer>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>

namespace sales {
namespace {

namespace palette = core::palette;

// One form for all the screens, built at the first call. It is returned by reference so that
// setNewClientForm can replace what addClientFromSale later uses.
vouchers::NewPartyForm &newClientForm()
{
    static vouchers::NewPartyForm form;
    return form;
}

constexpr vouchers::VoucherPartyLook kClientLook{
    "col_client", nullptr,       "clientBox",     "addClientButton",
    "person_add", "cli_ajouter", "vente_passage", /*showsInfo*/ true};

// The grey line under a sale's client: its rank and price level, and for a client its credit. The
// line reads in the interface's direction even when the rank's name is Latin.
QString clientInfoHtml(const Client *client, int level)
{
    const QString levelText = core::tr(QStringLiteral("rang_niveau_%1").arg(level));
    // The parts are joined as HTML, so the rank, which is free text, is escaped. A walk-in sale,
    // or a client without a rank, shows the price level alone.
    QStringList parts{(client && !client->rang.isEmpty())
                          ? core::isolated(client->rang).toHtmlEscaped() + QStringLiteral(" - ") +
                                levelText
                          : levelText};
    if (client) {
        parts << core::labelled("cli_credit",
                                QStringLiteral("<b style=\"color:%1\">%2</b>")
                                    .arg(core::balanceColour(client->credit).name(),
                                         core::formatMoneyDisplay(client->credit).toHtmlEscaped()));
    }
    return core::withLanguageDirection(
        core::joinedLine(parts, QStringLiteral("&nbsp; \u2022 &nbsp;")));
}

} // namespace

void setNewClientForm(vouchers::NewPartyForm form)
{
    newClientForm() = std::move(form);
}

SaleVoucherScreen::SaleVoucherScreen(std::optional<qint64> saleId, QWidget *parent)
    : vouchers::VoucherScreen({"bon_vente", "prod_prix_vente", "vente_introuvable", "vente_reste",
                               kClientLook, saleId.has_value()},
                              parent)
{
    setObjectName(QStringLiteral("saleVoucherScreen"));
    m_state.editSaleId = saleId;
    setTitleKey(saleId ? "vente_modifier_titre" : "menu_bon_vente");
    // New mode works on the registry's current tab; edit mode on a tab of its own, which goes
    // with the screen.
    m_state.currentTab = saleId ? makeSaleTab() : takeCurrentSaleTab();

    // Made in edit mode too, only hidden: addSaleShortcuts connects to the band and showSaving
    // writes to it without asking for the mode, so it must exist before either runs.
    m_tabBar = new SaleTabBar(content());
    m_tabBar->setVisible(!m_state.isEdit());
    contentColumn()->insertWidget(0, m_tabBar);
    addSaleShortcuts();
    startVoucher();

    loadSaleVoucher();
}

SaleVoucherScreen::~SaleVoucherScreen()
{
    // Handed over as on a reload, so that closing the screen does not free long lists on the
    // window's thread. The catalogue is shared: it goes only when its last holder lets go of it.
    core::freeAway(std::move(m_state.clients));
    core::freeAway(std::move(m_state.catalogue));
}

void SaleVoucherScreen::addSaleShortcuts()
{
    // The shortcut picker, beside the search: the label on wide windows, the icon alone below.
    auto *shortcuts = new QToolButton(content());
    shortcuts->setObjectName(QStringLiteral("shortcutsButton"));
    shortcuts->setProperty("look", QStringLiteral("tonal"));
    shortcuts->setIcon(core::materialIcon(QStringLiteral("grid_view"), palette::kPrimary, 22));
    shortcuts->setFixedHeight(56);
    core::bindText(shortcuts, "racc_bouton");
    core::bindToolTip(shortcuts, "racc_bouton");
    core::onNarrowChanged(shortcuts, [shortcuts](bool narrow) {
        shortcuts->setToolButtonStyle(narrow ? Qt::ToolButtonIconOnly
                                             : Qt::ToolButtonTextBesideIcon);
    });
    connect(shortcuts, &QToolButton::clicked, this, &SaleVoucherScreen::openShortcutPicker);
    searchRow()->addWidget(shortcuts, 0, Qt::AlignTop);

    // F6 and F7 act on the last line while the focus is anywhere in the content.
    for (const auto &[key, step] : {std::pair{Qt::Key_F6, 1}, std::pair{Qt::Key_F7, -1}}) {
        auto *shortcut = new QShortcut(QKeySequence(key), content());
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The step is copied under a new name because a structured binding cannot be captured
        // directly before C++20.
        connect(shortcut, &QShortcut::activated, this,
                [this, s = step] { stepLastLineQuantity(s); });
    }

    connect(m_tabBar, &SaleTabBar::selectRequested, this, &SaleVoucherScreen::selectSaleTab);
    connect(m_tabBar, &SaleTabBar::addRequested, this, [this] { openSaleTab(); });
    connect(m_tabBar, &SaleTabBar::closeRequested, this, [this](int position) {
        // The position is turned into the tab itself before the question is asked: positions may
        // shift while the dialog is open, and removeSaleTab finds the tab by identity.
        if (auto tab = saleTabAt(position)) {
            confirmCloseSaleTab(tab);
        }
    });
}

void SaleVoucherScreen::retranslateVoucher()
{
    showTabBar();
    showHeader();
    setMessage(m_state.messageKey, m_state.messageDetail);
    linesPanel()->refreshAll();
}

// Any edit ends the automatic number, even one that empties the field: from then on
// saveCurrentSale uses this text instead of fetching the next number.
void SaleVoucherScreen::numberTyped(const QString &text)
{
    currentTab().numberText = text;
    currentTab().numberAuto = false;
}

void SaleVoucherScreen::paymentTyped(const QString &text)
{
    currentTab().paymentText = text;
    // Turned off before showTotals runs, which then shows no automatic payment as a hint.
    currentTab().paymentAuto = false;
    showTotals();
}

// The argument is a position in the catalogue's product list, as in optionCard, not a product id.
void SaleVoucherScreen::productChosen(int product)
{
    addProductToSale(m_state.catalogue->products[static_cast<std::size_t>(product)]);
}

void SaleVoucherScreen::loadSaleVoucher()
{
    const std::optional<qint64> editId = m_state.editSaleId;
    // Taken before the load starts, so that the numbers which come back are paired with the tabs
    // they were counted for, even if tabs are opened or closed meanwhile. The weak pointers do not
    // keep a closed tab alive. Edit mode leaves the list empty and so asks for 0 numbers.
    const std::vector<std::weak_ptr<SaleTab>> numbered =
        editId ? std::vector<std::weak_ptr<SaleTab>>{} : automaticallyNumberedTabs();
    const std::size_t count = numbered.size();
    // Not held by the load: the catalogue a reload replaces is freed away from the window's thread.
    const std::weak_ptr<const SaleCatalogue> previous = m_state.catalogue;
    loadVoucher(
        [editId, previous](core::SqlRunner &db) {
            SaleVoucherData loaded;
            loaded.clients = listClients(db);
            // Nothing can be locked on the first load, or once the old catalogue is gone;
            // SaleCatalogue::of then gets a null pointer.
            const std::shared_ptr<const SaleCatalogue> kept = previous.lock();
            loaded.catalogue = SaleCatalogue::of(productsForSale(db), kept.get());
            if (editId) {
                loaded.sale = loadSaleDetail(db, *editId);
            }
            return loaded;
        },
        [count](core::SqlRunner &db) { return nextSaleNumbers(db, count); },
        [this, numbered](SaleVoucherData loaded, std::vector<QString> numbers) {
            loaded.numbers = std::move(numbers);
            applyLoadedSaleData(std::move(loaded), numbered);
        });
}

void SaleVoucherScreen::applyLoadedSaleData(SaleVoucherData loaded,
                                            const std::vector<std::weak_ptr<SaleTab>> &numbered)
{
    // Read before the flag is cleared at the end of this method: the stored sale is copied into
    // the draft only while it is still set, so a reload that finds it cleared leaves the user's
    // edits alone.
    const bool firstLoad = m_state.loading;
    // The lists they replace are freed away from the window's thread.
    core::freeAway(std::exchange(m_state.clients, std::move(loaded.clients)));
    // The new lists must be in m_state before the steps below, since filling or refreshing a draft
    // looks up clients and products there.
    core::freeAway(std::exchange(m_state.catalogue, std::move(loaded.catalogue)));
    m_state.loadError.reset();
    if (m_state.isEdit()) {
        if (loaded.sale && firstLoad) {
            fillFromStoredSale(*loaded.sale);
        }
        // Editing a sale that is gone would store lines for nothing: the page says so instead.
        m_state.voucherMissing = !loaded.sale;
    } else {
        QStringList dropped;
        // Each open sale is refreshed, not only the one shown, so that the other tabs do not keep
        // products from the replaced catalogue. What refreshSaleTab returns is gathered over all
        // the tabs into a single message.
        for (int i = 0; i < saleTabCount(); ++i) {
            dropped += refreshSaleTab(*saleTabAt(i), *m_state.catalogue, m_state.clients);
        }
        giveSaleNumbers(numbered, loaded.numbers);
        if (!dropped.isEmpty()) {
            // The names are captured by copy, so the function that composes the text stays valid
            // after this method has returned.
            core::showMessageText(
                this,
                [dropped]() -> QString {
                    return core::tr("vente_ligne_retiree") + dropped.join(QStringLiteral(", "));
                },
                false);
        }
    }
    m_state.loading = false;
    showPage();
    showTab();
}

void SaleVoucherScreen::fillFromStoredSale(const SaleDetail &sale)
{
    SaleTab &tab = currentTab();
    tab.numberText = sale.num;
    tab.numberAuto = false;
    // A stored date that cannot be read leaves the draft the date it was created with.
    tab.date = core::readStoredDate(sale.date).value_or(tab.date);
    tab.dateAuto = false;
    const bool listed = std::any_of(m_state.clients.begin(), m_state.clients.end(),
                                    [&sale](const Client &c) { return c.id == sale.clientId; });
    // A client who is no longer in the list turns the draft into a walk-in one, so that the header
    // is never given an id it cannot find.
    tab.clientId = listed ? sale.clientId : 0;
    tab.lines.clear();
    for (const SaleDetailLine &line : sale.lines) {
        // The quantity is passed twice, as the text to edit and as savedQuantity. A stored line of
        // 3 that the user raises to 5 still has a savedQuantity of 3. The stored cost is passed as
        // well, else the product's last purchase price would replace it.
        tab.lines.push_back(
            makeSaleLine(line.product, line.pv, line.quantite, line.pa, line.quantite));
    }
    // The stored payment counts as typed by the user: changing the lines does not bring the
    // automatic one back.
    tab.paymentAuto = false;
    tab.paymentText = core::formatDecimal(sale.versement);
}

// Redraws the whole page from the current draft, so the draft and the message must be in m_state
// before the call; this is why selectSaleTab and applyLoadedSaleData end with it.
void SaleVoucherScreen::showTab()
{
    showTabBar();
    showHeader();
    searchField()->clearSearch();
    linesPanel()->reset();
    // The field is written here and not in showTotals, because paymentTyped calls showTotals at
    // each keystroke and would overwrite the field being typed in.
    totalsBar()->setPaymentText(currentTab().paymentText);
    showTotals();
    setMessage(m_state.messageKey, m_state.messageDetail);
    showSaving();
    // A sale shown afresh (the screen opened, a tab opened, chosen or closed, a sale saved) is
    // scanned into at once; a stored sale opened for editing waits for the user's choice.
    if (!m_state.isEdit()) {
        focusScanField();
    }
}

// The draft of edit mode is not in the registry, so it has no position and showTotals leaves the
// band alone.
std::optional<int> SaleVoucherScreen::currentPosition() const
{
    return m_state.isEdit() ? std::nullopt : saleTabPosition(m_state.currentTab.get());
}

void SaleVoucherScreen::showTabBar()
{
    if (m_state.isEdit()) {
        return;
    }
    std::vector<SaleTabBar::Chip> chips;
    for (int i = 0; i < saleTabCount(); ++i) {
        const auto tab = saleTabAt(i);
        SaleTabBar::Chip chip;
        if (tab->clientId == 0) {
            chip.name = core::tr("vente_passage");
        } else {
            const auto found =
                std::find_if(m_state.clients.begin(), m_state.clients.end(),
                             [&tab](const Client &c) { return c.id == tab->clientId; });
            // A client missing from the list gives an empty name rather than the walk-in wording,
            // which would be wrong for a sale that has a client id.
            chip.name = found == m_state.clients.end() ? QString() : found->nom;
        }
        // The test is on the lines, not on the amount: a sale whose lines add up to 0 still shows
        // its total.
        if (!tab->lines.empty()) {
            chip.total = tabTotal(*tab);
        }
        chip.current = tab == m_state.currentTab;
        chips.push_back(chip);
    }
    m_tabBar->setChips(chips);
    m_tabBar->setAddEnabled(!m_state.saving);
    // The new chips stand before the header in the Tab order, where they show.
    orderVoucherTabStops();
}

void SaleVoucherScreen::showHeader()
{
    const SaleTab &tab = currentTab();
    vouchers::VoucherHeaderCard *header = headerCard();
    header->setNumber(tab.numberText);
    // While the date is automatic, tab.date is only the time the draft was made or last saved at,
    // so the header follows the clock instead; saveCurrentSale writes the real time into the
    // draft.
    if (tab.dateAuto) {
        header->followClock();
    } else {
        header->setDate(tab.date);
    }
    header->setParties(m_state.clients, tab.clientId);
    header->setInfoHtml(clientInfoHtml(m_state.selectedClient(), m_state.clientPriceLevel()));
}

void SaleVoucherScreen::showTotals()
{
    const SaleTab &tab = currentTab();
    const double total = tabTotal(tab);
    vouchers::VoucherTotalsBar *totals = totalsBar();
    totals->setTotal(total);
    totals->setPaymentShown(!m_state.isWalkInSale());
    totals->setPaymentHint(tab.paymentAuto ? vouchers::automaticPaymentText(total) : QString());
    // This may go below zero: a payment of 120 on a total of 100 gives -20.
    totals->setRemaining(total - paymentValue(tab));
    if (const auto position = currentPosition()) {
        m_tabBar->setChipTotal(*position, tab.lines.empty() ? std::nullopt : std::optional(total));
    }
}

void SaleVoucherScreen::showSaving()
{
    vouchers::VoucherScreen::showSaving();
    m_tabBar->setAddEnabled(!m_state.saving);
}

vouchers::VoucherLineView SaleVoucherScreen::lineView(int row) const
{
    const SaleLineDraft &line = currentTab().lines[static_cast<std::size_t>(row)];
    const double available = availableStock(line);
    vouchers::VoucherLineView view{
        line.product.nom,  vouchers::codeAndStock(line.product.code, available, line.product.unite),
        isOverStock(line), line.priceText,
        line.quantityText, vouchers::voucherLineAmount(line)};
    // Over stock, the quantity available takes the place of the code and stock text built above.
    if (view.warning) {
        view.detail =
            core::tr("vente_stock_insuffisant")
                .replace(QStringLiteral("{n}"), vouchers::stockText(available, line.product.unite));
    }
    return view;
}

core::RecordCard SaleVoucherScreen::optionCard(int product) const
{
    const SaleProduct &p = m_state.catalogue->products[static_cast<std::size_t>(product)];
    // This is the same level price that addProductToSale gives to a new line, so the card and the
    // line agree.
    return vouchers::productOptionCard(
        p, core::formatMoneyDisplay(levelPrice(p, m_state.clientPriceLevel())));
}

std::vector<int> SaleVoucherScreen::searchSaleProducts(const QString &text, int limit) const
{
    return m_state.catalogue->search->search(text, limit);
}

} // namespace sales

namespace sales {

void SaleVoucherScreen::selectSaleTab(int position)
{
    if (m_state.saving || m_state.isEdit()) {
        return;
    }
    auto tab = saleTabAt(position);
    if (!tab) {
        return;
    }
    // The registry's index and the screen's own pointer must move together: the index outlives the
    // screen, and takeCurrentSaleTab reads it to reopen on the same sale.
    core::openSaleTabs().currentIndex = position;
    m_state.currentTab = std::move(tab);
    // Cleared directly rather than through setMessage, since showTab passes the message on.
    m_state.messageKey.clear();
    showTab();
}

void SaleVoucherScreen::openSaleTab(std::optional<int> index)
{
    // Tested before the insertion: selectSaleTab refuses under the same conditions, and the
    // registry would be left with a new tab that is not shown.
    if (m_state.saving || m_state.isEdit()) {
        return;
    }
    selectSaleTab(insertSaleTab(index));
    // A fresh tab has no number text until this request is answered.
    numberOpenSaleTabs();
}

// To be called once saving is over: the removal does not look at m_state.saving, but selectSaleTab
// and openSaleTab do, and the screen would stay on a tab that has left the registry.
void SaleVoucherScreen::closeSaleTab(const std::shared_ptr<SaleTab> &tab, bool openNew)
{
    if (m_state.isEdit()) {
        return;
    }
    const std::optional<SaleTabClosing> closing = removeSaleTab(tab.get(), openNew);
    if (!closing) {
        return;
    }
    if (closing->select) {
        selectSaleTab(*closing->select);
        numberOpenSaleTabs();
    } else {
        // The fresh tab takes the closed one's place: when the only sale is closed, position is 0
        // and the new one is inserted at 0.
        openSaleTab(closing->position);
    }
}

void SaleVoucherScreen::confirmCloseSaleTab(const std::shared_ptr<SaleTab> &tab)
{
    if (m_state.saving || !tab) {
        return;
    }
    // A sale without lines closes at once, with no question.
    if (!tab->lines.empty()) {
        core::ConfirmRequest request;
        request.messageKey = QStringLiteral("vente_onglet_confirmer_fermer");
        request.titleKey = QStringLiteral("vente_onglet_fermer");
        request.confirmKey = QStringLiteral("vente_onglet_fermer_bouton");
        request.confirmIcon = false;
        request.scanAnswersNo = true;
        // The screen can be destroyed while the question is open, so the pointer is tested before
        // a member is used again.
        QPointer<SaleVoucherScreen> alive(this);
        if (!core::askConfirmation(this, request) || !alive) {
            // A code scanned over the question keeps the sale open and lands in it.
            if (alive && core::holdingKeys()) {
                focusScanField();
            }
            return;
        }
    }
    closeSaleTab(tab);
}

void SaleVoucherScreen::numberOpenSaleTabs()
{
    if (m_state.isEdit()) {
        return;
    }
    // Each number goes to the tab it was asked for; a tab closed meanwhile only leaves the numbers
    // of this pass stale until the next one.
    const std::vector<std::weak_ptr<SaleTab>> numbered = automaticallyNumberedTabs();
    const std::size_t count = numbered.size();
    core::runOnDatabase(
        this, [count](core::SqlRunner &db) { return nextSaleNumbers(db, count); },
        [this, numbered](std::vector<QString> numbers) {
            giveSaleNumbers(numbered, numbers);
            // The header takes its number from the tab current when the answer arrives, which may
            // not be the one shown when the numbers were asked for.
            headerCard()->setNumber(currentTab().numberText);
        },
        [this](const QString &error) { setMessage(QStringLiteral("users_err_db"), error); });
}

void SaleVoucherScreen::changeSaleClient(qint64 id)
{
    if (m_state.saving) {
        // The header may already show the client just chosen; redrawing it puts back the one the
        // draft still has.
        showHeader();
        return;
    }
    SaleTab &tab = currentTab();
    tab.clientId = id;
    // Only the payment error is dropped, as it was judged for the previous client; another message
    // stays.
    if (m_state.messageKey == QLatin1String("vente_err_versement")) {
        setMessage({});
    }
    // A new client means new prices: the typed ones give way to the client's level.
    const int level = m_state.clientPriceLevel();
    for (SaleLineDraft &line : tab.lines) {
        line.priceText = core::formatDecimal(levelPrice(line.product, level));
    }
    linesPanel()->refreshAll();
    showTabBar();
    showHeader();
    showTotals();
}

void SaleVoucherScreen::pickSaleDate()
{
    if (m_state.saving) {
        return;
    }
    const SaleTab &tab = currentTab();
    // The calendar opens on the date in force, today while the date is automatic. A cancelled
    // choice changes nothing, so the date goes on following the clock.
    if (const auto day = askVoucherDay((tab.dateAuto ? core::now() : tab.date).date())) {
        applyPickedDate(*day);
    }
}

void SaleVoucherScreen::applyPickedDate(QDate day)
{
    SaleTab &tab = currentTab();
    // The time of day stays the one shown when the picker closed.
    const QTime time = (tab.dateAuto ? core::now() : tab.date).time();
    tab.date = QDateTime(day, time, Qt::UTC);
    // Even choosing today stops the clock: the 3rd picked at 14:32 stays the 3rd at 14:32.
    tab.dateAuto = false;
    showHeader();
}

void SaleVoucherScreen::addClientFromSale()
{
    addPartyThrough(
        newClientForm(), [](core::SqlRunner &db) { return listClients(db); },
        [this](std::vector<Client> clients) {
            // The new list must be in place first: changeSaleClient redraws the band and the
            // header, which look the client up by id in it.
            m_state.clients = std::move(clients);
            showHeader();
            // The client just made has the highest id.
            if (const auto newest = vouchers::highestId(m_state.clients)) {
                changeSaleClient(*newest);
            }
        });
}

void SaleVoucherScreen::addProductToSale(const SaleProduct &product, bool refocus)
{
    if (m_state.saving) {
        return;
    }
    setMessage({});
    std::vector<SaleLineDraft> &lines = currentTab().lines;
    // A product already in the sale gets one more on its line, whose price is not touched here;
    // with no such line, row is empty and a new line goes at the end, with the default quantity of
    // 1.
    const std::optional<int> row = vouchers::addOneToLine(lines, product.id);
    if (!row) {
        lines.push_back(makeSaleLine(product, levelPrice(product, m_state.clientPriceLevel())));
    }
    lineAdded(row, refocus);
}

// Only the draft changes here, and row must be the position of an existing line: it is not
// checked.
void SaleVoucherScreen::eraseLine(int row)
{
    std::vector<SaleLineDraft> &lines = currentTab().lines;
    lines.erase(lines.begin() + row);
}

void SaleVoucherScreen::stepLastLineQuantity(int step)
{
    SaleTab &tab = currentTab();
    if (m_state.saving || m_state.loading || tab.lines.empty()) {
        return;
    }
    SaleLineDraft &last = tab.lines.back();
    // Text that does not read as a number counts as 0, so F6 makes it 1 and F7 does nothing.
    const double value = core::parseAmount(last.quantityText).value_or(0.0) + step;
    // Written as a negation so that a value that is not a number is refused too. F7 takes 2.5 to
    // 1.5, but leaves a quantity of 1 as it is: a line is never stepped down to 0.
    if (!(value > 0)) {
        return;
    }
    setMessage({});
    last.quantityText = core::formatDecimal(value);
    linesPanel()->refreshTexts(static_cast<int>(tab.lines.size()) - 1);
    showTotals();
    announceLine(static_cast<int>(tab.lines.size()) - 1);
}

void SaleVoucherScreen::openShortcutPicker()
{
    if (!m_state.catalogue) {
        return;
    }
    // Held while the picker is open: a reload delivered meanwhile replaces the screen's own.
    const std::shared_ptr<const SaleCatalogue> catalogue = m_state.catalogue;
    sales::openShortcutPicker(
        this, catalogue->products, m_state.clientPriceLevel(),
        [this](const SaleProduct &product) { addProductToSale(product, false); },
        [this](qint64 productId) { return quantityInTab(productId); });
    // Products added from the picker do not ask for the focus one by one, so it is given back
    // here.
    focusScanField();
}

// Answers for the first line that holds the product; a product not in the sale and a quantity that
// cannot be read both give 0.
double SaleVoucherScreen::quantityInTab(qint64 productId) const
{
    for (const SaleLineDraft &line : currentTab().lines) {
        if (line.product.id == productId) {
            return core::parseAmount(line.quantityText).value_or(0.0);
        }
    }
    return 0;
}

} // namespace sales

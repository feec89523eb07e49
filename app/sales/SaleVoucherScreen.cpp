#include "sales/SaleVoucherScreen.h"

#include "catalogue/ProductUnits.h"
#include "core/base/Clock.h"
#include "core/db/DatabaseThread.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/dialogs/DateRangeDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/MessageBar.h"
#include "core/text/Format.h"
#include "core/ui/BusyIndicator.h"
#include "core/ui/Icons.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/Palette.h"
#include "sales/ProductSearchField.h"
#include "sales/SaleHeaderCard.h"
#include "sales/SaleTabBar.h"
#include "sales/ShortcutPicker.h"
#include "sales/VoucherTotalsBar.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sales {
namespace {

namespace palette = core::palette;

enum Page { LoadingPage, TextPage, ContentPage };

NewClientForm &newClientForm()
{
    static NewClientForm form;
    return form;
}

// "12 pièce(s)" as a line shows what may be sold: the number kept whole inside Arabic text.
QString stockText(double quantity, const QString &unit)
{
    return core::isolateNumber(core::formatDecimal(quantity)) + QLatin1Char(' ') +
           catalogue::unitLabel(unit);
}

QString codeAndStock(const SaleProduct &product, double stock)
{
    return product.code + QStringLiteral("  \u2022  ") + core::tr("prod_stock") +
           QStringLiteral(" : ") + stockText(stock, product.unite);
}

} // namespace

void setNewClientForm(NewClientForm form)
{
    newClientForm() = std::move(form);
}

SaleVoucherScreen::SaleVoucherScreen(std::optional<qint64> saleId, QWidget *parent)
    : core::PageScaffold(QStringLiteral("bon_vente"), parent)
{
    setObjectName(QStringLiteral("saleVoucherScreen"));
    m_state.editSaleId = saleId;
    setTitleKey(saleId ? "vente_modifier_titre" : "menu_bon_vente");
    // New mode works on the registry's current tab; edit mode on a tab of its own, which goes
    // with the screen.
    m_state.currentTab = saleId ? makeSaleTab() : takeCurrentSaleTab();

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("salePages"));
    auto *loading = new QWidget(m_pages);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new core::BusyIndicator(loading), 0, Qt::AlignCenter);
    m_pageText = new QLabel(m_pages);
    m_pageText->setObjectName(QStringLiteral("pageText"));
    m_pageText->setProperty("look", QStringLiteral("placeholder"));
    m_pageText->setAlignment(Qt::AlignCenter);
    m_pageText->setWordWrap(true);
    m_pages->addWidget(loading);
    m_pages->addWidget(m_pageText);
    buildContent();
    setBody(m_pages);

    core::onRetranslate(this, [this] {
        showPage();
        if (!m_state.loading) {
            showTabBar();
            showHeader();
            setMessage(m_state.messageKey, m_state.messageDetail);
            m_lines->refreshAll();
        }
    });
    loadSaleVoucher();
}

void SaleVoucherScreen::buildContent()
{
    auto *content = new QWidget(m_pages);
    content->setObjectName(QStringLiteral("saleContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tabBar = new SaleTabBar(content);
    m_tabBar->setVisible(!m_state.isEdit());
    column->addWidget(m_tabBar);

    auto *scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("saleScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("saleInner"));
    auto *parts = new QVBoxLayout(inner);
    parts->setContentsMargins(16, 16, 16, 16);
    parts->setSpacing(12);
    m_header = new SaleHeaderCard(inner);
    m_search = new ProductSearchField(inner);
    m_banner = new QLabel(inner);
    m_banner->setObjectName(QStringLiteral("messageBanner"));
    m_banner->setProperty("look", QStringLiteral("errorBanner"));
    m_banner->setWordWrap(true);
    m_banner->hide();
    m_lines = new VoucherLinesPanel("prod_prix_vente", inner);
    // The shortcut picker, beside the search: the label on wide windows, the icon alone below.
    auto *shortcuts = new QToolButton(inner);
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
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(shortcuts, 0, Qt::AlignTop);
    parts->addWidget(m_header);
    parts->addLayout(searchRow);
    parts->addWidget(m_banner);
    parts->addWidget(m_lines);
    parts->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);

    m_totals = new VoucherTotalsBar("vente_versement", "vente_reste", content);
    m_totals->setSaveKey(m_state.isEdit() ? "enregistrer_modifs" : "enregistrer");
    column->addWidget(m_totals);
    m_pages->addWidget(content);

    // F6 and F7 act on the last line while the focus is anywhere in the content.
    for (const auto &[key, step] : {std::pair{Qt::Key_F6, 1}, std::pair{Qt::Key_F7, -1}}) {
        auto *shortcut = new QShortcut(QKeySequence(key), content);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, s = step] { stepLastLineQuantity(s); });
    }

    connect(m_tabBar, &SaleTabBar::selectRequested, this, &SaleVoucherScreen::selectSaleTab);
    connect(m_tabBar, &SaleTabBar::addRequested, this, [this] { openSaleTab(); });
    connect(m_tabBar, &SaleTabBar::closeRequested, this, [this](int position) {
        if (auto tab = saleTabAt(position)) {
            confirmCloseSaleTab(tab);
        }
    });
    connect(m_header, &SaleHeaderCard::numberEdited, this, [this](const QString &text) {
        currentTab().numberText = text;
        currentTab().numberAuto = false;
    });
    connect(m_header, &SaleHeaderCard::dateRequested, this, &SaleVoucherScreen::pickSaleDate);
    connect(m_header, &SaleHeaderCard::clientChosen, this, &SaleVoucherScreen::changeSaleClient);
    connect(m_header, &SaleHeaderCard::addClientRequested, this,
            &SaleVoucherScreen::addClientFromSale);
    m_search->setSearch([this](const QString &text,
                               int limit) { return m_state.catalogue->search.search(text, limit); },
                        [this](int product) { return optionCard(product); });
    connect(m_search, &ProductSearchField::productChosen, this, [this](int product) {
        addProductToSale(m_state.catalogue->products[static_cast<std::size_t>(product)]);
    });
    m_lines->setLines([this] { return static_cast<int>(currentTab().lines.size()); },
                      [this](int row) { return lineView(row); });
    connect(m_lines, &VoucherLinesPanel::priceEdited, this, [this](int row, const QString &text) {
        if (row >= 0 && row < static_cast<int>(currentTab().lines.size())) {
            currentTab().lines[static_cast<std::size_t>(row)].priceText = text;
            lineEdited(row);
        }
    });
    connect(m_lines, &VoucherLinesPanel::quantityEdited, this,
            [this](int row, const QString &text) {
                if (row >= 0 && row < static_cast<int>(currentTab().lines.size())) {
                    currentTab().lines[static_cast<std::size_t>(row)].quantityText = text;
                    lineEdited(row);
                }
            });
    connect(m_lines, &VoucherLinesPanel::quantityStepped, this, [this] { setMessage({}); });
    connect(m_lines, &VoucherLinesPanel::removeRequested, this, &SaleVoucherScreen::removeSaleLine);
    connect(m_totals, &VoucherTotalsBar::paymentEdited, this, [this](const QString &text) {
        currentTab().paymentText = text;
        currentTab().paymentAuto = false;
        showTotals();
    });
    connect(m_totals, &VoucherTotalsBar::saveRequested, this, &SaleVoucherScreen::saveCurrentSale);
}

void SaleVoucherScreen::loadSaleVoucher()
{
    const std::optional<qint64> editId = m_state.editSaleId;
    const std::vector<std::weak_ptr<SaleTab>> numbered =
        editId ? std::vector<std::weak_ptr<SaleTab>>{} : automaticallyNumberedTabs();
    const std::size_t count = numbered.size();
    core::runOnDatabase(
        this,
        [editId, count](core::SqlRunner &db) {
            SaleVoucherData loaded;
            loaded.clients = listClients(db);
            loaded.catalogue = SaleCatalogue::of(productsForSale(db));
            if (editId) {
                loaded.sale = loadSaleDetail(db, *editId);
            }
            loaded.numbers = nextSaleNumbers(db, count);
            return loaded;
        },
        [this, numbered](SaleVoucherData loaded) {
            applyLoadedSaleData(std::move(loaded), numbered);
        },
        [this](const QString &error) {
            m_state.loadError = error;
            m_state.loading = false;
            showPage();
        });
}

void SaleVoucherScreen::applyLoadedSaleData(SaleVoucherData loaded,
                                            const std::vector<std::weak_ptr<SaleTab>> &numbered)
{
    const bool firstLoad = m_state.loading;
    m_state.clients = std::move(loaded.clients);
    m_state.catalogue = std::move(loaded.catalogue);
    m_state.loadError.reset();
    if (m_state.isEdit()) {
        if (loaded.sale && firstLoad) {
            fillFromStoredSale(*loaded.sale);
        }
        // Editing a sale that is gone would store lines for nothing: the page says so instead.
        m_state.saleMissing = !loaded.sale;
    } else {
        QStringList dropped;
        for (int i = 0; i < saleTabCount(); ++i) {
            dropped += refreshSaleTab(*saleTabAt(i), *m_state.catalogue, m_state.clients);
        }
        giveSaleNumbers(numbered, loaded.numbers);
        if (!dropped.isEmpty()) {
            core::showMessageText(
                this, core::tr("vente_ligne_retiree") + dropped.join(QStringLiteral(", ")), false);
        }
    }
    m_state.loading = false;
    showPage();
    showTab();
    if (firstLoad && !m_state.isEdit()) {
        m_search->setFocus();
    }
}

void SaleVoucherScreen::fillFromStoredSale(const SaleDetail &sale)
{
    SaleTab &tab = currentTab();
    tab.numberText = sale.num;
    tab.numberAuto = false;
    QDateTime stored = QDateTime::fromString(sale.date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (stored.isValid()) {
        stored.setTimeSpec(Qt::UTC);
        tab.date = stored;
    }
    tab.dateAuto = false;
    const bool listed = std::any_of(m_state.clients.begin(), m_state.clients.end(),
                                    [&sale](const Client &c) { return c.id == sale.clientId; });
    tab.clientId = listed ? sale.clientId : 0;
    tab.lines.clear();
    for (const SaleDetailLine &line : sale.lines) {
        tab.lines.push_back(
            makeSaleLine(line.product, line.pv, line.quantite, line.pa, line.quantite));
    }
    tab.paymentAuto = false;
    tab.paymentText = core::formatDecimal(sale.versement);
}

void SaleVoucherScreen::showPage()
{
    if (m_state.loading) {
        m_pages->setCurrentIndex(LoadingPage);
    } else if (m_state.loadError) {
        m_pageText->setText(core::tr("erreur_db") + *m_state.loadError);
        m_pages->setCurrentIndex(TextPage);
    } else if (m_state.saleMissing) {
        m_pageText->setText(core::tr("vente_introuvable"));
        m_pages->setCurrentIndex(TextPage);
    } else {
        m_pages->setCurrentIndex(ContentPage);
    }
}

void SaleVoucherScreen::showTab()
{
    showTabBar();
    showHeader();
    m_search->clearSearch();
    m_lines->reset();
    m_totals->setPaymentText(currentTab().paymentText);
    showTotals();
    setMessage(m_state.messageKey, m_state.messageDetail);
    showSaving();
}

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
            chip.name = found == m_state.clients.end() ? QString() : found->nom;
        }
        if (!tab->lines.empty()) {
            chip.total = tabTotal(*tab);
        }
        chip.current = tab == m_state.currentTab;
        chips.push_back(chip);
    }
    m_tabBar->setChips(chips);
    m_tabBar->setAddEnabled(!m_state.saving);
}

void SaleVoucherScreen::showHeader()
{
    const SaleTab &tab = currentTab();
    m_header->setNumber(tab.numberText);
    m_header->setDate(tab.dateAuto ? core::now() : tab.date);
    m_header->setClients(m_state.clients, tab.clientId);
    m_header->setClientInfo(m_state.selectedClient(), m_state.clientPriceLevel());
}

void SaleVoucherScreen::showTotals()
{
    const SaleTab &tab = currentTab();
    const double total = tabTotal(tab);
    m_totals->setTotal(total);
    m_totals->setPaymentShown(!m_state.isWalkInSale());
    m_totals->setPaymentHint(tab.paymentAuto ? core::formatDecimal(total) : QString());
    m_totals->setRemaining(total - paymentValue(tab));
    if (const auto position = currentPosition()) {
        m_tabBar->setChipTotal(*position, tab.lines.empty() ? std::nullopt : std::optional(total));
    }
}

void SaleVoucherScreen::showSaving()
{
    m_totals->setSaving(m_state.saving);
    m_tabBar->setAddEnabled(!m_state.saving);
}

void SaleVoucherScreen::setMessage(const QString &key, const QString &detail)
{
    m_state.messageKey = key;
    m_state.messageDetail = key.isEmpty() ? QString() : detail;
    m_banner->setVisible(!key.isEmpty());
    if (!key.isEmpty()) {
        const QString text = core::tr(key);
        m_banner->setText(detail.isEmpty() ? text : text + QLatin1Char(' ') + detail);
    }
}

void SaleVoucherScreen::lineEdited(int row)
{
    m_lines->refreshRow(row);
    showTotals();
}

VoucherLineView SaleVoucherScreen::lineView(int row) const
{
    const SaleLineDraft &line = currentTab().lines[static_cast<std::size_t>(row)];
    const double available = availableStock(line);
    VoucherLineView view{line.product.nom,  codeAndStock(line.product, available),
                         isOverStock(line), line.priceText,
                         line.quantityText, lineAmount(line)};
    if (view.warning) {
        view.detail = core::tr("vente_stock_insuffisant")
                          .replace(QStringLiteral("{n}"), stockText(available, line.product.unite));
    }
    return view;
}

core::RecordCard SaleVoucherScreen::optionCard(int product) const
{
    const SaleProduct &p = m_state.catalogue->products[static_cast<std::size_t>(product)];
    core::RecordCard card;
    card.title = {core::cardText(p.nom, {}, QFont::DemiBold)};
    card.subtitle = {core::cardText(codeAndStock(p, p.stock),
                                    p.stock <= 0 ? palette::kDanger : palette::kMuted)};
    card.trailing = {core::cardText(
        core::formatMoneyDisplay(levelPrice(p, m_state.clientPriceLevel())), {}, QFont::Bold)};
    return card;
}

std::vector<int> SaleVoucherScreen::searchSaleProducts(const QString &text, int limit) const
{
    return m_state.catalogue->search.search(text, limit);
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
    core::openSaleTabs().currentIndex = position;
    m_state.currentTab = std::move(tab);
    m_state.messageKey.clear();
    showTab();
}

void SaleVoucherScreen::openSaleTab(std::optional<int> index)
{
    if (m_state.saving || m_state.isEdit()) {
        return;
    }
    selectSaleTab(insertSaleTab(index));
    numberOpenSaleTabs();
}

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
        openSaleTab(closing->position);
    }
}

void SaleVoucherScreen::confirmCloseSaleTab(const std::shared_ptr<SaleTab> &tab)
{
    if (m_state.saving || !tab) {
        return;
    }
    if (!tab->lines.empty()) {
        core::ConfirmRequest request;
        request.messageKey = QStringLiteral("vente_onglet_confirmer_fermer");
        request.titleKey = QStringLiteral("vente_onglet_fermer");
        request.confirmKey = QStringLiteral("vente_onglet_fermer_bouton");
        request.confirmIcon = false;
        QPointer<SaleVoucherScreen> alive(this);
        if (!core::askConfirmation(this, request) || !alive) {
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
            m_header->setNumber(currentTab().numberText);
        },
        [this](const QString &error) { setMessage(QStringLiteral("users_err_db"), error); });
}

void SaleVoucherScreen::changeSaleClient(qint64 id)
{
    if (m_state.saving) {
        showHeader();
        return;
    }
    SaleTab &tab = currentTab();
    tab.clientId = id;
    if (m_state.messageKey == QLatin1String("vente_err_versement")) {
        setMessage({});
    }
    // A new client means new prices: the typed ones give way to the client's level.
    const int level = m_state.clientPriceLevel();
    for (SaleLineDraft &line : tab.lines) {
        line.priceText = core::formatDecimal(levelPrice(line.product, level));
    }
    m_lines->refreshAll();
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
    const QDateTime shown = tab.dateAuto ? core::now() : tab.date;
    QPointer<SaleVoucherScreen> alive(this);
    const std::optional<QDate> day =
        core::pickDate(this, QDate(2000, 1, 1), shown.date(), core::now().date().addDays(1));
    if (alive && day) {
        applyPickedDate(*day);
    }
}

void SaleVoucherScreen::applyPickedDate(QDate day)
{
    SaleTab &tab = currentTab();
    // The time of day stays the one shown when the picker closed.
    const QTime time = (tab.dateAuto ? core::now() : tab.date).time();
    tab.date = QDateTime(day, time, Qt::UTC);
    tab.dateAuto = false;
    showHeader();
}

void SaleVoucherScreen::addClientFromSale()
{
    if (!newClientForm()) {
        return;
    }
    QPointer<SaleVoucherScreen> alive(this);
    const std::optional<QString> answer = newClientForm()(this);
    if (!answer || !alive) {
        return;
    }
    core::runOnDatabase(
        this, [](core::SqlRunner &db) { return listClients(db); },
        [this](std::vector<Client> clients) {
            m_state.clients = std::move(clients);
            showHeader();
            if (m_state.clients.empty()) {
                return;
            }
            // The client just made has the highest id.
            const auto newest =
                std::max_element(m_state.clients.begin(), m_state.clients.end(),
                                 [](const Client &a, const Client &b) { return a.id < b.id; });
            changeSaleClient(newest->id);
        },
        [this](const QString &error) { setMessage(QStringLiteral("users_err_db"), error); });
}

void SaleVoucherScreen::addProductToSale(const SaleProduct &product, bool refocus)
{
    if (m_state.saving) {
        return;
    }
    setMessage({});
    SaleTab &tab = currentTab();
    const auto found = std::find_if(tab.lines.begin(), tab.lines.end(), [&product](const auto &l) {
        return l.product.id == product.id;
    });
    if (found != tab.lines.end()) {
        found->quantityText =
            core::formatDecimal(core::parseAmount(found->quantityText).value_or(0.0) + 1);
        const int row = static_cast<int>(found - tab.lines.begin());
        m_lines->refreshTexts(row);
    } else {
        tab.lines.push_back(makeSaleLine(product, levelPrice(product, m_state.clientPriceLevel())));
        m_lines->appendRow();
    }
    showTotals();
    m_search->clearSearch();
    if (refocus) {
        m_search->setFocus();
    }
}

void SaleVoucherScreen::removeSaleLine(int row)
{
    SaleTab &tab = currentTab();
    if (m_state.saving || row < 0 || row >= static_cast<int>(tab.lines.size())) {
        return;
    }
    tab.lines.erase(tab.lines.begin() + row);
    m_lines->removeRow(row);
    showTotals();
}

void SaleVoucherScreen::stepLastLineQuantity(int step)
{
    SaleTab &tab = currentTab();
    if (m_state.saving || m_state.loading || tab.lines.empty()) {
        return;
    }
    SaleLineDraft &last = tab.lines.back();
    const double value = core::parseAmount(last.quantityText).value_or(0.0) + step;
    if (!(value > 0)) {
        return;
    }
    setMessage({});
    last.quantityText = core::formatDecimal(value);
    m_lines->refreshTexts(static_cast<int>(tab.lines.size()) - 1);
    showTotals();
}

void SaleVoucherScreen::openShortcutPicker()
{
    if (!m_state.catalogue) {
        return;
    }
    sales::openShortcutPicker(
        this, m_state.catalogue->products, m_state.clientPriceLevel(),
        [this](const SaleProduct &product) { addProductToSale(product, false); },
        [this](qint64 productId) { return quantityInTab(productId); });
    m_search->setFocus();
}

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

/*
 * Builds the page shared by vouchers (header card, product search, message banner, lines panel,
 * totals bar) and keeps it in step with the voucher's lines and page state. The constructor only
 * lays the widgets out; startVoucher then gives the search and the lines panel their sources. An
 * edit goes from a widget's signal into the line's texts, then back out as a redrawn row and new
 * totals. Loading, saving and messages go through the state pageState answers, which must be
 * changed before the method that shows it is called. A save opens with startSaving and closes with
 * savingEnded or saveFailed.
 */
#include "vouchers/VoucherScreen.h"

#include "catalogue/ProductUnits.h"
#include "core/base/Clock.h"
#include "core/dialogs/DateRangeDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/LoadPages.h"
#include "core/shell/MessageBar.h"
#include "core/text/Format.h"
#include "core/ui/KeyRules.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/Palette.h"
#include "core/ui/ScannerKeys.h"
#include "core/ui/WrappedLabel.h"
#include "vouchers/ProductSearchField.h"
#include "vouchers/VoucherTotalsBar.h"

#include <QBoxLayout>
#include <QFont>
#include <QLabel>
#include <QScrollArea>

#include <utility>

namespace vouchers {
namespace {

namespace palette = core::palette;

} // namespace

QString stockText(double quantity, const QString &unit)
{
    return catalogue::quantityWithUnit(quantity, unit);
}

QString codeAndStock(const QString &code, double stock, const QString &unit)
{
    return core::joinedLine(
        {core::isolated(code), core::labelled("prod_stock", stockText(stock, unit))});
}

// noStock changes only the colour of the detail; the card itself stays in the list like another.
core::RecordCard productOptionCard(const QString &name, const QString &detail, bool noStock,
                                   const QString &trailing)
{
    core::RecordCard card;
    card.title = {core::cardUserText(name, {}, QFont::DemiBold)};
    card.subtitle = {core::cardText(detail, noStock ? palette::kDanger : palette::kMuted)};
    card.trailing = {core::cardText(trailing, {}, QFont::Bold)};
    return card;
}

VoucherScreen::VoucherScreen(const VoucherLook &look, QWidget *parent)
    : core::PageScaffold(QLatin1String(look.pageKey), parent),
      m_missingKey(QLatin1String(look.missingKey))
{
    // Creates m_content, which LoadPages takes on the next line, so it has to run first.
    buildContent(look);
    m_pages = new core::LoadPages(m_content, {}, this);
    m_pages->setObjectName(QStringLiteral("voucherPages"));
    setBody(m_pages);
}

QLabel *VoucherScreen::pageText() const
{
    return m_pages->errorText();
}

void VoucherScreen::buildContent(const VoucherLook &look)
{
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("voucherContent"));
    m_contentColumn = new QVBoxLayout(m_content);
    m_contentColumn->setContentsMargins(0, 0, 0, 0);
    m_contentColumn->setSpacing(0);

    auto *scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("voucherScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes through the voucher's fields, never to the frame around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("voucherInner"));
    m_partsColumn = new QVBoxLayout(inner);
    m_partsColumn->setContentsMargins(16, 16, 16, 16);
    m_partsColumn->setSpacing(12);
    m_header = new VoucherHeaderCard(look.party, inner);
    m_search = new ProductSearchField(inner);
    m_banner = new core::WrappedLabel(inner);
    m_banner->setObjectName(QStringLiteral("messageBanner"));
    m_banner->setProperty("look", QStringLiteral("errorBanner"));
    m_banner->hide();
    m_lines = new VoucherLinesPanel(look.priceKey, inner);
    m_searchRow = new QHBoxLayout;
    m_searchRow->setSpacing(8);
    m_searchRow->addWidget(m_search, 1);
    m_partsColumn->addWidget(m_header);
    m_partsColumn->addLayout(m_searchRow);
    m_partsColumn->addWidget(m_banner);
    m_partsColumn->addWidget(m_lines);
    m_partsColumn->addStretch(1);
    scroll->setWidget(inner);
    m_contentColumn->addWidget(scroll, 1);

    m_totals = new VoucherTotalsBar("vente_versement", look.remainingKey, m_content);
    m_totals->setSaveKey(look.edit ? "enregistrer_modifs" : "enregistrer");
    m_contentColumn->addWidget(m_totals);
    // In a narrow window the stacked lines need the height a bar fixed at the bottom would take
    // from them: the bar goes below the lines and scrolls with them, at the foot of the page
    // while they are few.
    core::onNarrowChanged(m_content, [this](bool narrow) { placeTotals(narrow); });

    connect(m_header, &VoucherHeaderCard::numberEdited, this, &VoucherScreen::numberTyped);
    connect(m_header, &VoucherHeaderCard::dateRequested, this, &VoucherScreen::dateRequested);
    connect(m_header, &VoucherHeaderCard::partyChosen, this, &VoucherScreen::partyChosen);
    connect(m_header, &VoucherHeaderCard::addPartyRequested, this,
            &VoucherScreen::addPartyRequested);
    connect(m_search, &ProductSearchField::productChosen, this, &VoucherScreen::productChosen);
    connect(m_lines, &VoucherLinesPanel::priceEdited, this, [this](int row, const QString &text) {
        // The panel answers row -1 for a row it no longer holds, and a late signal must not index
        // the lines with it. The text is stored before lineEdited, which redraws the amount from
        // the stored line.
        if (row >= 0 && row < lineCount()) {
            lineTexts(row).priceText = text;
            lineEdited(row);
        }
    });
    connect(m_lines, &VoucherLinesPanel::quantityEdited, this,
            [this](int row, const QString &text) {
                if (row >= 0 && row < lineCount()) {
                    lineTexts(row).quantityText = text;
                    lineEdited(row);
                }
            });
    // The panel says this after quantityEdited, so the line and the totals are already up to date
    // and only the message is left to clear.
    connect(m_lines, &VoucherLinesPanel::quantityStepped, this, [this] { setMessage({}); });
    connect(m_lines, &VoucherLinesPanel::removeRequested, this, &VoucherScreen::removeLine);
    connect(m_lines, &VoucherLinesPanel::rowsChanged, this, &VoucherScreen::orderVoucherTabStops);
    connect(m_totals, &VoucherTotalsBar::paymentEdited, this, &VoucherScreen::paymentTyped);
    connect(m_totals, &VoucherTotalsBar::saveRequested, this, &VoucherScreen::saveRequested);
    // A code scanned into a line's price or quantity or into the payment is a scan: the field
    // keeps its amount and the code goes to the scan field.
    core::onCodeInAmount(this, [this](const QString &code) { m_search->scanCode(code); });
}

// Moves the bar to the end of the other column, and does nothing when it is already there. With
// withLines true the bar is looked for in m_contentColumn; a second call with true finds index -1
// and returns. In m_partsColumn it lands after the stretch, which pushes it to the foot of a short
// page. The move changes the widget order, so the Tab order is made again.
void VoucherScreen::placeTotals(bool withLines)
{
    QVBoxLayout *from = withLines ? m_contentColumn : m_partsColumn;
    if (from->indexOf(m_totals) < 0) {
        return;
    }
    from->removeWidget(m_totals);
    (withLines ? m_partsColumn : m_contentColumn)->addWidget(m_totals);
    orderVoucherTabStops();
}

void VoucherScreen::startVoucher()
{
    m_search->setSearch(
        [this](const QString &text, int limit) { return searchProducts(text, limit); },
        [this](int product) { return optionCard(product); },
        [this](const QString &code) { return productWithCode(code); });
    // setLines makes the rows at once by calling lineCount and lineView, so the voucher's lines
    // must be readable by now.
    m_lines->setLines([this] { return lineCount(); }, [this](int row) { return lineView(row); });
    orderVoucherTabStops();
    core::onRetranslate(this, [this] {
        // The page's text is shown again even during a load, but the voucher's own texts wait
        // until there is a loaded voucher to translate.
        showPage();
        if (!pageState().loading) {
            retranslateVoucher();
        }
    });
}

void VoucherScreen::showSaving()
{
    m_totals->setSaving(pageState().saving);
}

void VoucherScreen::showPage()
{
    const VoucherPageState &state = pageState();
    // Loading and a load error win over a missing voucher: with voucherMissing and loading both
    // set, the page shows the load.
    if (state.voucherMissing && !state.loading && !state.loadError) {
        m_pages->showText(m_missingKey);
    } else {
        m_pages->showLoad(state.loading, state.loadError);
    }
}

// An empty key hides the banner and drops the detail. The state keeps the key rather than the
// translated text, so the message can be made again in another language.
void VoucherScreen::setMessage(const QString &key, const QString &detail)
{
    VoucherPageState &state = pageState();
    state.messageKey = key;
    state.messageDetail = key.isEmpty() ? QString() : detail;
    m_banner->setVisible(!key.isEmpty());
    if (!key.isEmpty()) {
        const QString text = core::tr(key);
        m_banner->setText(detail.isEmpty() ? text : text + QLatin1Char(' ') + detail);
    }
}

void VoucherScreen::loadFailed(const QString &error)
{
    pageState().loadError = error;
    pageState().loading = false;
    showPage();
}

// Uses refreshRow and not refreshTexts: the field being typed in must not be rewritten under the
// cursor.
void VoucherScreen::lineEdited(int row)
{
    m_lines->refreshRow(row);
    showTotals();
}

void VoucherScreen::removeLine(int row)
{
    if (pageState().saving || row < 0 || row >= lineCount()) {
        return;
    }
    // The lines and the panel's rows share their indexes, so one goes from each. Removing row 1 of
    // 3 turns row 2 into row 1, which the panel then numbers 2; if only one side changed, later
    // edits would reach the wrong line.
    eraseLine(row);
    m_lines->removeRow(row);
    showTotals();
    // The line's remove button went with it.
    focusScanField();
}

// A row means that an existing line took more, as addOneToLine answers; none means that a new line
// already stands at the end of the voucher. With 3 lines after the addition, the panel had 2 rows,
// so appendRow makes row 2, and 3 - 1 = 2 is the row announced.
void VoucherScreen::lineAdded(std::optional<int> row, bool refocus)
{
    if (row) {
        m_lines->refreshTexts(*row);
    } else {
        m_lines->appendRow();
    }
    // Comes before the announcement, which reads the total from the bar's label and would
    // otherwise say the old one.
    showTotals();
    announceLine(row.value_or(lineCount() - 1));
    m_search->clearSearch();
    if (refocus) {
        focusScanField();
    }
}

void VoucherScreen::announceLine(int row)
{
    if (row < 0 || row >= lineCount()) {
        return;
    }
    // Built again in the new language after a switch while the line is still there.
    const QPointer<VoucherScreen> screen(this);
    // The text is asked for through this function, which may outlive the screen, hence the
    // QPointer. said keeps the last sentence built, and that is answered again once the screen is
    // gone or the row is past the last line.
    core::announce(this, [screen, row, said = QString()]() mutable {
        if (screen && row < screen->lineCount()) {
            said = screen->lineAnnouncement(row);
        }
        return said;
    });
}

QString VoucherScreen::lineAnnouncement(int row) const
{
    const VoucherLineView line = lineView(row);
    QString said = core::tr("annonce_ligne")
                       .replace(QStringLiteral("{produit}"), line.name)
                       .replace(QStringLiteral("{n}"), line.quantityText)
                       .replace(QStringLiteral("{total}"), m_totals->totalLabel()->text());
    // The warning the line shows in its colour ("Stock insuffisant..."), heard with it.
    if (line.warning && !line.detail.isEmpty()) {
        said += QStringLiteral(". ") + line.detail;
    }
    return said;
}

// Leaves the focus alone while the voucher cannot take a product: during a load or a save, after a
// load error, or when the voucher is missing.
void VoucherScreen::focusScanField()
{
    const VoucherPageState &state = pageState();
    if (state.loading || state.saving || state.loadError || state.voucherMissing) {
        return;
    }
    m_search->setFocus(Qt::OtherFocusReason);
    if (core::holdingKeys()) {
        // After the step that showed the voucher: it may ask for a load of it (the next number).
        QMetaObject::invokeMethod(
            this, [this] { releaseHeldKeysWhenReady(); }, Qt::QueuedConnection);
    }
}

// The state is tested again because this runs from the event queue, after focusScanField made its
// own test. Loads are counted: with 2 asked and 1 ended the voucher is not ready. A return here
// leaves the keys held for a later call to release, so none is sent to a page that cannot take it.
void VoucherScreen::releaseHeldKeysWhenReady()
{
    const VoucherPageState &state = pageState();
    if (state.loading || state.saving || state.loadError || state.voucherMissing ||
        m_loadsEnded != m_loadsAsked || !isVisible()) {
        return;
    }
    core::releaseHeldKeys();
}

void VoucherScreen::orderVoucherTabStops()
{
    core::orderTabStops(m_content);
}

// finish may destroy this screen, for instance by leading to another page, so no member is touched
// after it unless the pointer still holds.
void VoucherScreen::finishAfterSave(const std::function<void(const QString &answer)> &finish,
                                    const QString &answer)
{
    QPointer<VoucherScreen> alive(this);
    finish(answer);
    if (alive) {
        focusScanField();
    }
}

// True means that the save may start and that the caller must end it with savingEnded or
// saveFailed: until then saving stays set, which refuses another save and the removal of lines. A
// call during a save or a load is refused without a message; an error is shown and leaves the
// state as it was.
bool VoucherScreen::startSaving(const std::optional<QString> &error)
{
    if (pageState().saving || pageState().loading) {
        return false;
    }
    if (error) {
        setMessage(*error);
        return false;
    }
    pageState().saving = true;
    setMessage({});
    showSaving();
    return true;
}

// The saving flag is cleared whatever the result, so a refused save can be tried again. The detail
// is used only on a refusal; on success the banner stays as startSaving left it, empty.
bool VoucherScreen::savingEnded(const core::OperationResult &result, const QString &detail)
{
    pageState().saving = false;
    showSaving();
    if (!result.ok) {
        setMessage(result.key, detail);
    }
    return result.ok;
}

// For a save that ended with an error text instead of a result: the message key is fixed and the
// text follows it as the detail.
void VoucherScreen::saveFailed(const QString &error)
{
    pageState().saving = false;
    showSaving();
    setMessage(QStringLiteral("users_err_db"), error);
}

std::optional<QDate> VoucherScreen::askVoucherDay(QDate shown)
{
    // The screen may be destroyed while the date dialog is open. The day chosen is then dropped
    // and none is answered, as when no day is picked, so a caller that stops on none does not
    // touch a dead screen.
    QPointer<VoucherScreen> alive(this);
    const std::optional<QDate> day =
        core::pickDate(this, QDate(2000, 1, 1), shown, core::now().date().addDays(1));
    return alive ? day : std::nullopt;
}

} // namespace vouchers

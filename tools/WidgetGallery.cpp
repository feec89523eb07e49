// Draws each shared widget offscreen, in French and Arabic, on a wide and a narrow window, and
// saves the pictures into the folder given as argument: a quick look at the kit after a change.
//
//     QT_QPA_PLATFORM=offscreen build/widget_gallery /tmp/shots

#include "catalogue/ProductUnits.h"
#include "core/base/AppPaths.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/dialogs/FormDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/MessageBar.h"
#include "core/text/Format.h"
#include "core/ui/BalanceColour.h"
#include "core/ui/CardList.h"
#include "core/ui/FieldText.h"
#include "core/ui/QuantityStepper.h"
#include "core/ui/ResponsiveRow.h"
#include "core/ui/RowActionsMenu.h"
#include "core/ui/SuggestionList.h"
#include "core/ui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

// Runs the same set of shots twice, once per interface language, and writes 26 PNG files, 13 per
// pass. main() prepares the application, the theme and the language, then calls the shot
// functions; these build a window with page(), fill it from the sample products and hand it to
// save(). Each shot function owns its window and destroys it on return, so the language is
// switched while no gallery window exists. The folder below is the state shared by the shots:
// main() sets it before the first of them, and save() reads it.
QString outputFolder;

// Lets pending layout, paint and deletion work finish before a picture is taken. Handling one
// event can post others, hence several rounds. It does not wait for timers that are not yet due.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // processEvents() leaves deleteLater() requests pending when no event loop is running, so
        // they are delivered explicitly; otherwise widgets already discarded could still be drawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Renders the widget and its children into a pixmap; the .png suffix selects the format. Other
// top-level windows are not included, which is why dialogs and the menu are passed in themselves.
// A failed write is reported on stderr and the run goes on, with the exit code unchanged.
void save(QWidget *widget, const QString &name)
{
    settle();
    const QString path = QDir(outputFolder).filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
}

// Read again for each file name, so the second pass writes "ar" files beside the "fr" ones instead
// of overwriting them.
QString lang()
{
    return core::isArabic() ? QStringLiteral("ar") : QStringLiteral("fr");
}

struct Product
{
    QString code;
    QString nom;
    QString categorie;
    double achat;
    double vente;
    // Empty means there is no second price, and the card then shows a single amount.
    std::optional<double> vente2;
    double stock;
    // Empty means no low-stock threshold: such a product goes straight from green to red at zero.
    std::optional<double> stockMin;
    // Must be 1, 2 or 3, because productCard() uses rank - 1 as an index into three colours.
    int rank;
};

// The order matters: listShot() uses the index as the number of actions too. The stocks reach each
// colour branch of productCard(): 24 against a minimum of 10 is green, 3 against 3 is orange, 0 is
// red. The second name holds characters that rich text would read as markup.
const Product kProducts[] = {
    {QStringLiteral("6130001"), QStringLiteral("Huile Elio 5 L"), QStringLiteral("Alimentation"),
     1150, 1290, 1250, 24, 10, 1},
    {QStringLiteral("P-204"), QStringLiteral("Savon & <Mousse>"), QStringLiteral("Hygiène"), 85,
     110, std::nullopt, 3, 3, 2},
    {QStringLiteral("A17"), QString::fromUtf8("حليب نوارة 1 لتر"), QString::fromUtf8("ألبان"), 28,
     35, 33, 0, std::nullopt, 3},
    {QStringLiteral("Z900"), QStringLiteral("Café Bonal 250 g, paquet rouge"),
     QStringLiteral("Alimentation"), 300, 360, 350, 57.5, 5, 2},
};

// Builds a card from one product and the last actionCount of three actions; actionCount must lie
// between 0 and 3. Labels are translated during the call, so the card carries the language current
// at that moment.
core::RecordCard productCard(const Product &p, int actionCount)
{
    core::RecordCard card;
    card.leading = {core::cardAvatar(p.nom.left(1).toUpper(), QColor(0x6C, 0x75, 0x7D), 44)};
    const QColor rankColours[] = {QColor(0xDC, 0x35, 0x45), QColor(0xFD, 0x7E, 0x14),
                                  QColor(0x6C, 0x75, 0x7D)};
    card.title = {
        core::cardUserText(p.nom, {}, QFont::DemiBold),
        core::cardText(QStringLiteral("   ") + core::isolated(p.code), QColor(0x6C, 0x75, 0x7D)),
        core::cardChip(core::tr(QStringLiteral("rank_produit_%1").arg(p.rank)),
                       rankColours[p.rank - 1], 8)};
    QString prices = core::formatMoneyDisplay(p.vente);
    if (p.vente2) {
        prices += QStringLiteral(" / ") + core::formatMoneyDisplay(p.vente2);
    }
    const QString dot = QStringLiteral("  \u2022  ");
    card.subtitle = {core::cardText(p.categorie + dot + core::tr("prod_prix_achat") +
                                    QStringLiteral(" : ") + core::formatMoneyDisplay(p.achat) +
                                    dot + core::tr("prod_prix_vente") + QStringLiteral(" : ") +
                                    prices)};
    // Zero or negative stock is tested first, so it is red even when a minimum is set. Stock equal
    // to the minimum already counts as low.
    const QColor stockColour = p.stock <= 0                             ? QColor(0xDC, 0x35, 0x45)
                               : (p.stockMin && p.stock <= *p.stockMin) ? QColor(0xFD, 0x7E, 0x14)
                                                                        : QColor(0x19, 0x87, 0x54);
    card.trailing = {
        core::withToolTip(core::cardFilledChip(core::formatDecimal(p.stock) + QLatin1Char(' ') +
                                                   catalogue::unitLabel(QStringLiteral("pièce")),
                                               stockColour, 9),
                          core::tr("prod_stock"))};
    const core::RowAction actions[] = {
        {QStringLiteral("print"), QColor(0x49, 0x50, 0x57), core::tr("imprimer_etiquette"), {}},
        {QStringLiteral("edit"), QColor(0xCC, 0x9A, 0x06), core::tr("modifier"), {}},
        {QStringLiteral("delete"), QColor(0xDC, 0x35, 0x45), core::tr("supprimer"), {}},
    };
    // Starts late enough to keep the tail of the array: an actionCount of 1 gives i = 2, delete
    // alone; 2 gives edit and delete; 0 skips the loop.
    for (int i = 3 - actionCount; i < 3; ++i) {
        card.actions.append(actions[i]);
    }
    return card;
}

std::unique_ptr<QWidget> page(int width, int height)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("appRoot")); // the page background of the style sheet
    window->setAttribute(Qt::WA_StyledBackground);
    window->resize(width, height);
    // The layout installs itself on the window, which then owns it; callers get it back through
    // window->layout().
    new QVBoxLayout(window.get());
    return window;
}

// A list of products whose rows carry 0, 1, 2 and 3 actions, with a success message over it.
void listShot(int width, const QString &form)
{
    auto window = page(width, 520);
    auto *title = new QLabel(window.get());
    core::bindText(title, "prod_titre");
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    window->layout()->addWidget(title);
    auto *list = new core::CardList(window.get());
    // Row i shows product i with i actions, so the four rows run from none to three. The item
    // count must not exceed the size of kProducts.
    list->setItemBuilder([](int i) { return productCard(kProducts[i], i); });
    list->setItemCount(4);
    window->layout()->addWidget(list);
    window->show();
    core::showMessage(window.get(), "prod_ok_ajoute");
    save(window.get(), QStringLiteral("list_%1_%2").arg(lang(), form));
    // Hidden before the next shot so that the success message does not carry over into it.
    core::hideMessage();

    // Only index 0 remains, the product drawn without actions.
    list->setItemCount(1);
    core::showMessage(window.get(), "cli_err_credit", false);
    save(window.get(), QStringLiteral("one_row_error_%1_%2").arg(lang(), form));
    core::hideMessage();

    list->setEmptyTextKey(QStringLiteral("prod_aucun"));
    list->setItemCount(0);
    save(window.get(), QStringLiteral("empty_%1_%2").arg(lang(), form));
}

// Form rows, the quantity stepper and the product search with its suggestions.
void formShot(int width, const QString &form)
{
    auto window = page(width, 620);
    // The cast is unchecked and relies on page() installing a QVBoxLayout; addLayout() and
    // addStretch() do not exist on QLayout.
    auto *layout = static_cast<QVBoxLayout *>(window->layout());
    const auto field = [&window](const char *placeholder) {
        auto *edit = new QLineEdit(window.get());
        core::bindPlaceholder(edit, placeholder);
        return edit;
    };
    auto *names = new core::ResponsiveRow(window.get());
    names->addExpanding(field("prod_code"), 2);
    names->addGap(12);
    names->addExpanding(field("prod_nom"), 5);
    layout->addWidget(names);
    auto *prices = new core::ResponsiveRow(window.get());
    prices->addExpanding(field("prod_prix_achat"));
    prices->addGap(12);
    prices->addExpanding(field("prod_prix_vente1"));
    prices->addGap(12);
    prices->addExpanding(field("prod_prix_vente2"));
    layout->addWidget(prices);

    auto *steppers = new QHBoxLayout;
    auto *quantity = new core::QuantityStepper(window.get());
    quantity->setLabelKey(QStringLiteral("ticket_quantite"));
    core::setFieldText(quantity->field(), QStringLiteral("2,5"));
    auto *tooMany = new core::QuantityStepper(window.get());
    tooMany->setLabelKey(QStringLiteral("ticket_quantite"));
    tooMany->setWarning(true);
    core::setFieldText(tooMany->field(), QStringLiteral("30"));
    steppers->addWidget(quantity);
    steppers->addSpacing(24);
    steppers->addWidget(tooMany);
    steppers->addStretch();
    layout->addLayout(steppers);
    auto *balances = new QHBoxLayout;
    // One amount on each side of zero and zero itself; -0.01 shows that a single hundredth below
    // zero is passed on as a negative balance.
    for (const double balance : {1500.0, -0.01, 0.0}) {
        auto *amount = new QLabel(core::formatMoneyDisplay(balance), window.get());
        amount->setStyleSheet(QStringLiteral("font-weight: bold; color: %1; margin: 0 12px;")
                                  .arg(core::balanceColour(balance).name()));
        balances->addWidget(amount);
    }
    balances->addStretch();
    layout->addLayout(balances);

    auto *search = field("achat_recherche");
    layout->addWidget(search);
    layout->addStretch();
    auto *suggestions = new core::SuggestionList(search);
    // The window is shown and settled before the suggestions are filled, so the search field
    // already has its final geometry.
    window->show();
    settle();
    search->setText(QStringLiteral("a"));
    // The lambda captures nothing and reads a static array, so it stays valid however late it is
    // called. Only a stock of zero or less gets a colour here: the third product is red, while the
    // second, at its minimum, keeps the invalid QColor().
    suggestions->setOptions(4, [](int i) {
        const Product &p = kProducts[i];
        core::RecordCard option;
        option.title = {core::cardUserText(p.nom, {}, QFont::DemiBold)};
        option.subtitle = {core::cardText(p.code + QStringLiteral("  \u2022  ") +
                                              core::tr("prod_stock") + QStringLiteral(" : ") +
                                              core::formatDecimal(p.stock) + QLatin1Char(' ') +
                                              catalogue::unitLabel(QStringLiteral("pièce")),
                                          p.stock <= 0 ? QColor(0xDC, 0x35, 0x45) : QColor())};
        option.trailing = {core::cardText(core::formatMoneyDisplay(p.vente), {}, QFont::Bold)};
        return option;
    });
    suggestions->setHighlighted(1);
    save(window.get(), QStringLiteral("form_%1_%2").arg(lang(), form));
}

// A minimal form with one field and its error shown from the start, so a single picture covers
// both. The edit flag goes to the base class, and the two title keys cover adding and editing.
class SampleFormDialog final : public core::FormDialog
{
public:
    SampleFormDialog(bool edit, QWidget *parent) : FormDialog(edit, parent)
    {
        setTitleKeys("rang_ajouter", "rang_modifier_titre");
        auto *name = new QLineEdit(this);
        core::bindPlaceholder(name, "rang_nom");
        fieldsLayout()->addWidget(name);
        showErrorKey(QStringLiteral("rang_err_existe"));
        setFixedWidth(400);
    }
};

// Dialogs are opened with show(), since exec() would block until someone closed them. They live on
// the stack with the window as parent, so the window must be declared first: destruction runs in
// reverse, and each dialog detaches from its parent before the parent deletes its children.
void dialogShots()
{
    auto window = page(900, 500);
    window->show();
    core::ConfirmRequest request;
    request.messageKey = QStringLiteral("cli_confirmer_suppr");
    request.name = QStringLiteral("A & <B>");
    core::ConfirmDialog confirm(request, window.get());
    confirm.show();
    save(&confirm, QStringLiteral("confirm_%1").arg(lang()));
    confirm.hide();

    core::ConfirmRequest sale;
    sale.messageKey = QStringLiteral("vente_confirmer_suppr");
    sale.name = QStringLiteral("BV000123");
    sale.helpKey = QStringLiteral("vente_suppr_aide");
    core::ConfirmDialog withHelp(sale, window.get());
    withHelp.show();
    save(&withHelp, QStringLiteral("confirm_help_%1").arg(lang()));
    withHelp.hide();

    for (const bool edit : {false, true}) {
        SampleFormDialog dialog(edit, window.get());
        dialog.show();
        save(&dialog, QStringLiteral("formdialog_%1_%2")
                          .arg(lang(), edit ? QStringLiteral("edit") : QStringLiteral("add")));
    }

    // Asking for 3 actions yields the full print, edit and delete set for the menu.
    const QList<core::RowAction> actions = productCard(kProducts[0], 3).actions;
    QMenu *menu = core::RowActionsMenu::createMenu(actions, window.get());
    // popup() returns at once, unlike exec(), and expects screen coordinates, hence mapToGlobal().
    menu->popup(window->mapToGlobal(QPoint(20, 20)));
    save(menu, QStringLiteral("menu_%1").arg(lang()));
    // Closed only after the picture is saved, and not used again afterwards.
    menu->close();
}

} // namespace

int main(int argc, char **argv)
{
    // Must run before QApplication is constructed, because the platform plugin is chosen there. A
    // value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Checked after QApplication has removed the options it recognises from argc and argv, so the
    // first remaining argument is the folder.
    if (argc < 2) {
        std::fprintf(stderr, "usage: widget_gallery <output folder>\n");
        return 2;
    }
    outputFolder = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders as well, and succeeds if the folder already exists.
    QDir().mkpath(outputFolder);
    // The assets folder is set first, so the theme and language calls run with it in place; all
    // three precede the first widget.
    core::setAssetsFolder(QStringLiteral(VEL_ASSETS_DIR));
    core::applyAppTheme();
    core::applyLanguage();
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass uses whichever language applyLanguage() selected and the second uses the
        // other, so both are covered whatever the starting point.
        if (pass == 1) {
            core::toggleLanguage();
        }
        listShot(1000, QStringLiteral("wide"));
        listShot(480, QStringLiteral("narrow"));
        formShot(1000, QStringLiteral("wide"));
        formShot(480, QStringLiteral("narrow"));
        dialogShots();
    }
    return 0;
}

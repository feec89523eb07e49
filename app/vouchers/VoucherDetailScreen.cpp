/*
 * Drives one voucher's screen from a single status: showStatus stores it and showPage turns it
 * into one of three stacked pages. A subclass starts the reading with loadVoucher, whose answer
 * ends in showStatus, and supplies the filling, printing and deletion. A language switch runs
 * showPage again, so the texts are rebuilt from the stored status and error without another read.
 * Editing and deleting work only on a found voucher, and not while a deletion is running.
 */
#include "vouchers/VoucherDetailScreen.h"

#include "core/dialogs/ConfirmDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/MessageBar.h"
#include "core/shell/Router.h"
#include "core/ui/BusyIndicator.h"
#include "core/ui/Icons.h"
#include "core/ui/KeyRules.h"
#include "core/ui/RowAction.h"
#include "core/ui/WrappedLabel.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vouchers {
namespace {

// These values are the indexes in the stacked widget, so the constructor has to insert the pages
// in this order.
enum Page { LoadingPage, TextPage, VoucherPage };

} // namespace

// The kind is copied, but its keys are plain pointers, so the texts they point to have to outlive
// the screen, as string literals do.
VoucherDetailScreen::VoucherDetailScreen(const VoucherDetailKind &kind, qint64 id, QWidget *parent)
    : core::PageScaffold(kind.routeKey, parent), m_kind(kind), m_id(id)
{
    setObjectName(kind.objectName);
    setTitleKey(kind.titleKey);

    auto *back = new QToolButton;
    back->setObjectName(QStringLiteral("historyButton"));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    core::bindToolTip(back, "hist_retour");
    connect(back, &QToolButton::clicked, this, &VoucherDetailScreen::backToHistory);
    addBarAction(back);

    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("detailPages"));
    auto *loading = new QWidget;
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new core::BusyIndicator, 0, Qt::AlignCenter);
    m_pages->insertWidget(LoadingPage, loading);

    auto *textPage = new QWidget;
    auto *textColumn = new QVBoxLayout(textPage);
    textColumn->setSpacing(16);
    textColumn->addStretch();
    m_pageText = new core::WrappedLabel;
    m_pageText->setObjectName(QStringLiteral("pageText"));
    m_pageText->setProperty("look", QStringLiteral("placeholder"));
    m_pageText->setTextFormat(Qt::PlainText);
    m_pageText->setAlignment(Qt::AlignCenter);
    textColumn->addWidget(m_pageText);
    m_back = new QPushButton;
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setProperty("look", QStringLiteral("primary"));
    core::bindText(m_back, "hist_retour");
    connect(m_back, &QPushButton::clicked, this, &VoucherDetailScreen::backToHistory);
    textColumn->addWidget(m_back, 0, Qt::AlignHCenter);
    textColumn->addStretch();
    m_pages->insertWidget(TextPage, textPage);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("detailScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("detailContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    m_header = new VoucherDetailHeader;
    m_lines = new VoucherDetailLines;
    column->addWidget(m_header);
    column->addWidget(m_lines);
    column->addStretch();
    scroll->setWidget(content);
    m_pages->insertWidget(VoucherPage, scroll);
    setBody(m_pages);

    connect(m_header->printButton(), &QPushButton::clicked, this,
            [this] { core::runGuarded([this] { printVoucher(); }); });
    connect(m_header->editButton(), &QPushButton::clicked, this, &VoucherDetailScreen::editVoucher);
    connect(m_header->deleteButton(), &QPushButton::clicked, this,
            &VoucherDetailScreen::confirmAndDeleteVoucher);

    // While the status is Loading, showPage stops at the busy ring and does not reach showVoucher,
    // which is pure virtual here and needs a loaded voucher.
    core::onRetranslate(this, [this, back] {
        // The arrow points back along the reading direction.
        back->setIcon(core::materialIcon(core::isArabic() ? QStringLiteral("arrow_forward")
                                                          : QStringLiteral("arrow_back")));
        showPage();
    });
}

void VoucherDetailScreen::showStatus(Status status)
{
    // Stored before showPage, which reads it now and again at each language switch.
    m_status = status;
    showPage();
    // Loaded, the page opens on its first action, unless the keyboard is already in it.
    QWidget *focus = QApplication::focusWidget();
    // A screen that is not visible leaves the focus alone. Focus on a widget of a page that has
    // just been hidden does not count as being in the page, so it moves to the first stop of the
    // new one.
    if (status != Status::Loading && isVisible() &&
        !(focus && m_pages->isAncestorOf(focus) && focus->isVisible())) {
        core::focusFirstStop(m_pages->currentWidget());
    }
}

void VoucherDetailScreen::showPage()
{
    switch (m_status) {
    case Status::Loading:
        m_pages->setCurrentIndex(LoadingPage);
        return;
    case Status::Failed:
        // The database's text is kept apart in m_error, so a language switch changes only the
        // words before it. loadVoucher sets it before reporting the failure.
        m_pageText->setText(core::tr("erreur_db") + m_error);
        // Failed and NotFound share one page, so each sets the button's visibility itself rather
        // than relying on what the other left.
        m_back->hide();
        m_pages->setCurrentIndex(TextPage);
        return;
    case Status::NotFound:
        m_pageText->setText(core::tr(m_kind.notFoundKey));
        m_back->show();
        m_pages->setCurrentIndex(TextPage);
        return;
    case Status::Found:
        // Filled before the page is brought to the front, so the cards already hold the voucher
        // when they appear.
        showVoucher();
        m_pages->setCurrentIndex(VoucherPage);
        return;
    }
}

void VoucherDetailScreen::backToHistory()
{
    core::navigateTo(m_kind.historyRoute);
}

void VoucherDetailScreen::editVoucher()
{
    // Ignored during a deletion, so the editor is not opened on a voucher that is about to go.
    if (m_status == Status::Found && !m_deleting) {
        core::navigateTo(m_kind.editRoute, QVariant::fromValue(m_id));
    }
}

void VoucherDetailScreen::confirmAndDeleteVoucher()
{
    if (m_status != Status::Found || m_deleting) {
        return;
    }
    core::ConfirmRequest request;
    request.messageKey = QString::fromLatin1(m_kind.confirmKey);
    request.name = voucherNumber();
    request.helpKey = QString::fromLatin1(m_kind.confirmHelpKey);
    // The screen can be destroyed while the question is open. The pointer is then null, and it is
    // tested after the answer and before any member is touched.
    const QPointer<VoucherDetailScreen> self(this);
    if (!core::askConfirmation(this, request) || !self) {
        return;
    }
    // Set only once the user has agreed, so a refused question leaves nothing to undo. From here
    // until the answer, further clicks on modify or delete do nothing.
    m_deleting = true;
    const auto shown = [this](std::function<QString()> text, bool ok) {
        // The bar belongs to the main window: on success it stays through the return to the
        // history.
        core::hideMessage();
        core::showMessageText(this, std::move(text), ok, kDeletionMessageMs);
    };
    core::runOnDatabase<VoucherDeletion>(
        this, deletion(),
        [this, shown](const VoucherDeletion &answer) {
            // Cleared on every answer, here and on a database error, or a refused deletion would
            // leave modify and delete dead.
            m_deleting = false;
            shown(
                [key = answer.result.key, product = answer.productName] {
                    QString text = core::tr(key);
                    if (!product.isEmpty()) {
                        text += QStringLiteral(" (") + product + QLatin1Char(')');
                    }
                    return text;
                },
                answer.result.ok);
            // Only a success leaves the page. A refusal such as one naming a product keeps the
            // voucher on view, with its buttons working again.
            if (answer.result.ok) {
                backToHistory();
            }
        },
        [this, shown](const QString &error) {
            m_deleting = false;
            shown([error]() -> QString { return core::tr("erreur_db") + error; }, false);
        });
}

} // namespace vouchers

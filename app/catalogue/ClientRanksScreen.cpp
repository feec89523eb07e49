#include "catalogue/ClientRanksScreen.h"

#include "catalogue/ClientRankFormDialog.h"
#include "core/db/DatabaseThread.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/MessageBar.h"
#include "core/text/Format.h"
#include "core/ui/CardList.h"
#include "core/ui/Icons.h"
#include "core/ui/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace catalogue {
namespace {

enum Page { LoadingPage, ErrorPage, ListPage };

const QColor kEditColour{0xCC, 0x9A, 0x06};
const QColor kMutedText{0x6C, 0x75, 0x7D};

QColor levelColour(int level)
{
    switch (level) {
    case 3:
        return QColor(0x6F, 0x42, 0xC1);
    case 2:
        return core::kPrimary;
    default:
        return QColor(0x19, 0x87, 0x54);
    }
}

// A turning ring while the ranks load; it only turns while it is shown.
class ProgressRing final : public QWidget
{
public:
    explicit ProgressRing(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("loadingIndicator"));
        setFixedSize(40, 40);
        m_turn = new QVariantAnimation(this);
        m_turn->setStartValue(0);
        m_turn->setEndValue(360);
        m_turn->setDuration(1000);
        m_turn->setLoopCount(-1);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &angle) {
            m_angle = angle.toInt();
            update();
        });
    }

protected:
    void showEvent(QShowEvent *) override { m_turn->start(); }
    void hideEvent(QHideEvent *) override { m_turn->stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(core::kPrimary, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(rect()).adjusted(4, 4, -4, -4), -m_angle * 16, 270 * 16);
    }

private:
    QVariantAnimation *m_turn = nullptr;
    int m_angle = 0;
};

QWidget *centred(QWidget *content)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

} // namespace

ClientRanksScreen::ClientRanksScreen(QWidget *parent)
    : core::PageScaffold(QStringLiteral("rank"), parent)
{
    setObjectName(QStringLiteral("clientRanksScreen"));
    setTitleKey("menu_rank");

    m_pages = new QStackedWidget;
    m_pages->insertWidget(LoadingPage, centred(new ProgressRing(nullptr)));

    auto *error = new QWidget;
    auto *errorColumn = new QVBoxLayout(error);
    m_errorText = new QLabel(error);
    m_errorText->setObjectName(QStringLiteral("loadErrorText"));
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    auto *retry = new QPushButton(error);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setProperty("look", QStringLiteral("outlined"));
    retry->setIcon(core::materialIcon(QStringLiteral("refresh"), core::kPrimary, 20));
    core::bindText(retry, "reessayer");
    connect(retry, &QPushButton::clicked, this, &ClientRanksScreen::reloadClientRanks);
    errorColumn->addStretch();
    errorColumn->addWidget(m_errorText);
    errorColumn->addSpacing(12);
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch();
    m_pages->insertWidget(ErrorPage, error);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(8);
    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(16, 0, 16, 0);
    heading->setSpacing(8);
    heading->addWidget(
        core::iconLabel(QStringLiteral("military_tech"), core::kPrimary, 26, content));
    auto *title = new QLabel(content);
    title->setObjectName(QStringLiteral("ranksHeading"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    core::bindText(title, "rang_titre");
    heading->addWidget(title, 1);
    column->addLayout(heading);
    auto *help = new QLabel(content);
    help->setObjectName(QStringLiteral("ranksHelp"));
    help->setWordWrap(true);
    help->setContentsMargins(16, 0, 16, 0);
    QPalette helpPalette = help->palette();
    helpPalette.setColor(QPalette::WindowText, kMutedText);
    help->setPalette(helpPalette);
    core::bindText(help, "rang_aide");
    column->addWidget(help);

    m_list = new core::CardList(content);
    m_list->setObjectName(QStringLiteral("ranksList"));
    m_list->setEmptyTextKey(QStringLiteral("rang_aucun"));
    // Room at the end so that the floating button hides no row.
    m_list->setPadding(QMargins(16, 4, 16, 88));
    m_list->setItemBuilder([this](int index) { return rankCard(index); });
    m_list->setOnRefresh([this] { reloadClientRanks(); });
    column->addWidget(m_list, 1);
    m_pages->insertWidget(ListPage, content);
    setBody(m_pages);

    auto *add = new QPushButton;
    add->setObjectName(QStringLiteral("addRankButton"));
    add->setIcon(core::materialIcon(QStringLiteral("add"), Qt::white, 22));
    core::bindText(add, "rang_ajouter");
    connect(add, &QPushButton::clicked, this, [this] { openClientRankForm(std::nullopt); });
    setFloatingButton(add);

    core::onRetranslate(this, [this] { render(); });
    reloadClientRanks();
}

void ClientRanksScreen::render()
{
    if (m_state.loading) {
        m_pages->setCurrentIndex(LoadingPage);
    } else if (m_state.loadError) {
        m_errorText->setText(core::tr("erreur_db") + *m_state.loadError);
        m_pages->setCurrentIndex(ErrorPage);
    } else {
        m_list->setItemCount(static_cast<int>(m_state.ranks.size()));
        m_pages->setCurrentIndex(ListPage);
    }
}

void ClientRanksScreen::reloadClientRanks()
{
    m_state.loading = true;
    m_state.loadError.reset();
    render();
    core::loadOnReader(
        this, [](core::SqlRunner &db) { return listRanks(db); },
        [this](std::vector<ClientRank> ranks) {
            m_state.ranks = std::move(ranks);
            m_state.loading = false;
            render();
        },
        [this](const QString &message) {
            m_state.loadError = message;
            m_state.loading = false;
            render();
        });
}

void ClientRanksScreen::openClientRankForm(const std::optional<ClientRank> &rank)
{
    const QPointer<ClientRanksScreen> self(this);
    const std::optional<QString> key = ClientRankFormDialog::ask(this, rank);
    if (key && self) {
        core::showMessage(this, *key, true);
        reloadClientRanks();
    }
}

void ClientRanksScreen::confirmAndDeleteRank(const ClientRank &rank)
{
    if (!core::confirmDelete(this, "rang_confirmer_suppr", rank.nom)) {
        return;
    }
    const qint64 id = rank.id;
    core::runOnDatabase(
        this, [id](core::SqlRunner &db) { return deleteRank(db, id); },
        [this, id](const core::OperationResult &deleted) {
            core::showMessage(this, deleted.key, deleted.ok);
            if (deleted.ok) {
                std::erase_if(m_state.ranks, [id](const ClientRank &r) { return r.id == id; });
                render();
            }
        },
        [this](const QString &message) {
            core::showMessageText(this, core::tr("erreur_db") + message, false);
        });
}

core::RecordCard ClientRanksScreen::rankCard(int index)
{
    const ClientRank rank = m_state.ranks.at(static_cast<std::size_t>(index));
    core::RecordCard card;
    card.leading = {
        core::cardAvatar(QString::number(rank.niveauPrix), levelColour(rank.niveauPrix))};
    // The name keeps its own order inside a line of the other direction ("Gros (B2B)" in Arabic).
    card.title = {core::cardText(u'\u2068' + rank.nom + u'\u2069', {}, QFont::DemiBold)};
    const QString clients =
        core::tr("rang_nb_clients")
            .replace(QStringLiteral("{n}"), core::isolateNumber(QString::number(rank.clientCount)));
    card.subtitle = {
        core::cardText(core::tr(QStringLiteral("rang_niveau_") + QString::number(rank.niveauPrix)) +
                           QStringLiteral("  •  ") + clients,
                       kMutedText)};
    card.actions = {
        core::RowAction{QStringLiteral("edit"), kEditColour, core::tr("modifier"),
                        [this, rank] { openClientRankForm(rank); }},
        core::RowAction{QStringLiteral("delete"), core::kDangerColour, core::tr("supprimer"),
                        [this, rank] { confirmAndDeleteRank(rank); }},
    };
    return card;
}

} // namespace catalogue

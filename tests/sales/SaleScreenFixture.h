#pragma once

#include "core/base/Clock.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/dialogs/DateRangeDialog.h"
#include "core/print/PrintServiceLookup.h"
#include "core/print/TicketPrinting.h"
#include "core/session/Session.h"
#include "core/shell/MessageBar.h"
#include "core/ui/Theme.h"
#include "sales/ProductSearchField.h"
#include "sales/SaleTabBar.h"
#include "sales/SaleVoucherScreen.h"
#include "sales/VoucherHeaderCard.h"
#include "sales/VoucherSavedDialog.h"
#include "sales/VoucherTotalsBar.h"
#include "support/Fixtures.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace salestest {

// The point of sale on a temporary shop, in each language, on a fixed clock, with an
// administrator logged in and no open sale: each test starts as a first visit after login.
class SaleScreenTest : public testsupport::ThemedScreenTest
{
protected:
    void SetUp() override
    {
        ThemedScreenTest::SetUp();
        core::setNowForTesting(QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::UTC));
        core::session() = {1, QStringLiteral("admin"), QStringLiteral("admin")};
        core::resetSaleTabs();
        core::setPrintFailureReporterForTesting(
            [this](QWidget *, const QString &message) { m_printFailures.append(message); });
    }

    void TearDown() override
    {
        testsupport::waitForDatabase();
        m_shown = nullptr;
        m_screen.reset();
        testsupport::settle();
        core::resetSaleTabs();
        sales::voucherSavedSeam().reset();
        core::confirmationSeam().reset();
        core::dateSeam().reset();
        sales::setNewClientForm({});
        core::setPrintServiceForTesting(nullptr);
        core::setPrintFailureReporterForTesting({});
        core::hideMessage();
        core::setNowForTesting(std::nullopt);
        core::session() = {};
        ThemedScreenTest::TearDown();
        testsupport::settle();
    }

    // Opens the point of sale (an id: on that stored sale) and waits for its load.
    sales::SaleVoucherScreen *openScreen(std::optional<qint64> saleId = std::nullopt,
                                         QSize size = {1100, 700})
    {
        m_screen.reset();
        testsupport::settle();
        m_screen = std::make_unique<sales::SaleVoucherScreen>(saleId);
        m_shown = m_screen.get();
        m_screen->resize(size);
        m_screen->show();
        testsupport::waitForDatabase();
        testsupport::settle();
        // The side menu's room is given back once the window knows it is narrow.
        m_screen->resize(size);
        testsupport::settle();
        return m_screen.get();
    }

    sales::SaleVoucherScreen &screen() { return *m_shown; }
    sales::SaleTab &tab() { return m_shown->currentTab(); }

    // Types text then Enter into the search field, as a scanner does: no event is processed
    // between the keys, so the options list is never redrawn before Enter.
    void scan(const QString &code)
    {
        sales::ProductSearchField *field = m_shown->searchField();
        field->setFocus();
        QTest::keyClicks(field, code);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Replaces a field's text as the user does (each key an edit).
    static void retype(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        // A key typed first, so that an empty text is the user's edit too.
        QTest::keyClick(field, Qt::Key_0);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        if (!text.isEmpty()) {
            QTest::keyClicks(field, text);
        }
    }

    void chooseClient(qint64 id)
    {
        QComboBox *box = m_shown->headerCard()->partyBox();
        const int index = box->findData(id);
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    // Presses save and waits for the database; the saved-sale dialog answers answer.
    void save(const QString &answer = sales::kAnswerNew)
    {
        sales::voucherSavedSeam().setNext(answer);
        QTest::mouseClick(m_shown->totalsBar()->saveButton(), Qt::LeftButton);
        testsupport::waitForDatabase();
        testsupport::waitForDatabase();
        testsupport::settle();
    }

    QString banner() const
    {
        return m_shown->messageBanner()->isVisibleTo(m_shown) ? m_shown->messageBanner()->text()
                                                              : QString();
    }

    qint64 count(const char *table)
    {
        return db()
            .queryScalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table))
            .value_or(QString())
            .toLongLong();
    }

    QString scalar(const QString &sql) { return db().queryScalar(sql).value_or(QString()); }

    qint64 addProduct(const QString &code, const QString &nom, double prixVente = 100,
                      std::optional<double> prix2 = std::nullopt,
                      std::optional<double> prix3 = std::nullopt, double stock = 50)
    {
        const qint64 id = shop().addProduct({.code = code,
                                             .nom = nom,
                                             .prixAchat = 60,
                                             .prixVente = prixVente,
                                             .prixVente2 = prix2,
                                             .prixVente3 = prix3});
        if (stock > 0) {
            shop().buy(id, stock, 60);
        }
        return id;
    }

    // A client of the seeded rank whose price level is level ("Détail" 1, "Demi-gros" 2, "Gros" 3).
    qint64 addRankedClient(const QString &nom, int level, double soldeInitial = 0)
    {
        const qint64 rank =
            db().queryScalar(QStringLiteral("SELECT id FROM rangs WHERE niveau_prix = :n"),
                             {{QStringLiteral("n"), level}})
                .value_or(QString())
                .toLongLong();
        return shop().addClient({.nom = nom, .rang = rank, .soldeInitial = soldeInitial});
    }

    std::unique_ptr<sales::SaleVoucherScreen> m_screen; // the screen opened by openScreen
    sales::SaleVoucherScreen *m_shown = nullptr;        // the screen the helpers act on
    QStringList m_printFailures;
};

} // namespace salestest

#pragma once

#include "core/base/Clock.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/dialogs/DateRangeDialog.h"
#include "core/i18n/Language.h"
#include "core/print/PrintServiceLookup.h"
#include "core/print/TicketPrinting.h"
#include "core/session/Session.h"
#include "core/shell/AppRoot.h"
#include "core/shell/MessageBar.h"
#include "core/shell/Router.h"
#include "core/ui/RecordCard.h"
#include "sales/SaleDetailScreen.h"
#include "sales/SaleVoucherScreen.h"
#include "sales/SalesHistoryScreen.h"
#include "sales/SalesScreens.h"
#include "sales/VoucherSavedDialog.h"
#include "support/Fixtures.h"
#include "support/LedgerEntries.h"
#include "support/PrintReading.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace salestest {

// The sales history and the sale detail in the real window (their routes registered, the message
// bar on the main window), in each language, on a fixed clock (7 March 2025, 09:05), with an
// administrator logged in; tickets go to a PDF file, print failures to m_printFailures.
class HistoryTest : public testsupport::ThemedScreenTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_shots.isValid());
        ThemedScreenTest::SetUp();
        core::setNowForTesting(QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::UTC));
        logIn(QStringLiteral("admin"));
        core::resetSaleTabs();
        sales::registerScreens();
        m_printer.m_file = QDir(m_shots.path()).filePath(QStringLiteral("ticket.pdf"));
        core::setPrintServiceForTesting(&m_printer);
        core::setPrintFailureReporterForTesting(
            [this](QWidget *, const QString &message) { m_printFailures.append(message); });
    }

    void TearDown() override
    {
        testsupport::waitForDatabase();
        m_root.reset();
        testsupport::settle();
        core::hideMessage();
        core::resetSaleTabs();
        core::confirmationSeam().reset();
        core::dateRangeSeam().reset();
        sales::voucherSavedSeam().reset();
        sales::setNewClientForm({});
        core::setPrintServiceForTesting(nullptr);
        core::setPrintFailureReporterForTesting({});
        core::clearScreensForTesting();
        core::setNowForTesting(std::nullopt);
        core::session() = {};
        ThemedScreenTest::TearDown();
        testsupport::settle();
    }

    static void logIn(const QString &role) { core::session() = {1, QStringLiteral("karim"), role}; }

    // Opens the route in the main window, width pixels wide, and waits for its read.
    QWidget *open(const QString &route, const QVariant &argument = {}, int width = 1280)
    {
        if (!m_root) {
            m_root = std::make_unique<core::AppRoot>();
            m_root->show();
        }
        m_root->resize(width, 720);
        core::navigateTo(route, argument);
        settleWindow();
        // The side menu's room is given back once the window knows its width.
        m_root->resize(width, 720);
        testsupport::settle();
        return core::navigator().currentPage();
    }

    void settleWindow()
    {
        testsupport::waitForDatabase();
        testsupport::settle();
    }

    static sales::SalesHistoryScreen *history()
    {
        return qobject_cast<sales::SalesHistoryScreen *>(core::navigator().currentPage());
    }
    static sales::SaleDetailScreen *detail()
    {
        return qobject_cast<sales::SaleDetailScreen *>(core::navigator().currentPage());
    }

    // "title | subtitle | trailing" of each row the history shows.
    static QStringList rows()
    {
        QStringList shown;
        for (int i = 0; i < static_cast<int>(history()->shownRows().size()); ++i) {
            const core::RecordCard card = history()->voucherCard(i);
            shown << core::cardLineText(card.title) + QStringLiteral(" | ") +
                         core::cardLineText(card.subtitle) + QStringLiteral(" | ") +
                         core::cardLineText(card.trailing);
        }
        return shown;
    }

    // The text of a label of the current page, without its direction mark.
    static QString labelText(const char *objectName)
    {
        auto *label =
            core::navigator().currentPage()->findChild<QLabel *>(QString::fromLatin1(objectName));
        return label ? core::withoutDirectionMark(label->text()) : QStringLiteral("<none>");
    }

    static QString shownMessage()
    {
        return core::MessageBar::current() ? core::MessageBar::current()->text() : QString();
    }

    bool arabic() const { return qstrcmp(GetParam(), "ar") == 0; }

    QString scalar(const QString &sql) { return db().queryScalar(sql).value_or(QString()); }

    // A product with stock bought at 60.
    qint64 addProduct(const QString &code, const QString &nom, double stock,
                      const QString &unite = QStringLiteral("pièce"))
    {
        const qint64 id = shop().addProduct(
            {.code = code, .nom = nom, .prixAchat = 60, .prixVente = 100, .unite = unite});
        shop().buy(id, stock, 60);
        return id;
    }

    double stockOf(qint64 product)
    {
        return scalar(QStringLiteral("SELECT COALESCE((SELECT SUM(quantite) FROM achats_details "
                                     "WHERE id_produit = %1), 0) - COALESCE((SELECT SUM(quantite) "
                                     "FROM ventes_details WHERE id_produit = %1), 0)")
                          .arg(product))
            .toDouble();
    }

    testsupport::ShotsFolder m_shots;
    std::unique_ptr<core::AppRoot> m_root;
    testsupport::PdfPrintService m_printer{QString(), 300};
    QStringList m_printFailures;
};

// An amount as the screens show it: isolated, grouped with no-break spaces, "DA".
inline QString money(const char *digits)
{
    return u'\u2066' + QString::fromUtf8(digits) + QStringLiteral("\u00a0DA") + u'\u2069';
}

} // namespace salestest

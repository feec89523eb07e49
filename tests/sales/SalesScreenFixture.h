#pragma once

#include "core/base/Clock.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/shell/MessageBar.h"
#include "core/ui/RecordCard.h"
#include "core/ui/Theme.h"
#include "support/Fixtures.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>

namespace salestest {

// The clients screens in each language, on a temporary shop and a fixed clock (7 March 2025).
class SalesScreenTest : public testsupport::ThemedScreenTest
{
protected:
    void SetUp() override
    {
        ThemedScreenTest::SetUp();
        core::setNowForTesting(QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::UTC));
    }

    void TearDown() override
    {
        testsupport::waitForDatabase();
        closeWidgets();
        core::hideMessage();
        core::confirmationSeam().reset();
        core::setNowForTesting(std::nullopt);
        ThemedScreenTest::TearDown();
        testsupport::settle();
    }

    // The test's widgets go before the database is waited for at the end.
    virtual void closeWidgets() {}

    bool arabic() const { return qstrcmp(GetParam(), "ar") == 0; }

    // A payment of the client's made apart from a sale.
    qint64 addPayment(qint64 client, const QString &date, double montant,
                      const QString &note = QString())
    {
        return db()
            .executeSql(QStringLiteral("INSERT INTO versements (id_client, `date`, montant, note) "
                                       "VALUES (:c, :date, :m, NULLIF(:note, ''))"),
                        {{QStringLiteral("c"), client},
                         {QStringLiteral("date"), date},
                         {QStringLiteral("m"), montant},
                         {QStringLiteral("note"), note}})
            .lastInsertId;
    }

    // A sale to the client of one line worth total, of which paid was paid.
    qint64 sellOnCredit(qint64 client, const QString &num, const QString &date, double total,
                        double paid)
    {
        if (!m_product) {
            m_product =
                shop().addProduct({.code = QStringLiteral("P1"), .nom = QStringLiteral("Huile")});
        }
        return shop().addSale({.num = num,
                               .date = date,
                               .client = client,
                               .versement = paid,
                               .lines = {{.produit = m_product, .prixVente = total}}});
    }

    static QString lineText(const core::CardLine &line) { return core::cardLineText(line); }

    // The message bar's text and colour, or "" when none is shown.
    static QString shownMessage()
    {
        return core::MessageBar::current() ? core::MessageBar::current()->text() : QString();
    }

private:
    qint64 m_product = 0;
};

} // namespace salestest

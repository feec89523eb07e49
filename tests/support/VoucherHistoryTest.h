#pragma once

#include "core/dialogs/DateRangeDialog.h"
#include "core/i18n/Language.h"
#include "core/print/PrintServiceLookup.h"
#include "core/print/TicketPrinting.h"
#include "core/session/Session.h"
#include "core/shell/AppRoot.h"
#include "core/shell/Router.h"
#include "core/ui/CardList.h"
#include "core/ui/PeriodChips.h"
#include "support/Fixtures.h"
#include "support/LedgerEntries.h"
#include "support/PrintReading.h"
#include "vouchers/VoucherDetailScreen.h"
#include "vouchers/VoucherHistoryScreen.h"
#include "vouchers/VoucherSavedDialog.h"
#include "vouchers/VoucherSummaryLine.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testsupport {

// A voucher history and a voucher's detail in the real window (the message bar on the main window,
// so a message outlives a change of screen), in each language, on a fixed clock (7 March 2025,
// 09:05), with an administrator logged in; the test registers its area's screens. Tickets go to a
// PDF file, print failures to m_printFailures.
class VoucherHistoryTest : public ShopScreenTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_shots.isValid());
        ShopScreenTest::SetUp();
        logIn(QStringLiteral("admin"));
        m_printer.m_file = QDir(m_shots.path()).filePath(QStringLiteral("ticket.pdf"));
        core::setPrintServiceForTesting(&m_printer);
        core::setPrintFailureReporterForTesting(
            [this](QWidget *, const QString &message) { m_printFailures.append(message); });
    }

    void TearDown() override
    {
        ShopScreenTest::TearDown();
        core::dateRangeSeam().reset();
        vouchers::voucherSavedSeam().reset();
        core::setPrintServiceForTesting(nullptr);
        core::setPrintFailureReporterForTesting({});
        core::clearScreensForTesting();
        core::session() = {};
    }

    void closeWidgets() override
    {
        m_root.reset();
        settle();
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
        settle();
        return core::navigator().currentPage();
    }

    static void settleWindow()
    {
        waitForDatabase();
        settle();
    }

    static vouchers::VoucherHistoryScreen *historyScreen()
    {
        return qobject_cast<vouchers::VoucherHistoryScreen *>(core::navigator().currentPage());
    }
    static vouchers::VoucherDetailScreen *detailScreen()
    {
        return qobject_cast<vouchers::VoucherDetailScreen *>(core::navigator().currentPage());
    }

    // A text without its bidirectional marks and isolates, no-break spaces as blanks.
    static QString plain(QString text)
    {
        static const QString marks = QStringLiteral("\u200e\u200f\u2066\u2067\u2068\u2069");
        text.removeIf([](QChar c) { return marks.contains(c); });
        return text.replace(QChar(0x00A0), QLatin1Char(' '));
    }

    // "title | subtitle | trailing" of each row the history shows, as plain text.
    static QStringList rows()
    {
        QStringList shown;
        for (int i = 0; i < static_cast<int>(historyScreen()->shownRows().size()); ++i) {
            const core::RecordCard card = historyScreen()->voucherCard(i);
            shown << plain(core::cardLineText(card.title) + QStringLiteral(" | ") +
                           core::cardLineText(card.subtitle) + QStringLiteral(" | ") +
                           core::cardLineText(card.trailing));
        }
        return shown;
    }

    // The numbers of the rows the history shows.
    static QStringList shownNumbers()
    {
        QStringList numbers;
        for (const int index : historyScreen()->shownRows()) {
            numbers << historyScreen()->rows().num(index).toString();
        }
        return numbers;
    }

    // "num   party | date  •  n line(s)[  •  Reste (crédit) : remaining] | total" as rows() reads
    // a row, in the test's language (the words written out, not looked up).
    QString expectedRow(const char *num, const QString &party, const char *date, int lines,
                        const char *total, const char *remaining = nullptr) const
    {
        QString subtitle = QString::fromLatin1(date) + QStringLiteral("  \u2022  ") +
                           word(u"{n} ligne(s)", u"عدد الأسطر: {n}", lines);
        if (remaining) {
            subtitle += QStringLiteral("  \u2022  ") + word(u"Reste (crédit)", u"المتبقي (دَين)") +
                        QStringLiteral(" : ") + money(remaining);
        }
        return QString::fromLatin1(num) + QStringLiteral("   ") + party + QStringLiteral(" | ") +
               subtitle + QStringLiteral(" | ") + money(total);
    }

    // summary() as it should read: red says the credit is shown in red.
    QString expectedSummary(int count, const char *total, const char *credit, bool red) const
    {
        return word(u"{n} bon(s)", u"عدد الوصولات: {n}", count) + QStringLiteral(" / ") +
               money(total) + QStringLiteral(" / ") + money(credit) +
               (red ? QStringLiteral(" (danger)") : QStringLiteral(" ()"));
    }

    // What the search keeps (the rows' numbers, in order) and the summary line then.
    struct SearchCase
    {
        const char *name;
        QString typed;
        QStringList numbers;
        QString summary;
    };
    static void expectSearches(const std::vector<SearchCase> &cases)
    {
        for (const SearchCase &c : cases) {
            SCOPED_TRACE(c.name);
            search(c.typed);
            EXPECT_EQ(shownNumbers(), c.numbers);
            EXPECT_EQ(historyScreen()->list()->itemCount(), c.numbers.size());
            EXPECT_EQ(summary().toStdString(), c.summary.toStdString());
        }
    }

    // An amount as plain text shows it: "1 234,50 DA".
    static QString money(const char *digits)
    {
        return QString::fromUtf8(digits) + QStringLiteral(" DA");
    }

    // The French or the Arabic words, "{n}" replaced by n.
    QString word(QStringView french, QStringView arabicText, int n = 0) const
    {
        return (arabic() ? arabicText : french)
            .toString()
            .replace(QStringLiteral("{n}"), QString::number(n));
    }

    // "count / total / credit (tone)" of the summary line, as plain text.
    static QString summary()
    {
        const vouchers::VoucherSummaryLine *line = historyScreen()->summaryLine();
        return plain(line->countLabel()->text()) + QStringLiteral(" / ") +
               plain(line->totalLabel()->text()) + QStringLiteral(" / ") +
               plain(line->creditLabel()->text()) + QStringLiteral(" (") +
               line->creditLabel()->property("tone").toString() + QLatin1Char(')');
    }

    // Types text into the history's search as one insertion (key events carry Latin letters only).
    static void search(const QString &text)
    {
        QLineEdit *field = historyScreen()->searchField();
        field->clear();
        field->insert(text);
    }

    static void choose(core::Periode period)
    {
        QTest::mouseClick(historyScreen()->periodChips()->chip(period), Qt::LeftButton);
        settleWindow();
    }

    // "name=value(tone)" of each pair of the detail's header card, in order, joined by "|".
    static QString pairs()
    {
        QStringList shown;
        for (QLabel *value : detailScreen()->header()->findChildren<QLabel *>()) {
            if (value->property("look") != QStringLiteral("pairValue")) {
                continue;
            }
            const QString tone = value->property("tone").toString();
            shown << value->objectName() + QLatin1Char('=') + plain(value->text()) +
                         (tone.isEmpty() ? QString() : QLatin1Char('(') + tone + QLatin1Char(')'));
        }
        return shown.join(QLatin1Char('|'));
    }

    // The texts of the detail's lines card in reading order, joined by "|".
    static QString linesText()
    {
        QStringList texts;
        for (QLabel *label : detailScreen()->lines()->findChildren<QLabel *>()) {
            texts << plain(label->text());
        }
        return texts.join(QLatin1Char('|'));
    }

    // The text of a label of the current page, without its direction mark.
    static QString labelText(const char *objectName)
    {
        auto *label =
            core::navigator().currentPage()->findChild<QLabel *>(QString::fromLatin1(objectName));
        return label ? core::withoutDirectionMark(label->text()) : QStringLiteral("<none>");
    }

    // Presses the detail's delete button, the confirmation answering answer.
    static void deleteShownVoucher(bool answer)
    {
        core::confirmationSeam().setNext(answer);
        QTest::mouseClick(detailScreen()->header()->deleteButton(), Qt::LeftButton);
        settleWindow();
    }

    // The printed ticket's text, plain.
    QString printedTicket() const { return plain(pdfText(m_printer.m_file).simplified()); }

    QString scalar(const QString &sql) { return db().queryScalar(sql).value_or(QString()); }

    // Bought minus sold.
    double stockOf(qint64 product)
    {
        return scalar(QStringLiteral("SELECT COALESCE((SELECT SUM(quantite) FROM achats_details "
                                     "WHERE id_produit = %1), 0) - COALESCE((SELECT SUM(quantite) "
                                     "FROM ventes_details WHERE id_produit = %1), 0)")
                          .arg(product))
            .toDouble();
    }

    ShotsFolder m_shots;
    std::unique_ptr<core::AppRoot> m_root;
    PdfPrintService m_printer{QString(), 300};
    QStringList m_printFailures;
};

} // namespace testsupport

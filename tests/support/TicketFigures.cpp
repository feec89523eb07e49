/*
 * Checks that a printed ticket's figures survive the layout in one piece. Demanding sample lines
 * feed a ticket model, the model's figures are written out as text, and that text is then looked
 * for in the phrases read back from the PDF. A picture of the ticket can be kept for a person to
 * look at, without any effect on the check.
 */
#include "support/TicketFigures.h"

#include "support/PdfText.h"
#include "support/PrintReading.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace testsupport {

std::vector<core::TicketLine> realShopTicketLines()
{
    // 255 characters: the longest name a product may have.
    QString longest = QStringLiteral("مكيف هواء جداري Condor Inverter 18000 BTU بارد وساخن، "
                                     "مع جهاز تحكم عن بعد ودعامة تثبيت وأنبوب نحاسي بطول ثلاثة "
                                     "أمتار، ضمان ثلاث سنوات لدى الوكيل المعتمد في الجزائر");
    // Each turn adds five characters, so the text may overshoot, say from 252 to 257, and is then
    // cut to exactly 255.
    while (longest.size() < 255) {
        longest += QStringLiteral(" ضمان");
    }
    longest.truncate(255);
    // Fractions appear both in a price (2291.75) and in a quantity (1250.5), so decimals are tried
    // in each column.
    return {
        {QStringLiteral("Réfrigérateur combiné Condor CRF-T42 No Frost 420 litres, inox brossé, "
                        "classe A+"),
         7, 1290000},
        {QStringLiteral("ثلاجة Condor CRF-T42 سعة 420 لتر"), 2, 1185000},
        {QStringLiteral("زيت المائدة Elio قارورة 5 لتر"), 200, 2291.75},
        {longest, 1, 96500},
        {QStringLiteral("Sucre"), 1250.5, 135},
    };
}

QStringList ticketFigures(const core::TicketModel &model)
{
    QStringList figures;
    for (const core::TicketLine &line : model.lines) {
        figures << core::formatTicketQuantity(line.quantity)
                << core::formatTicketMoney(line.unitPrice)
                << core::formatTicketMoney(core::lineAmount(line));
    }
    figures << core::formatTicketMoney(core::ticketTotal(model));
    for (const core::TicketPairs &pairs : {model.totalRows, model.infoRows}) {
        for (const auto &[label, value] : pairs) {
            // These rows mix figures with words, and a single letter is enough to leave a value
            // out: "1 500,00" is kept, "1 500,00 DA" is not.
            if (std::none_of(value.begin(), value.end(), [](QChar c) { return c.isLetter(); })) {
                figures << value;
            }
        }
    }
    return figures;
}

QStringList figuresNotWhole(const QByteArray &pdf, const QStringList &figures)
{
    const PdfText text = readPdfText(pdf);
    QStringList missing;
    for (QString figure : figures) {
        // The search uses plain blanks, so no-break spaces are replaced first, in a copy that
        // leaves the caller's list as it was.
        figure.replace(QChar(0x00A0), QLatin1Char(' '));
        // The figure may share its run with the words beside it, never be cut inside it.
        const bool found = std::any_of(
            text.phrases.begin(), text.phrases.end(), [&figure, &text](const PdfPhrase &phrase) {
                const QSizeF page = text.pageSizes.at(std::size_t(phrase.page));
                // Blanks at both ends let a figure match at the start or end of a phrase, yet not
                // inside a longer number: " 150,00 " does not contain " 50,00 ".
                const QString padded = QLatin1Char(' ') + phrase.text + QLatin1Char(' ');
                return padded.contains(QLatin1Char(' ') + figure + QLatin1Char(' ')) &&
                       phrase.box.left() >= 0 && phrase.box.right() <= page.width();
            });
        if (!found) {
            // The phrases of all pages go into the message, so a figure that was split shows up as
            // its separate pieces.
            QStringList pieces;
            for (const PdfPhrase &phrase : text.phrases) {
                pieces << phrase.text;
            }
            missing << figure + QStringLiteral(" not whole in: ") +
                           pieces.join(QStringLiteral(" | "));
        }
    }
    return missing;
}

void keepTicketPicture(const QByteArray &pdf, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELMORAN_SHOTS_DIR");
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return;
    }
    const QString base = QDir(folder).filePath(name);
    QFile file(base + QStringLiteral(".pdf"));
    if (file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size()) {
        // Closing writes out what is still buffered, so that the renderer, which opens the file by
        // name, finds it complete; after a short write nothing is rendered.
        file.close();
        renderPdfPage(file.fileName(), 150, base);
    }
}

} // namespace testsupport

#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace testsupport {

// A run of text on a page, its box in points from the page's top-left corner.
struct PdfPhrase
{
    int page = 0;
    QRectF box;
    QString text;
};

// What poppler reads back from a PDF: its title, its pages and its words, the words of one line
// joined into phrases where they stand a blank apart (table cells stay apart).
struct PdfText
{
    QString title;
    std::vector<QSizeF> pageSizes;
    std::vector<PdfPhrase> words;
    std::vector<PdfPhrase> phrases;

    // The first phrase whose text is exactly this one (U+00A0 reads as a blank).
    std::optional<PdfPhrase> find(const QString &text) const;
};

// Runs pdftotext -bbox on the document; fails the running test when poppler cannot read it.
PdfText readPdfText(const QByteArray &pdf);

} // namespace testsupport

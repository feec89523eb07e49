/*
 * Turns the bytes of a PDF into text that a test can search, by saving them to a temporary file,
 * running pdftotext on it and picking page and word elements out of its output. readPdfText
 * collects the words, then phrasesOf works on a copy of them, so the result keeps both the single
 * words and the joined phrases that find looks through. A file that cannot be written or read
 * fails the running test and gives an empty result, without stopping the caller.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace testsupport {
namespace {

QString unescaped(const QString &html)
{
    QString text = html;
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // This replacement has to come last: done first, "&amp;lt;" would become "&lt;" and then "<",
    // though it stands for the characters "&lt;".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// Words of one line closer than a fifth of their height belong to one phrase: a blank is about
// an eighth of the line's height, the padding between two table cells at least a quarter.
std::vector<PdfPhrase> phrasesOf(std::vector<PdfPhrase> words)
{
    std::sort(words.begin(), words.end(), [](const PdfPhrase &a, const PdfPhrase &b) {
        if (a.page != b.page) {
            return a.page < b.page;
        }
        if (std::abs(a.box.top() - b.box.top()) > 0.5) {
            return a.box.top() < b.box.top();
        }
        return a.box.left() < b.box.left();
    });
    std::vector<PdfPhrase> phrases;
    for (const PdfPhrase &word : words) {
        if (!phrases.empty()) {
            PdfPhrase &last = phrases.back();
            const bool sameLine =
                last.page == word.page && std::abs(last.box.top() - word.box.top()) <= 0.5;
            const double gap = word.box.left() - last.box.right();
            // With a word 12 points high the limit is 2.4: a gap of 1.5 joins, a gap of 3 starts a
            // new phrase. The -0.5 lets boxes overlap slightly.
            if (sameLine && gap >= -0.5 && gap < 0.2 * word.box.height()) {
                last.text += QLatin1Char(' ') + word.text;
                // The box grows with the phrase, so the next gap is measured from the last word
                // joined.
                last.box = last.box.united(word.box);
                continue;
            }
        }
        phrases.push_back(word);
    }
    return phrases;
}

} // namespace

std::optional<PdfPhrase> PdfText::find(const QString &text) const
{
    QString wanted = text;
    // phrasesOf joins words with plain blanks, so the wanted text must use them too.
    wanted.replace(QChar(0x00A0), QLatin1Char(' '));
    for (const PdfPhrase &phrase : phrases) {
        if (phrase.text == wanted) {
            return phrase;
        }
    }
    return std::nullopt;
}

PdfText readPdfText(const QByteArray &pdf)
{
    PdfText result;
    QTemporaryFile file;
    // The flush matters because pdftotext opens the file by name and would miss bytes still in the
    // buffer.
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) {
        ADD_FAILURE() << "cannot write the PDF to a temporary file";
        return result;
    }
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), file.fileName(), QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << process.readAllStandardError().toStdString();
        return result;
    }
    const QString html = QString::fromUtf8(process.readAllStandardOutput());

    static const QRegularExpression title(QStringLiteral("<title>(.*)</title>"));
    result.title = unescaped(title.match(html).captured(1));

    // One pattern matches both elements, so the matches keep the document's order and a page comes
    // before its words. Groups 1 and 2 belong to a page, 3 to 7 to a word.
    static const QRegularExpression element(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|"
                       "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">(.*)</word>"));
    for (const QRegularExpressionMatch &match : element.globalMatch(html)) {
        if (match.capturedLength(1) > 0) {
            result.pageSizes.emplace_back(match.captured(1).toDouble(),
                                          match.captured(2).toDouble());
            continue;
        }
        const double left = match.captured(3).toDouble();
        const double top = match.captured(4).toDouble();
        // The page is the last one met, counted from 0: after two page elements a word gets page
        // 1.
        result.words.push_back(
            PdfPhrase{int(result.pageSizes.size()) - 1,
                      QRectF(QPointF(left, top),
                             QPointF(match.captured(5).toDouble(), match.captured(6).toDouble())),
                      unescaped(match.captured(7))});
    }
    result.phrases = phrasesOf(result.words);
    return result;
}

} // namespace testsupport

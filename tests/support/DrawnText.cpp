#include "support/DrawnText.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextItem>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace testsupport {
namespace {

// A paint engine that keeps the texts and pictures it is asked to draw and draws nothing else. It
// claims every feature, so that the painter hands it texts as texts (never turned into paths).
class TextRecordingEngine final : public QPaintEngine
{
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    // Shapes and lines are left out (every other shape comes down to these two).
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF &rect, const QPixmap &, const QRectF &) override
    {
        drawing.pictures.append(painter()->transform().mapRect(rect));
    }
    void drawTextItem(const QPointF &point, const QTextItem &item) override
    {
        const QRectF box(point.x(), point.y() - item.ascent(), item.width(),
                         item.ascent() + item.descent());
        const QRectF clip = painter()->hasClipping()
                                ? painter()->transform().mapRect(painter()->clipBoundingRect())
                                : QRectF();
        drawing.texts.append({item.text(), item.font(), painter()->transform().mapRect(box), clip});
    }
    Type type() const override { return QPaintEngine::User; }

    Drawing drawing;
};

class TextRecordingDevice final : public QPaintDevice
{
public:
    explicit TextRecordingDevice(const QSize &size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    Drawing drawing() const { return m_engine.drawing; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable TextRecordingEngine m_engine;
};

} // namespace

Drawing drawingOf(QWidget &widget)
{
    TextRecordingDevice device(widget.size());
    {
        // Texts laid out in the widget's direction, as the window paints them: a painter made for
        // a widget takes its direction, a painter handed to render() keeps its own.
        QPainter painter(&device);
        painter.setLayoutDirection(widget.layoutDirection());
        widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return device.drawing();
}

QList<DrawnText> drawnTexts(QWidget &widget)
{
    return drawingOf(widget).texts;
}

namespace {

QString bare(QString text)
{
    static const QString marks = QStringLiteral("\u200e\u200f\u2060\u2066\u2067\u2068\u2069");
    text.removeIf([](QChar c) { return marks.contains(c); });
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
}

} // namespace

bool drawsWhole(const QList<DrawnText> &runs, const QString &text, const QRectF &area)
{
    // A line is drawn as several runs (each change of script or direction starts one): the runs of
    // one drawn line are read side by side, in the order they are drawn.
    const QString wanted = bare(text).trimmed();
    qsizetype first = 0;
    while (first < runs.size()) {
        qsizetype last = first + 1;
        while (last < runs.size() && std::abs(runs[last].rect.top() - runs[first].rect.top()) < 1 &&
               runs[last].clip == runs[first].clip) {
            ++last;
        }
        QString line;
        QList<qsizetype> ends;
        for (qsizetype r = first; r < last; ++r) {
            line += bare(runs[r].text);
            ends << line.size();
        }
        for (qsizetype at = line.indexOf(wanted); at >= 0; at = line.indexOf(wanted, at + 1)) {
            bool inside = true;
            for (qsizetype r = first, start = 0; r < last; start = ends[r - first], ++r) {
                if (ends[r - first] <= at || start >= at + wanted.size()) {
                    continue; // no letter of the text in this run
                }
                const DrawnText &run = runs[r];
                const QRectF room = run.clip.isEmpty() ? area : area.intersected(run.clip);
                inside = inside && run.rect.left() >= room.left() - 0.5 &&
                         run.rect.right() <= room.right() + 0.5 &&
                         run.rect.center().y() >= room.top() &&
                         run.rect.center().y() <= room.bottom();
            }
            if (inside) {
                return true;
            }
        }
        first = last;
    }
    return false;
}

QStringList figuresOf(const QString &line)
{
    static const QRegularExpression userText(QStringLiteral("\\x{2068}[^\\x{2069}]*\\x{2069}"));
    static const QRegularExpression figure(QStringLiteral(
        "\\x{2066}([^\\x{2069}]*\\d[^\\x{2069}]*)\\x{2069}|[-+]?\\d(?:[\\d.,:/ \\x{00A0}]*\\d)?"));
    QStringList figures;
    const QString shown = QString(line).replace(userText, QStringLiteral(" "));
    for (const QRegularExpressionMatch &match : figure.globalMatch(shown)) {
        figures << (match.hasCaptured(1) ? match.captured(1) : match.captured(0));
    }
    return figures;
}

QStringList firstWordsOf(const QString &line)
{
    static const QRegularExpression userText(QStringLiteral("\\x{2068}\\s*([^\\s\\x{2069}]+)"));
    QStringList words;
    for (const QRegularExpressionMatch &match : userText.globalMatch(line)) {
        words << match.captured(1);
    }
    return words;
}

} // namespace testsupport

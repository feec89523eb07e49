#include "support/DrawnText.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <QWidget>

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

} // namespace testsupport

#pragma once

#include <QLabel>
#include <QString>

namespace core {

// A label of one line that takes the room it is given rather than asking for the room of its whole
// text: a lead that always shows ("2. "), then a name cut with elidedIsolated to what is left, so
// that a name longer than its room shows its beginning then "…", in its own direction. It asks for
// its whole text's width and makes do with its lead, the name's first letters and the "…". The
// whole text is its tooltip and its name for a screen reader.
class ElidedLabel final : public QLabel
{
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setParts(const QString &lead, const QString &name);
    // The lead and the whole name, as a screen reader reads them.
    QString wholeText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void cut();

    QString m_lead;
    QString m_name;
};

} // namespace core

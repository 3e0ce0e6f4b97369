#pragma once

#include <QLabel>

// A one-line label that can be told to ask for less width than its text needs; it then ends the
// text with "…" instead of cutting it off. text() stays the whole text.
class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The most width the label asks for (its contents margins included); 0: no limit.
    void setWidthLimit(int width);
    int widthLimit() const { return m_widthLimit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize limited(QSize size) const;

    int m_widthLimit = 0;
};

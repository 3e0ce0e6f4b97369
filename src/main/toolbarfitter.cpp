#include "toolbarfitter.h"

#include "elidedlabel.h"

#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

namespace {

// Below this an elided name says too little to be worth its place.
constexpr int kLeastLabelWidth = 80;

QToolBar *barOf(QWidget *widget)
{
    while (widget && !qobject_cast<QToolBar *>(widget))
        widget = widget->parentWidget();
    return static_cast<QToolBar *>(widget);
}

} // namespace

void TToolBarFitter::fit()
{
    // Measured with everything at full width: a row that fits so keeps it.
    if (m_label)
        m_label->setWidthLimit(0);
    setShortened(false);
    bool tooWide = false;
    for (const QToolBar *bar : topBars())
        tooWide = tooWide || excess(bar) > 0;
    setShortened(tooWide);
    const QToolBar *nameBar = barOf(m_label);
    if (const int over = nameBar ? excess(nameBar) : 0; over > 0) {
        m_label->setWidthLimit(std::max(kLeastLabelWidth, m_label->sizeHint().width() - over));
        remeasureBars();
    }
}

void TToolBarFitter::remeasureBars()
{
    // An item the bar has moved into its overflow is hidden, and a hidden widget's new size does
    // not reach its bar by itself.
    for (QToolBar *bar : topBars())
        if (bar->layout())
            bar->layout()->invalidate();
}

QList<QToolBar *> TToolBarFitter::topBars() const
{
    QList<QToolBar *> bars;
    for (QToolBar *bar : m_window.findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
        if (!bar->isHidden() && m_window.toolBarArea(bar) == Qt::TopToolBarArea)
            bars << bar;
    return bars;
}

int TToolBarFitter::excess(const QToolBar *rowOf) const
{
    int width = 0;
    for (const QToolBar *bar : topBars())
        if (bar->y() == rowOf->y())
            width += bar->sizeHint().width();
    return width - m_window.width();
}

void TToolBarFitter::setShortened(bool on)
{
    m_shortened = on;
    for (QToolButton *button : std::as_const(m_buttons))
        if (button)
            button->setToolButtonStyle(on ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    remeasureBars();
}

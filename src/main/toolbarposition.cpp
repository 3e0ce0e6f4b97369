/*
 * Reports a tool bar's given position until setLaidOut, then the bar's live coordinates; once the
 * bar is destroyed the given values are reported again.
 */
#include "toolbarposition.h"

#include <QToolBar>

TToolBarPosition::TToolBarPosition(QToolBar *bar, int left, int top, QObject *parent)
    : QObject(parent), m_bar(bar), m_left(left), m_top(top)
{
}

int TToolBarPosition::left() const
{
    return m_laidOut && m_bar ? m_bar->x() : m_left;
}

int TToolBarPosition::top() const
{
    return m_laidOut && m_bar ? m_bar->y() : m_top;
}

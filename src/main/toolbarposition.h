#pragma once

#include <QObject>
#include <QPointer>
#include <QToolBar>

// The left and top of a tool bar in its main window, as the form storage keeps them. Before the
// window has been laid out it reports the values it was given (the design position, or the stored
// one once restored); afterwards the bar's real position.
class TToolBarPosition : public QObject {
    Q_OBJECT
    Q_PROPERTY(int left READ left WRITE setLeft)
    Q_PROPERTY(int top READ top WRITE setTop)

public:
    TToolBarPosition(QToolBar *bar, int left, int top, QObject *parent = nullptr);

    QToolBar *bar() const { return m_bar; }
    int left() const;
    int top() const;
    void setLeft(int left) { m_left = left; }
    void setTop(int top) { m_top = top; }
    // From now on the bar's own geometry is reported.
    void setLaidOut() { m_laidOut = true; }

private:
    QPointer<QToolBar> m_bar;
    int m_left;
    int m_top;
    bool m_laidOut = false;
};

#pragma once

#include <QList>
#include <QPointer>
#include <QToolButton>

class QMainWindow;
class TElidedLabel;
class QToolBar;

// Keeps every item of a main window's top tool bars on its bar: while a row of bars is wider than
// the window, the buttons given show only their images (their text stays as tool tip), and if the
// row is still too wide, the elidable label gives up width (it shortens its text). So no command or
// control falls into a bar's overflow at ordinary widths. Rows and the order of bars stay as they
// are, so the positions the form storage keeps are the user's, not the fitter's.
class TToolBarFitter {
public:
    explicit TToolBarFitter(QMainWindow &window) : m_window(window) {}

    // A button whose text may go; it must sit on one of the window's bars.
    void add(QToolButton *button) { m_buttons << button; }
    // A label on one of the bars that may give up width.
    void setElidable(TElidedLabel *label) { m_label = label; }
    // Call after the window's size, its bars' arrangement or the label's text changed.
    void fit();
    bool shortened() const { return m_shortened; }

private:
    void setShortened(bool on);
    void remeasureBars();
    // The width the bars of a row ask for beyond the window's width (negative while they fit).
    int excess(const QToolBar *rowOf) const;
    QList<QToolBar *> topBars() const;

    QMainWindow &m_window;
    QList<QPointer<QToolButton>> m_buttons;
    QPointer<TElidedLabel> m_label;
    bool m_shortened = false;
};

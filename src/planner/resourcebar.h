#pragma once

#include <QWidget>

class Dataset;
class QLabel;
class QToolButton;
class TCurrentResource;

// "Resource:" with the current resource's name and a spinner beside it whose arrows move to the
// previous (up) and the next (down) resource. The panels that follow the current resource show it.
class TResourceBar : public QWidget {
    Q_OBJECT

public:
    explicit TResourceBar(Dataset &resources, QWidget *parent = nullptr);

    TCurrentResource *currentResource() const { return m_current; }
    QLabel *description() const { return m_description; }
    QToolButton *upArrow() const { return m_up; }
    QToolButton *downArrow() const { return m_down; }

    // Moves the resources one row back or forward; at either end nothing moves.
    static void previousResource(Dataset &resources);
    static void nextResource(Dataset &resources);

signals:
    void topClicked();
    void bottomClicked();

private:
    TCurrentResource *m_current;
    QLabel *m_description;
    QToolButton *m_up;
    QToolButton *m_down;
};

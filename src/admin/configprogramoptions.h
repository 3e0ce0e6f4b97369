#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TMainInterface;

// The configuration's "Program Options": the tray icon and the taskbar button, the client list's
// sort order, and the skin.
class TConfigProgramOptionsPage : public QWidget {
    Q_OBJECT
public:
    // The six client sort orders, in the order of their index (`ClientSortField`).
    static QStringList sortNames();

    explicit TConfigProgramOptionsPage(TMainInterface &main, QWidget *parent = nullptr);

    // Reads the states again: the taskbar option, the tray icon, the sort order, the skin's name.
    void pageShown();

    QCheckBox *showInTray() const { return m_tray; }
    QCheckBox *hideTaskbar() const { return m_hideTask; }
    QComboBox *sortField() const { return m_sort; }
    QLineEdit *currentSkin() const { return m_skin; }
    QPushButton *selectSkin() const { return m_selectSkin; }
    QPushButton *defaultSkin() const { return m_defaultSkin; }

private:
    void trayClicked(bool on);
    void hideTaskbarClicked(bool on);
    void sortChosen(int index);
    void showSkinName();

    TMainInterface &m_main;
    QCheckBox *m_tray;
    QCheckBox *m_hideTask;
    QComboBox *m_sort;
    QLineEdit *m_skin;
    QPushButton *m_selectSkin;
    QPushButton *m_defaultSkin;
};

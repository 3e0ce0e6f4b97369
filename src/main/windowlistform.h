#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;
class TDockPanel;
class TDockSite;

// "Window List": every panel by name with its docking state; OK shows the chosen panel.
class TfrmWindowList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWindowList(TDockSite &site, QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_list; }
    QPushButton *okButton() const { return m_ok; }
    TDockPanel *selectedPanel() const;

    // Shows the dialog; after OK with a selection the selected panel is shown.
    static void execute(TDockSite &site, QWidget *parent);

    void accept() override;

private:
    void updateButtons();

    TDockSite &m_site;
    QTreeWidget *m_list;
    QPushButton *m_ok;
};

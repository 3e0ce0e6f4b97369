#pragma once

#include "layoutman.h"

#include <QWidget>

class QListWidget;
class QPushButton;

// The "Layouts" page of the docking customization dialog: the saved layouts by name with buttons
// to save the workspace into one, delete, apply (load), add and rename layouts.
class TfrmLayouts : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLayouts(TLayoutManager &manager, QWidget *parent = nullptr);
    ~TfrmLayouts() override;

    QListWidget *list() const { return m_list; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *renameButton() const { return m_rename; }

    // The layout index of the selected name; -1 when nothing is selected.
    int selectedLayout() const;
    void selectLayout(int index);

    static QString newLayoutPrompt() { return QStringLiteral("New layout name: "); }

private:
    void refill();
    void selectCurrent();
    void updateButtons();

    void saveClick();
    void deleteClick();
    void applyClick();
    void newClick();
    void renameClick();
    // Saves the workspace into an existing layout: without asking when it is the current one,
    // otherwise after the overwrite question, and then it becomes current.
    void saveInto(int index);

    TLayoutManager &m_manager;
    TLayoutManagerLink m_link;
    QListWidget *m_list;
    QPushButton *m_save;
    QPushButton *m_delete;
    QPushButton *m_apply;
    QPushButton *m_new;
    QPushButton *m_rename;
};

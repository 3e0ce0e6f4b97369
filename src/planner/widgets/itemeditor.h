#pragma once

#include "planneritem.h"

#include <QDialog>
#include <QObject>
#include <QString>

class TDBPlanner;

// The dialog of an item editor. An edit loads the item, brings the dependent controls and the
// warning up to date, shows the dialog modally and, on OK, validates and stores it into the item.
class TBasePlannerItemEditForm : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

    virtual void loadFromItem(const TPlannerItem &item) = 0;
    virtual void storeToItem(TPlannerItem &item) = 0;
    virtual bool validate() { return true; }
    virtual void updateCaption(const QString &caption) { setWindowTitle(caption); }
    virtual void updateControls() {}
    virtual void updateWarning() {}

    bool isNewItem() const { return m_newItem; }
    void setNewItem(bool on) { m_newItem = on; }

    // True when the item was stored (OK).
    bool editItem(TPlannerItem &item);
    virtual int execute() { return exec(); }

private:
    bool m_newItem = false;
};

// An item editor of a planner grid: creates its dialog for one edit, titled Caption, centred on
// the screen or at FormLeft/FormTop, lets it edit the item, has the grid store the item on OK,
// and frees the dialog.
class TCustomItemEditor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    int formLeft() const { return m_formLeft; }
    int formTop() const { return m_formTop; }
    void setFormPosition(int left, int top)
    {
        m_formLeft = left;
        m_formTop = top;
    }
    bool centerOnScreen() const { return m_center; }
    void setCenterOnScreen(bool on) { m_center = on; }

    // Edits the grid's item at `index`; true when it was stored.
    bool edit(TDBPlanner &grid, int index);

signals:
    // The dialog of an edit is about to be shown (tests drive it from here).
    void editorCreated(TBasePlannerItemEditForm *form);

protected:
    virtual TBasePlannerItemEditForm *createEditor(QWidget *parent) = 0;

private:
    QString m_caption;
    int m_formLeft = 0;
    int m_formTop = 0;
    bool m_center = true;
};

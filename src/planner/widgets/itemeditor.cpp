/*
 * Runs one edit of a planner item. The form is loaded, shown modally and, when accepted and valid,
 * stored. The editor creates and places the form, lets it edit a copy of the grid's item, and has
 * the grid store that copy.
 */
#include "itemeditor.h"

#include "dbplanner.h"

#include <QGuiApplication>
#include <QScreen>
#include <memory>

bool TBasePlannerItemEditForm::editItem(TPlannerItem &item)
{
    loadFromItem(item);
    updateControls();
    updateWarning();
    // Validation runs only after the dialog closes with OK; a failed check returns false and
    // leaves the item unstored.
    if (execute() != QDialog::Accepted || !validate())
        return false;
    storeToItem(item);
    return true;
}

bool TCustomItemEditor::edit(TDBPlanner &grid, int index)
{
    if (index < 0 || index >= grid.items().size())
        return false;
    std::unique_ptr<TBasePlannerItemEditForm> form(createEditor(grid.window()));
    form->updateCaption(m_caption);
    form->adjustSize();
    if (m_center) {
        if (const QScreen *screen = grid.screen())
            form->move(screen->availableGeometry().center() - form->rect().center());
    } else {
        form->move(m_formLeft, m_formTop);
    }
    emit editorCreated(form.get());
    // Only the copy is edited, so a cancelled or invalid edit leaves the grid's item unchanged.
    TPlannerItem item = grid.items().at(index);
    if (!form->editItem(item))
        return false;
    return grid.updateItem(item);
}

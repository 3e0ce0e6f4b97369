/*
 * Shows one entries dataset as a read-only table with multi-row selection. The grid carries its
 * own commands: mark billed, mark unbilled, select all, select none and delete selected. Each
 * command is an action on the grid with a widget-only shortcut, appears in the context menu and
 * runs through runUserOperation. The key handling makes these shortcuts win while the grid has
 * focus. The commands act on bookmarks of the selected rows and move the dataset's current row to
 * each one in turn.
 */
#include "invoicegrid.h"

#include "core/errors.h"
#include "core/interaction.h"
#include "data/datalinker.h"
#include "data/datasetmodel.h"
#include "data/ui/datasetgridlink.h"
#include "db/fberror.h"
#include "main/useroperation.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>

TInvoiceEntryGrid::TInvoiceEntryGrid(TDataAcc &data, Dataset &entries, const QStringList &columns,
                                     const QString &spareColumn, Texts texts, QWidget *parent)
    : QTableView(parent), m_data(data), m_entries(&entries), m_model(new DatasetModel(&entries, this)),
      m_texts(std::move(texts))
{
    m_model->setColumns(columns);
    // The link is parented to the grid, which therefore owns it.
    new DatasetGridLink(this, m_model, this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Widths are measured once, not at every docket change: sizing the columns to their contents
    // anew costs more than reading the docket's rows.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // All columns are user-sized except the spare column, which stretches to take the leftover
    // width.
    horizontalHeader()->setSectionResizeMode(m_model->sectionOf(spareColumn), QHeaderView::Stretch);
    // Every model reset asks for sizing, but sizeColumnsOnce acts only the first time it can.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TInvoiceEntryGrid::sizeColumnsOnce);

    MarkBilled = command(QStringLiteral("MarkBilled"), QStringLiteral("Mark Billed"),
                         QKeySequence(Qt::CTRL | Qt::Key_B), [this] { markBilled(true); });
    MarkUnbilled = command(QStringLiteral("MarkUnbilled"), QStringLiteral("Mark Unbilled"),
                           QKeySequence(Qt::CTRL | Qt::Key_U), [this] { markBilled(false); });
    SelectAll = command(QStringLiteral("SelectAll"), QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A),
                        [this] { selectAllRows(); });
    SelectNone = command(QStringLiteral("SelectNone"), QStringLiteral("Select None"),
                         QKeySequence(Qt::CTRL | Qt::Key_D), [this] { selectNone(); });
    DeleteSelected = command(QStringLiteral("DeleteSelected"), QStringLiteral("Delete Selected"),
                             QKeySequence(Qt::Key_Delete), [this] { deleteSelected(); });
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

QAction *TInvoiceEntryGrid::command(const QString &name, const QString &caption, const QKeySequence &keys,
                                    std::function<void()> operation)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(keys);
    // WidgetShortcut keeps each key local to this grid, so two grids on one panel don't compete
    // for Ctrl+B and the other keys.
    action->setShortcutContext(Qt::WidgetShortcut);
    // The operation is captured by value, so the action holds its own copy for as long as it
    // exists.
    connect(action, &QAction::triggered, this, [operation] { runUserOperation(operation); });
    addAction(action);
    return action;
}

void TInvoiceEntryGrid::sizeColumnsOnce()
{
    // Sizing waits until the grid is visible and has rows. Once m_sized is set, neither the reset
    // path nor the show path resizes again.
    if (m_sized || !isVisible() || m_model->rowCount() == 0)
        return;
    m_sized = true;
    resizeColumnsToContents();
}

void TInvoiceEntryGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    sizeColumnsOnce();
}

QAction *TInvoiceEntryGrid::commandFor(const QKeyEvent &key) const
{
    // Compares the pressed key combination with the shortcut of each of the grid's actions and
    // returns the first match, or nullptr if none matches.
    const QKeySequence pressed(key.keyCombination());
    for (QAction *a : actions())
        if (a->shortcut() == pressed)
            return a;
    return nullptr;
}

bool TInvoiceEntryGrid::event(QEvent *event)
{
    // The grid's keys win over the main window's short-cuts of the same keys (Ctrl+A selects text
    // elsewhere).
    if (event->type() == QEvent::ShortcutOverride && commandFor(*static_cast<QKeyEvent *>(event))) {
        // Accepting ShortcutOverride makes Qt deliver the key to keyPressEvent instead of firing
        // another shortcut bound to the same keys.
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void TInvoiceEntryGrid::keyPressEvent(QKeyEvent *event)
{
    if (QAction *a = commandFor(*event)) {
        // The matching action is triggered directly, which runs its operation through
        // runUserOperation.
        a->trigger();
        return;
    }
    QTableView::keyPressEvent(event);
}

QList<Dataset::Bookmark> TInvoiceEntryGrid::selectedBookmarks() const
{
    // The selection is turned into bookmarks once, before the loops below start moving the
    // dataset's current row.
    return m_model->bookmarks(selectionModel()->selectedRows());
}

namespace {

// Passes the failure on with a sentence saying how far the rows got before it.
[[noreturn]] void rethrowWithProgress(const QString &progress)
{
    // This works only inside a catch handler, where the bare throw re-raises the exception in
    // flight. Exception types not listed here pass through unchanged.
    try {
        throw;
    } catch (db::Error &e) {
        // The db::Error is caught by reference and its text is extended in place, so the same
        // error object propagates.
        e.setText(e.text() + QStringLiteral("\n\n") + progress);
        throw;
    } catch (const AppError &e) {
        // An AppError is replaced by a new one that carries the extended message.
        throw AppError(e.message() + QStringLiteral("\n\n") + progress);
    } catch (const SilentAbort &) {
        // The rule has given its reason already.
        Interaction::current().inform(progress, applicationTitle());
        throw;
    }
}

} // namespace

void TInvoiceEntryGrid::markBilled(bool billed)
{
    if (!m_entries)
        return;
    const QList<Dataset::Bookmark> rows = selectedBookmarks();
    // The BILLED column is set to the text "True" or "False".
    const QString value = billed ? QStringLiteral("True") : QStringLiteral("False");
    int changed = 0;
    try {
        for (const Dataset::Bookmark &row : rows) {
            // A row another user deleted meanwhile is passed over.
            if (!m_entries->gotoBookmark(row))
                continue;
            m_entries->edit();
            m_entries->setValue(QStringLiteral("BILLED"), value);
            m_entries->post();
            ++changed;
        }
    } catch (...) {
        // A row left in edit mode is cancelled before the error is reported. Any error from cancel
        // itself is swallowed, so the original error is the one that propagates.
        if (m_entries->isEditing()) {
            try {
                m_entries->cancel();
            } catch (...) {
            }
        }
        clearSelection();
        // Example: with five rows selected and a failure on the third, the message reads "2 of the
        // 5 selected time entries had been marked billed before this error; the others are
        // unchanged."
        rethrowWithProgress(QStringLiteral("%1 of the %2 selected %3 had been marked %4 before this error; the "
                                           "others are unchanged.")
                                .arg(changed)
                                .arg(rows.size())
                                .arg(m_texts.entries, billed ? QStringLiteral("billed") : QStringLiteral("unbilled")));
    }
    // The selection is cleared on success as well as on failure.
    clearSelection();
}

void TInvoiceEntryGrid::selectAllRows()
{
    // Every row of the docket, also those not read yet.
    while (m_model->canFetchBefore())
        if (m_model->fetchBefore() <= 0)
            break;
    // The earlier loop stops once fetchBefore brings no rows, even if canFetchBefore still answers
    // true. This loop then reads the remaining rows after the loaded ones.
    while (m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
    selectAll();
}

void TInvoiceEntryGrid::selectNone()
{
    clearSelection();
}

void TInvoiceEntryGrid::deleteSelected()
{
    if (!m_entries)
        return;
    const QList<Dataset::Bookmark> rows = selectedBookmarks();
    // With nothing selected, the question is never asked.
    if (rows.isEmpty())
        return;
    if (Interaction::current().message(QStringLiteral("Warning"), m_texts.deleteQuestion, Interaction::Icon::Warning,
                                       Interaction::Ok | Interaction::Cancel, Interaction::Ok) != Interaction::Ok)
        return;
    // The dataset's own delete confirmation is switched off for the loop, since the single
    // question above covers every row. The scope guard switches it back on however the method
    // exits, including through an exception.
    m_data.setConfirmDelete(*m_entries, false);
    const auto askAgain = qScopeGuard([this] {
        if (m_entries)
            m_data.setConfirmDelete(*m_entries, true);
    });
    // Rows that can no longer be reached by bookmark are skipped.
    for (const Dataset::Bookmark &row : rows)
        if (m_entries->gotoBookmark(row))
            m_entries->deleteRow();
}

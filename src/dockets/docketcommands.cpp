/*
 * Turns each docket, time and disbursement command into a dataset state change followed by a
 * dialog. The lambda passed to a dialog's execute puts the shared TDataAcc dataset into insert or
 * edit state, and the dialog then works on that row. Editing a time entry or disbursement falls
 * back to insert when its dataset has no rows. Closing flips the current docket's CLOSED text flag
 * and its closing date in one edit, which is either posted or, on any exception, cancelled.
 */
#include "docketcommands.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/interaction.h"
#include "data/datalinker.h"
#include "dockedit.h"
#include "main/useroperation.h"
#include "newdis.h"
#include "timeentry.h"

const QString TDocketCommands::CloseQuestion =
    QStringLiteral("Close docket? Docket is protected from changes while in a closed state.");
const QString TDocketCommands::ReopenQuestion = QStringLiteral("Re-open docket? Docket will be editable.");
const QString TDocketCommands::NoDocketToClose = QStringLiteral("No docket exists to close.");

TDocketCommands::TDocketCommands(TDataAcc &data, Tdockeditor &docketEditor, TNewTime &timeEntry, TNewDist &disbursement,
                                 QObject *parent)
    : QObject(parent), m_data(data), m_docketEditor(docketEditor), m_timeEntry(timeEntry), m_disbursement(disbursement)
{
}

void TDocketCommands::insertOrEdit(Dataset &dataset)
{
    // An empty dataset has no row to edit, so an edit request on it becomes an insert.
    if (dataset.isEmpty())
        dataset.insert();
    else
        dataset.edit();
}

void TDocketCommands::docketNew()
{
    m_docketEditor.execute([this] { m_data.WorkDocket.insert(); });
}

void TDocketCommands::docketEdit()
{
    m_docketEditor.execute([this] { m_data.WorkDocket.edit(); });
}

void TDocketCommands::docketClose()
{
    Dataset &docket = m_data.WorkDocket;
    if (!docket.isActive() || !docket.hasCurrentRow())
        throw AppError(NoDocketToClose);
    // CLOSED holds 'False' or 'True' as text; any other value, NULL included, counts as closed
    // here, so the command offers to re-open the docket.
    const bool open = docket.value(QStringLiteral("CLOSED")).toString() == QStringLiteral("False");
    if (!Interaction::current().confirmOkCancel(open ? CloseQuestion : ReopenQuestion, applicationTitle()))
        return;
    // Re-opening writes 'False' and clears DATECLOSED to NULL. If a setValue or the post throws,
    // the catch cancels the edit so the docket is not left in edit state, then rethrows to the
    // caller.
    docket.edit();
    try {
        docket.setValue(QStringLiteral("CLOSED"), open ? QStringLiteral("True") : QStringLiteral("False"));
        docket.setValue(QStringLiteral("DATECLOSED"), open ? QVariant(Clock::today()) : QVariant());
        docket.post();
    } catch (...) {
        docket.cancel();
        throw;
    }
}

void TDocketCommands::timeNew()
{
    m_timeEntry.execute([this] { m_data.WTimeEntry.insert(); });
}

void TDocketCommands::timeEdit()
{
    m_timeEntry.execute([this] { insertOrEdit(m_data.WTimeEntry); });
}

void TDocketCommands::disbursementNew()
{
    m_disbursement.execute([this] { m_data.DEntries.insert(); });
}

void TDocketCommands::disbursementEdit()
{
    m_disbursement.execute([this] { insertOrEdit(m_data.DEntries); });
}

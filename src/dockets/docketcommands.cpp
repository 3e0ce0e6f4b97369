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

void TDocketCommands::openOn(Dataset &dataset, TRowDialog &dialog)
{
    try {
        dialog.execute();
    } catch (...) {
        if (dataset.isEditing())
            dataset.cancel();
        throw;
    }
}

void TDocketCommands::insertOrEdit(Dataset &dataset)
{
    if (dataset.isEmpty())
        dataset.insert();
    else
        dataset.edit();
}

void TDocketCommands::docketNew()
{
    m_data.WorkDocket.insert();
    openOn(m_data.WorkDocket, m_docketEditor);
}

void TDocketCommands::docketEdit()
{
    m_data.WorkDocket.edit();
    openOn(m_data.WorkDocket, m_docketEditor);
}

void TDocketCommands::docketClose()
{
    Dataset &docket = m_data.WorkDocket;
    if (!docket.isActive() || !docket.hasCurrentRow())
        throw AppError(NoDocketToClose);
    const bool open = docket.value(QStringLiteral("CLOSED")).toString() == QStringLiteral("False");
    if (!Interaction::current().confirmOkCancel(open ? CloseQuestion : ReopenQuestion, applicationTitle()))
        return;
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
    m_data.WTimeEntry.insert();
    openOn(m_data.WTimeEntry, m_timeEntry);
}

void TDocketCommands::timeEdit()
{
    insertOrEdit(m_data.WTimeEntry);
    openOn(m_data.WTimeEntry, m_timeEntry);
}

void TDocketCommands::disbursementNew()
{
    m_data.DEntries.insert();
    openOn(m_data.DEntries, m_disbursement);
}

void TDocketCommands::disbursementEdit()
{
    insertOrEdit(m_data.DEntries);
    openOn(m_data.DEntries, m_disbursement);
}

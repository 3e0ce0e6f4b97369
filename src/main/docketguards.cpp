/*
 * Reads the client and docket datasets into a Selection once. Each command's guard then checks
 * that snapshot and throws to stop the command; a guard that returns normally lets it run.
 */
#include "docketguards.h"

#include "core/errors.h"
#include "core/interaction.h"
#include "data/dataset.h"
#include "useroperation.h"

namespace DocketGuards {

Selection read(Dataset &client, Dataset &docket)
{
    Selection s;
    s.clientListEmpty = !client.isActive() || client.isEmpty();
    const bool hasDocket = docket.isActive() && !docket.isEmpty() && docket.hasCurrentRow();
    // A NULL or blank INVOICEID counts as no docket, the same as having no current row.
    s.docketMissing = !hasDocket || docket.value(QStringLiteral("INVOICEID")).toString().isEmpty();
    // Only the exact text True marks a docket closed; no row, NULL or any other spelling reads as
    // open.
    s.docketClosed = hasDocket && docket.value(QStringLiteral("CLOSED")).toString() == QStringLiteral("True");
    return s;
}

namespace {

void refuseClosed(const Selection &s)
{
    if (!s.docketClosed)
        return;
    // The user has already seen the message here, so the SilentAbort that follows stops the
    // command without a second error text.
    Interaction::current().message(applicationTitle(), Closed, Interaction::Icon::Question, Interaction::Ok,
                                   Interaction::Ok);
    throw SilentAbort();
}

// The commands that change a docket's entries: a docket must be there, and open.
void refuseMissingOrClosed(const Selection &s, const QString &missingText)
{
    // Missing is tested first, so a docket with no INVOICEID is refused with missingText even when
    // CLOSED holds True.
    if (s.docketMissing)
        throw AppError(missingText);
    refuseClosed(s);
}

} // namespace

void docketNew(const Selection &s)
{
    if (s.clientListEmpty)
        throw AppError(NoClient);
}

void docketEdit(const Selection &s)
{
    refuseMissingOrClosed(s, NoDocketToEdit);
}

void timeNew(const Selection &s)
{
    refuseMissingOrClosed(s, NoDocketForNewTime);
}

void timeEdit(const Selection &s)
{
    refuseMissingOrClosed(s, NoDocketForEditTime);
}

void disbursementNew(const Selection &s)
{
    refuseMissingOrClosed(s, NoDocketForNewDisbursement);
}

void disbursementEdit(const Selection &s)
{
    refuseMissingOrClosed(s, NoDocketForEditDisbursement);
}

void entryDelete(const Selection &s)
{
    refuseClosed(s);
}

} // namespace DocketGuards

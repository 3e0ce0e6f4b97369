#include "docketguards.h"

#include "app/core/errors.h"
#include "app/core/interaction.h"
#include "data/dataset.h"
#include "useroperation.h"

namespace DocketGuards {

Selection read(Dataset &client, Dataset &docket)
{
    Selection s;
    s.clientListEmpty = !client.isActive() || client.isEmpty();
    const bool hasDocket = docket.isActive() && !docket.isEmpty() && docket.hasCurrentRow();
    s.docketMissing = !hasDocket || docket.value(QStringLiteral("INVOICEID")).toString().isEmpty();
    s.docketClosed = hasDocket && docket.value(QStringLiteral("CLOSED")).toString() == QStringLiteral("True");
    return s;
}

namespace {

void refuseClosed(const Selection &s)
{
    if (!s.docketClosed)
        return;
    Interaction::current().message(applicationTitle(), Closed, Interaction::Icon::Question, Interaction::Ok,
                                   Interaction::Ok);
    throw SilentAbort();
}

void refuseMissing(const Selection &s, const QString &text)
{
    if (s.docketMissing)
        throw AppError(text);
}

} // namespace

void docketNew(const Selection &s)
{
    if (s.clientListEmpty)
        throw AppError(NoClient);
}

void docketEdit(const Selection &s)
{
    refuseMissing(s, NoDocketToEdit);
    refuseClosed(s);
}

void timeNew(const Selection &s)
{
    refuseMissing(s, NoDocketForNewTime);
    refuseClosed(s);
}

void timeEdit(const Selection &s)
{
    refuseMissing(s, NoDocketForEditTime);
    refuseClosed(s);
}

void disbursementNew(const Selection &s)
{
    refuseMissing(s, NoDocketForNewDisbursement);
    refuseClosed(s);
}

void disbursementEdit(const Selection &s)
{
    refuseMissing(s, NoDocketForEditDisbursement);
    refuseClosed(s);
}

void entryDelete(const Selection &s)
{
    refuseClosed(s);
}

} // namespace DocketGuards

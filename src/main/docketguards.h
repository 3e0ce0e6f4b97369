#pragma once

#include <QString>

class Dataset;

// The preconditions the docket, time and disbursement commands test before they run, in their
// order, refusing with the program's fixed texts.
namespace DocketGuards {

// What the guards look at: the current selection as the datasets hold it.
struct Selection {
    bool clientListEmpty = true; // the current profile has no client
    bool docketMissing = true;   // no docket row, or a docket with an empty INVOICEID
    bool docketClosed = false;   // CLOSED holds 'True' (NULL counts as open)
};

Selection read(Dataset &client, Dataset &docket);

inline const QString NoClient = QStringLiteral("Please create a client to attach an invoice to.");
inline const QString NoDocketToEdit = QStringLiteral("No docket exists to edit.");
inline const QString NoDocketForNewTime = QStringLiteral("Create a docket before attempting to add a time entry");
inline const QString NoDocketForEditTime = QStringLiteral("Create a docket before attempting to edit a time entry");
inline const QString NoDocketForNewDisbursement =
    QStringLiteral("Create a docket before attempting to add a disbursement entry");
inline const QString NoDocketForEditDisbursement =
    QStringLiteral("Create a docket before attempting to edit a disbursement entry");
inline const QString Closed = QStringLiteral("Please note, docket Cannot be modified while in a closed state.");

// Each throws AppError with the refusal's text, or shows the closed-docket message (question icon,
// OK) and throws SilentAbort.
void docketNew(const Selection &s);
void docketEdit(const Selection &s);
void timeNew(const Selection &s);
void timeEdit(const Selection &s);
void disbursementNew(const Selection &s);
void disbursementEdit(const Selection &s);
// Time and disbursement delete: only the closed check.
void entryDelete(const Selection &s);

} // namespace DocketGuards

#pragma once

#include <QObject>

class Dataset;
class TDataAcc;
class TNewDist;
class TNewTime;
class Tdockeditor;

// What the docket, time entry and disbursement commands do once their guards have passed: put the
// shared dataset into insert or edit state and open the dialog bound to it, or close and re-open
// the current docket.
class TDocketCommands : public QObject {
    Q_OBJECT

public:
    TDocketCommands(TDataAcc &data, Tdockeditor &docketEditor, TNewTime &timeEntry, TNewDist &disbursement,
                    QObject *parent = nullptr);

    static const QString CloseQuestion;
    static const QString ReopenQuestion;
    static const QString NoDocketToClose;

    void docketNew();
    void docketEdit();
    // Closes an open docket on today's date, or re-opens a closed one, after the user's OK.
    void docketClose();
    void timeNew();
    // An edit of an empty list starts a new entry.
    void timeEdit();
    void disbursementNew();
    void disbursementEdit();

private:
    static void insertOrEdit(Dataset &dataset);

    TDataAcc &m_data;
    Tdockeditor &m_docketEditor;
    TNewTime &m_timeEntry;
    TNewDist &m_disbursement;
};

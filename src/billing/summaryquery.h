#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class TDataAcc;
namespace db {
class Statement;
class Transaction;
} // namespace db

// The financial summary of one docket: one row of the database's FINANCIAL_SUMMARY procedure. The
// summary panel, the invoice panel's totals and the client summary all show this one result, so
// re-running it for one of them updates the others.
class TSummaryQuery : public QObject {
    Q_OBJECT

public:
    // The procedure's inputs.
    struct Params {
        QVariant invoiceId; // the docket id
        QVariant discount;  // the docket's discount in percent (0 when empty)
        QVariant gstRate;   // the profile's tax rate in percent
        QVariant profNum;
        QVariant clientNo;
    };

    static const QString Sql;

    explicit TSummaryQuery(TDataAcc &data, QObject *parent = nullptr);
    ~TSummaryQuery() override;

    // Runs the procedure again for the current docket, client and profile. Does nothing while the
    // database is not connected; when the current client has no docket the result is emptied, so
    // that no other client's money stays on show. A failure keeps the previous result and throws.
    void RefreshSummary();
    // RefreshSummary as the views ask for it: once when the current dataset operation has finished
    // (every view asking during one user action gets the one result), at once outside of one. A
    // failure is shown to the user.
    void requestRefresh();
    // Runs the procedure for the given inputs (when connected), replacing the result on success.
    void run(const Params &params);
    // No result: every value empty.
    void clear();

    // The inputs for the current selection.
    Params currentParams() const;

    bool hasRow() const { return !m_row.isEmpty(); }
    QVariant value(const QString &column) const;
    // The value as plain text; empty without a result.
    QString text(const QString &column) const;
    // The value in the column's display format ("$,0.00" for the amounts).
    QString displayText(const QString &column) const;
    static QString displayFormat(const QString &column);

signals:
    // The result was replaced or emptied.
    void changed();

private:
    // The statement, prepared once on the datasets' browsing transaction.
    db::Statement &statement();

    TDataAcc &m_data;
    std::unique_ptr<db::Statement> m_statement;
    const db::Transaction *m_preparedOn = nullptr;
    QStringList m_columns;
    QVector<QVariant> m_row;
};

#pragma once

#include "data/dataset.h"
#include "data/datasetsession.h"
#include "db/fbclient.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>

// The data module: the main connection, its run-time statement transaction, the report connection
// and the shared datasets with their record rules. Every window binds to these datasets; their
// current rows are the program's current selection (profile, client, docket, entries, resource).
//
// The rules reach the views only through the signals below, each named by the role of the view
// that answers it. Signals of one user action are collected and sent once, when the action (with
// every master-detail move it caused) is complete.
class TDataAcc : public QObject {
    Q_OBJECT

public:
    explicit TDataAcc(QObject *parent = nullptr);
    ~TDataAcc() override;

    // The main connection; its errors pass through the program's translation of known codes.
    db::Attachment &DocketDB() { return m_docketDB; }
    // The report connection (read-committed), a copy of the main connection's settings.
    db::Attachment &TDataCompatible() { return m_compatible; }
    // Auto-commit snapshot transaction of the main connection for statements built at run time
    // (DDL, system-table reads).
    AutoCommitTransaction &DDLTransaction() { return m_ddl; }
    // Auto-commit snapshot transaction of the main connection for the program's own statements.
    AutoCommitTransaction &MainTransaction() { return m_main; }
    // Auto-commit read-committed transaction of the report connection.
    AutoCommitTransaction &CompatibleTransaction() { return m_compatibleTra; }

    // Opens every shared dataset after a connection is made; does nothing when not connected.
    // A row that was being typed when DisconnectAll ran is stored now (see keptRows).
    void ConnectQueries();
    // Closes every shared dataset and ends their browsing transaction. Run before DocketDB is
    // disconnected or replaced (a connection with open transactions cannot be detached).
    void CloseQueries();
    // Closes the datasets and drops both connections; failures of the server are ignored. A row
    // being inserted or edited is kept, with its masters' rows, for the next ConnectQueries: a
    // reconnect after a lost connection loses nothing typed.
    void DisconnectAll();
    // Connects the report connection with the main connection's database, user, password and role.
    void DataSetCompatibleConnect();
    // The roles the database defines for the program (not the server's own), in name order. A database error is shown
    // in an error box and the names read so far are returned.
    QStringList GetRoles();

    // Binds the report queries to the current docket, client and profile and opens them again:
    // Finalq1-Finalq3 to the docket (INVOICEID, AUTOCLIENTNO, PROF_NUM), Finalq4 to the client.
    void SetFinalQueryParams();

    // "Last, First" of the current client; empty without one.
    QString currentClientName() const;

    // Asked before a resource is deleted (the "Confirm Deletion" dialog in the product); false
    // keeps the resource. Without one, resources are never deleted.
    void setResourceDeletionConfirmer(std::function<bool()> confirm) { m_confirmResourceDeletion = std::move(confirm); }

    // The dataset's own question before a row is deleted (on by default). Deleting many chosen rows
    // asks once for all of them and switches the per-row question off meanwhile.
    void setConfirmDelete(Dataset &dataset, bool on);
    bool confirmsDelete(const Dataset &dataset) const;

    DataSession &session() { return m_session; }
    // Every shared dataset, in the order ConnectQueries opens them.
    QList<Dataset *> sharedDatasets();

private:
    db::Attachment m_docketDB;
    db::Attachment m_compatible;
    AutoCommitTransaction m_ddl{m_docketDB, db::Isolation::Snapshot};
    AutoCommitTransaction m_main{m_docketDB, db::Isolation::Snapshot};
    AutoCommitTransaction m_compatibleTra{m_compatible, db::Isolation::ReadCommitted};
    DataSession m_session{m_docketDB};
    std::function<bool()> m_confirmResourceDeletion;
    QSet<const Dataset *> m_quietDeletes;
    // A typed row kept by DisconnectAll: the dataset, the rows its masters stood on (outermost
    // first) and the row itself.
    struct KeptRow {
        Dataset *dataset;
        QList<QPair<Dataset *, Dataset::Bookmark>> masters;
        Dataset::PendingRow row;
    };
    QList<KeptRow> m_keptRows;
    QString m_keptRowsDatabase; // they are stored only into the database they were typed for
    void keepTypedRows();
    void storeKeptRows();

public:
    // ---- billing side (current profile -> client -> docket -> entries)
    Dataset OfficeInfo{m_session, QStringLiteral("OfficeInfo")};
    Dataset Client{m_session, QStringLiteral("Client")};
    Dataset WorkDocket{m_session, QStringLiteral("WorkDocket")};
    Dataset WTimeEntry{m_session, QStringLiteral("WTimeEntry")};
    Dataset DEntries{m_session, QStringLiteral("DEntries")};
    Dataset DocManage{m_session, QStringLiteral("DocManage")};
    // Lookup lists of the current profile.
    Dataset ClientType{m_session, QStringLiteral("ClientType")};
    Dataset DCategories{m_session, QStringLiteral("DCategories")};
    Dataset DForCats{m_session, QStringLiteral("DForCats")};
    Dataset WCategories{m_session, QStringLiteral("WCategories")};
    Dataset WorkType{m_session, QStringLiteral("WorkType")};
    Dataset Certification{m_session, QStringLiteral("Certification")};
    Dataset CertLookup{m_session, QStringLiteral("CertLookup")};
    // ---- planner side (current resource -> tasks, contacts)
    Dataset ResList{m_session, QStringLiteral("ResList")};
    Dataset EventsTable{m_session, QStringLiteral("EventsTable")};
    Dataset TasksTable{m_session, QStringLiteral("TasksTable")};
    Dataset ContactsTable{m_session, QStringLiteral("ContactsTable")};
    // ---- report and search queries
    Dataset Finalq1{m_session, QStringLiteral("Finalq1")};
    Dataset Finalq2{m_session, QStringLiteral("Finalq2")};
    Dataset Finalq3{m_session, QStringLiteral("Finalq3")};
    Dataset Finalq4{m_session, QStringLiteral("Finalq4")};
    Dataset SearchQuery{m_session, QStringLiteral("SearchQuery")};
    Dataset ConflictQuery{m_session, QStringLiteral("ConflictQuery")};

signals:
    // UpdateClientName: the main window's label, "Last, First" of the current client.
    void clientNameChanged(const QString &name);
    // The document manager's client label, the same text.
    void documentClientChanged(const QString &name);
    // The client panel re-reads its details.
    void clientPanelRefreshRequested();
    // RefreshSummary: the financial summary of the current docket is computed again.
    void summaryRefreshRequested();
    // RefreshLabel: the invoice panel refreshes its client label.
    void invoiceLabelRefreshRequested();
    // The contacts panel enters (true) or leaves (false) editing mode.
    void contactsEditingChanged(bool editing);
    // The planner rebuilds its resource list.
    void plannerResourcesRebuildRequested();
    // The planner reloads its month view (all items dropped and loaded again, none selected).
    void plannerMonthViewReloadRequested();
    // The document manager's "Post Progress" bar (0 to 100).
    void documentProgress(int value);

private:
    void defineBillingDatasets();
    void definePlannerDatasets();
    void defineReportQueries();
    void installBillingRules();
    void installPlannerRules();
    // Emits a refresh signal once, after the current dataset operation.
    void request(const QString &role, std::function<void()> emitter);
};

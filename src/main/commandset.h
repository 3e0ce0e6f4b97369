/*
 * Declares the set that holds every main-window command as a public pointer, with lookups by name
 * and category and per-category lists of dataset commands for binding to datasets.
 */
#pragma once

#include "command.h"
#include "datasetcommand.h"

#include <QList>
#include <QObject>

// A pointer is all bindFamily needs, so the full type is not included.
class TDatasetLink;

// Every command of the main window, by the names the rest of the program uses.
class TCommandSet : public QObject {
    Q_OBJECT
public:
    // Creates every command below as a child of the set; all the pointers are set before the
    // constructor returns.
    explicit TCommandSet(QObject *parent = nullptr);

    // Returns a copy of the list in creation order; the commands themselves stay owned by the set.
    QList<TCommand *> all() const { return m_all; }
    // Returns nullptr when no command has that name.
    TCommand *find(const QString &name) const;
    // Mixes program and dataset commands that share the category string.
    QList<TCommand *> inCategory(const QString &category) const;

    // Binds a dataset family ("AcClient_", "AcCategory", "office profile"...) to its dataset.
    void bindFamily(const QList<TDatasetCommand *> &family, TDatasetLink *dataset);

    // ---- program commands
    TCommand *AcExit;
    // Until setOperation is called on one of these, running it shows the not-available message.
    TCommand *AcClient_New;
    TCommand *AcClient_Edit;
    TCommand *AcClient_Delete;
    TCommand *AcClient_Summary;
    TCommand *AcClient_Reset;
    TCommand *AcEmailClient;
    TCommand *AcDocket_New;
    TCommand *AcDocket_Edit;
    TCommand *AcDocket_Close;
    TCommand *AcDocket_Delete;
    TCommand *AcTime_New;
    TCommand *AcTime_Edit;
    TCommand *AcTime_Delete;
    TCommand *AcDisbursement_New;
    TCommand *AcDisbursement_Edit;
    TCommand *AcDisbursement_Delete;
    TCommand *AcTimerShow;
    TCommand *AcShowRep;
    TCommand *AcResetFinalQueries;
    TCommand *AcTimeReport;
    TCommand *AcDReport;
    TCommand *AcViewREZ;
    TCommand *AcREZ_Report;
    TCommand *AcREZ_North;
    TCommand *AcConflictReport;
    TCommand *AcUserReport;
    TCommand *Ac_Tools_DocketView;
    TCommand *Ac_DocManager;
    TCommand *AcConfig;
    TCommand *AcAdmin;
    TCommand *AcSetupWizard;
    TCommand *AcTimeWizard;
    TCommand *AcDisbursementWizard;
    TCommand *AcDocketWizard;
    TCommand *AcProfileWizard;
    TCommand *AcInfoTool;
    TCommand *AcHelpContents;
    TCommand *AcAbout;

    // ---- dataset commands: Client
    TDatasetCommand *AcClient_First;
    // With AcClient_First these make nine client commands: no Insert, Edit, Post or Delete, since
    // new, edit and delete of clients are program commands.
    TDatasetCommand *AcClient_Prior;
    TDatasetCommand *AcClient_Next;
    TDatasetCommand *AcClient_Last;
    TDatasetCommand *AcClient_Refresh;
    TDatasetCommand *AcClient_Search;
    TDatasetCommand *AcClient_Order;
    TDatasetCommand *AcClient_Count;
    TDatasetCommand *AcClient_Cancel;
    // WorkDocket
    TDatasetCommand *AcDocket_First;
    // The docket, time and disbursement families each have ten commands: the client's nine plus
    // Post.
    TDatasetCommand *AcDocket_Prior;
    TDatasetCommand *AcDocket_Next;
    TDatasetCommand *AcDocket_Last;
    TDatasetCommand *AcDocket_Refresh;
    TDatasetCommand *AcDocket_Search;
    TDatasetCommand *AcDocket_Order;
    TDatasetCommand *AcDocket_Count;
    TDatasetCommand *AcDocket_Post;
    TDatasetCommand *AcDocket_Cancel;
    // WTimeEntry
    TDatasetCommand *AcTime_First;
    TDatasetCommand *AcTime_Prior;
    TDatasetCommand *AcTime_Next;
    TDatasetCommand *AcTime_Last;
    TDatasetCommand *AcTime_Refresh;
    TDatasetCommand *AcTime_Search;
    TDatasetCommand *AcTime_Order;
    TDatasetCommand *AcTime_Count;
    TDatasetCommand *AcTime_Post;
    TDatasetCommand *AcTime_Cancel;
    // DEntries
    TDatasetCommand *AcDisbursement_First;
    TDatasetCommand *DisbursementPrior;
    TDatasetCommand *AcDisbursement_Next;
    TDatasetCommand *AcDisbursement_Last;
    TDatasetCommand *AcDisbursement_Refresh;
    TDatasetCommand *AcDisbursement_Search;
    TDatasetCommand *AcDisbursement_Order;
    TDatasetCommand *AcDisbursement_Count;
    TDatasetCommand *AcDisbursement_Post;
    TDatasetCommand *AcDisbursement_Cancel;
    // DCategories
    TDatasetCommand *AcCategoryNew;
    // Lookup-table families have six commands each: Insert, Edit, Post, Cancel, Delete and
    // Refresh, with none that navigates or searches.
    TDatasetCommand *AcCategoryEdit;
    TDatasetCommand *AcCategoryPost;
    TDatasetCommand *AcCategoryCancel;
    TDatasetCommand *AcCategoryDelete;
    TDatasetCommand *AcCategoryRefresh;
    // DForCats
    TDatasetCommand *AcDForCatsNew;
    TDatasetCommand *AcDForCatsEdit;
    TDatasetCommand *AcDForCatsPost;
    TDatasetCommand *AcDForCatsCancel;
    TDatasetCommand *AcDForCatsDelete;
    TDatasetCommand *AcDForCatsRefresh;
    // ClientType
    TDatasetCommand *AcClientTypeNew;
    TDatasetCommand *AcClientTypeEdit;
    TDatasetCommand *AcClientTypePost;
    TDatasetCommand *AcClientTypeCancel;
    TDatasetCommand *AcClientTypeDelete;
    TDatasetCommand *AcClientTypeRefresh;
    // WorkType
    TDatasetCommand *AcWorkTypeInsert;
    TDatasetCommand *AcWorkTypeEdit;
    TDatasetCommand *AcWorkTypePost;
    TDatasetCommand *AcWorkTypeCancel;
    TDatasetCommand *AcWorkTypeDelete;
    TDatasetCommand *AcWorkTypeRefresh;
    // WCategories
    TDatasetCommand *AcWorkCatNew;
    TDatasetCommand *AcWorkCatEdit;
    TDatasetCommand *AcWorkCatPost;
    TDatasetCommand *AcWorkCatCancel;
    TDatasetCommand *AcWorkCatDelete;
    TDatasetCommand *AcWorkCatRefresh;
    // OfficeInfo
    TDatasetCommand *AcNewOffProf;
    // The office family has five commands and lacks Refresh.
    TDatasetCommand *AccOffEditProf;
    TDatasetCommand *AcOffPostProf;
    TDatasetCommand *AcOffCancel;
    TDatasetCommand *AcOffDelete;
    // Certification
    TDatasetCommand *Ac_NewCertification;
    TDatasetCommand *Ac_EditCertification;
    TDatasetCommand *Ac_PostCertification;
    TDatasetCommand *Ac_CacelCertification;
    TDatasetCommand *Ac_DeleteCertification;
    TDatasetCommand *Ac_RefreshCertification;

    // The families, for binding: the dataset commands of one category, in the order they were made.
    QList<TDatasetCommand *> clientFamily() const;
    // Each call scans the whole command list; the result is not cached.
    QList<TDatasetCommand *> docketFamily() const;
    QList<TDatasetCommand *> timeFamily() const;
    QList<TDatasetCommand *> disbursementFamily() const;
    QList<TDatasetCommand *> categoryFamily() const;
    QList<TDatasetCommand *> dForCatsFamily() const;
    QList<TDatasetCommand *> clientTypeFamily() const;
    QList<TDatasetCommand *> workTypeFamily() const;
    QList<TDatasetCommand *> workCatFamily() const;
    QList<TDatasetCommand *> officeFamily() const;
    QList<TDatasetCommand *> certificationFamily() const;

    // ---- text editing (with shortcuts)
    TCommand *EditUndo;
    // Editing commands act on whichever widget has the focus when they are triggered.
    TCommand *EditCut;
    TCommand *EditCopy;
    TCommand *EditPaste;
    TCommand *EditSelectAll;
    TCommand *EditDelete;

private:
    // Creates a command parented to the set and appends it to m_all.
    TCommand *program(const QString &name, const QString &caption, const QString &hint, const QString &category);
    // Does the same for a dataset command, whose caption comes from its operation.
    TDatasetCommand *dataset(const QString &name, TDatasetCommand::Operation operation, const QString &category);
    // Returns the dataset commands of one category in creation order, with program commands
    // filtered out.
    QList<TDatasetCommand *> datasetsIn(const QString &category) const;
    // operation is an EditCommands::Operation passed as an int and cast back when the command
    // runs.
    TCommand *editing(const QString &name, const QString &caption, const QString &hint, const QKeySequence &keys,
                      int operation);

    // Lists the commands without owning them; QObject parenting deletes them with the set.
    QList<TCommand *> m_all;
};

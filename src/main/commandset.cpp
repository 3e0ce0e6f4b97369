/*
 * Creates every command of the main window once, owned as QObject children of the set, and keeps
 * them in one list in creation order. Program commands get a name, caption, hint and category and
 * wait for an operation to be set on them. Dataset commands take their caption from their
 * Operation and stay disabled until their family is bound to a TDatasetLink. Editing commands get
 * a shortcut and an operation that acts on the focused widget. Lookups by name or category and the
 * family lists all scan that one list, so their results follow the order of the constructor.
 */
#include "commandset.h"

#include "editcommands.h"

#include <QApplication>

using Op = TDatasetCommand::Operation;

namespace {
// Category names are compared by text in inCategory and datasetsIn; Appearance holds the client
// commands, which is why clientFamily asks for it.
const QString File = QStringLiteral("File");
const QString Appearance = QStringLiteral("Appearance");
const QString Docket = QStringLiteral("Docket");
const QString Time = QStringLiteral("Time");
const QString Disbursements = QStringLiteral("Disbursements");
const QString Tools = QStringLiteral("Tools");
const QString Reports = QStringLiteral("Reports");
const QString RezReports = QStringLiteral("REZ Reports");
const QString Options = QStringLiteral("Options");
const QString Wizard = QStringLiteral("Wizard");
const QString Help = QStringLiteral("Help");
const QString Misc = QStringLiteral("Misc");
const QString Edit = QStringLiteral("Edit");
const QString Category = QStringLiteral("Category");
const QString DForCats = QStringLiteral("DForCats");
const QString ClientType = QStringLiteral("ClientType");
const QString WorkType = QStringLiteral("WorkType");
const QString WCats = QStringLiteral("WCats");
const QString Office = QStringLiteral("Office");
const QString Certifications = QStringLiteral("Certifications");
} // namespace

// Every public pointer of the set is assigned here, before any caller can use the set.
TCommandSet::TCommandSet(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ActionList"));

    // Each of these starts without an operation, so triggering it only shows the not-available
    // message until some part of the program sets one.
    AcExit = program("AcExit", "E&xit", "Exit Program", File);
    AcClient_New = program("AcClient_New", "New", "New Client", Appearance);
    AcClient_Edit = program("AcClient_Edit", "Edit", "Edit Client", Appearance);
    AcClient_Delete = program("AcClient_Delete", "Delete", "Delete Client", Appearance);
    AcClient_Summary = program("AcClient_Summary", "Summary", "Client Summary", Appearance);
    AcClient_Reset = program("AcClient_Reset", "Reset", "Clear Search", Appearance);
    AcEmailClient = program("AcEmailClient", "Email Client", "Email Client", Tools);
    AcDocket_New = program("AcDocket_New", "New", "New Invoice", Docket);
    AcDocket_Edit = program("AcDocket_Edit", "Edit", "Edit Invoice", Docket);
    AcDocket_Close = program("AcDocket_Close", "Close", "Close Docket", Docket);
    AcDocket_Delete = program("AcDocket_Delete", "Delete", "Delete Invoice", Docket);
    AcTime_New = program("AcTime_New", "New Time Entry", "New Time Entry", Time);
    AcTime_Edit = program("AcTime_Edit", "Edit Time Entry", "Edit Time Entry", Time);
    AcTime_Delete = program("AcTime_Delete", "Delete Time Entry", "Delete Time Entry", Time);
    AcDisbursement_New = program("AcDisbursement_New", "New Disbursement", "New Disbursement", Disbursements);
    AcDisbursement_Edit = program("AcDisbursement_Edit", "Edit Disbursement", "Edit Disbursement", Disbursements);
    AcDisbursement_Delete =
        program("AcDisbursement_Delete", "Delete Disbursement", "Delete Disbursement", Disbursements);
    AcTimerShow = program("AcTimerShow", "Timer", "Timer", Tools);
    AcShowRep = program("AcShowRep", "Final Docket", "Final Docket", Reports);
    AcResetFinalQueries = program("AcResetFinalQueries", "Reset Data", "Reset Data", Misc);
    AcTimeReport = program("AcTimeReport", "Time Report", "Time Report", Reports);
    AcDReport = program("AcDReport", "Disbursement Report", "Disbursement Report", Reports);
    AcViewREZ = program("AcViewREZ", "REZ Quick Report", "REZ Report", RezReports);
    // An empty hint leaves the status tip blank and makes the tool tip the caption, here "REZ
    // Docket".
    AcREZ_Report = program("AcREZ_Report", "REZ Docket", "", RezReports);
    AcREZ_North = program("AcREZ_North", "REZ Docket Northern", "", RezReports);
    AcConflictReport = program("AcConflictReport", "Conflict Report", "", Reports);
    AcUserReport = program("AcUserReport", "User Report", "Load an add-on report", Reports);
    Ac_Tools_DocketView = program("Ac_Tools_DocketView", "Docket Viewer", "", Tools);
    Ac_DocManager = program("Ac_DocManager", "Document Manager", "", Tools);
    AcConfig = program("AcConfig", "Config", "Configure Options", Options);
    AcAdmin = program("AcAdmin", "Database Admin", "", Options);
    AcSetupWizard = program("AcSetupWizard", "Setup Wizard", "", Wizard);
    AcTimeWizard = program("AcTimeWizard", "Time Wizard", "", Wizard);
    AcDisbursementWizard = program("AcDisbursementWizard", "Disbursement Wizard", "", Wizard);
    AcDocketWizard = program("AcDocketWizard", "Invoice Type Wizard", "", Wizard);
    AcProfileWizard = program("AcProfileWizard", "Profile Wizard", "", Wizard);
    AcInfoTool = program("AcInfoTool", "Info Tool", "", Options);
    AcHelpContents = program("AcHelpContents", "Contents", "Help Contents", Help);
    AcAbout = program("AcAbout", "About Quillbrook", "About Quillbrook", Help);

    // Dataset commands take no caption or hint of their own: AcClient_First and AcDocket_First
    // both read "First" and differ only by category and by the dataset they are bound to.
    AcClient_First = dataset("AcClient_First", Op::First, Appearance);
    AcClient_Prior = dataset("AcClient_Prior", Op::Prior, Appearance);
    AcClient_Next = dataset("AcClient_Next", Op::Next, Appearance);
    AcClient_Last = dataset("AcClient_Last", Op::Last, Appearance);
    AcClient_Refresh = dataset("AcClient_Refresh", Op::Refresh, Appearance);
    AcClient_Search = dataset("AcClient_Search", Op::Search, Appearance);
    AcClient_Order = dataset("AcClient_Order", Op::Order, Appearance);
    AcClient_Count = dataset("AcClient_Count", Op::Count, Appearance);
    AcClient_Cancel = dataset("AcClient_Cancel", Op::Cancel, Appearance);

    // The docket, time and disbursement families each have ten commands: the client's nine
    // operations plus Post.
    AcDocket_First = dataset("AcDocket_First", Op::First, Docket);
    AcDocket_Prior = dataset("AcDocket_Prior", Op::Prior, Docket);
    AcDocket_Next = dataset("AcDocket_Next", Op::Next, Docket);
    AcDocket_Last = dataset("AcDocket_Last", Op::Last, Docket);
    AcDocket_Refresh = dataset("AcDocket_Refresh", Op::Refresh, Docket);
    AcDocket_Search = dataset("AcDocket_Search", Op::Search, Docket);
    AcDocket_Order = dataset("AcDocket_Order", Op::Order, Docket);
    AcDocket_Count = dataset("AcDocket_Count", Op::Count, Docket);
    AcDocket_Post = dataset("AcDocket_Post", Op::Post, Docket);
    AcDocket_Cancel = dataset("AcDocket_Cancel", Op::Cancel, Docket);

    AcTime_First = dataset("AcTime_First", Op::First, Time);
    AcTime_Prior = dataset("AcTime_Prior", Op::Prior, Time);
    AcTime_Next = dataset("AcTime_Next", Op::Next, Time);
    AcTime_Last = dataset("AcTime_Last", Op::Last, Time);
    AcTime_Refresh = dataset("AcTime_Refresh", Op::Refresh, Time);
    AcTime_Search = dataset("AcTime_Search", Op::Search, Time);
    AcTime_Order = dataset("AcTime_Order", Op::Order, Time);
    AcTime_Count = dataset("AcTime_Count", Op::Count, Time);
    AcTime_Post = dataset("AcTime_Post", Op::Post, Time);
    AcTime_Cancel = dataset("AcTime_Cancel", Op::Cancel, Time);

    AcDisbursement_First = dataset("AcDisbursement_First", Op::First, Disbursements);
    DisbursementPrior = dataset("DisbursementPrior", Op::Prior, Disbursements);
    AcDisbursement_Next = dataset("AcDisbursement_Next", Op::Next, Disbursements);
    AcDisbursement_Last = dataset("AcDisbursement_Last", Op::Last, Disbursements);
    AcDisbursement_Refresh = dataset("AcDisbursement_Refresh", Op::Refresh, Disbursements);
    AcDisbursement_Search = dataset("AcDisbursement_Search", Op::Search, Disbursements);
    AcDisbursement_Order = dataset("AcDisbursement_Order", Op::Order, Disbursements);
    AcDisbursement_Count = dataset("AcDisbursement_Count", Op::Count, Disbursements);
    AcDisbursement_Post = dataset("AcDisbursement_Post", Op::Post, Disbursements);
    AcDisbursement_Cancel = dataset("AcDisbursement_Cancel", Op::Cancel, Disbursements);

    // Lookup-table families use Insert, Edit, Post, Cancel, Delete and Refresh, six each, with no
    // navigation, search, order or count.
    AcCategoryNew = dataset("AcCategoryNew", Op::Insert, Category);
    AcCategoryEdit = dataset("AcCategoryEdit", Op::Edit, Category);
    AcCategoryPost = dataset("AcCategoryPost", Op::Post, Category);
    AcCategoryCancel = dataset("AcCategoryCancel", Op::Cancel, Category);
    AcCategoryDelete = dataset("AcCategoryDelete", Op::Delete, Category);
    AcCategoryRefresh = dataset("AcCategoryRefresh", Op::Refresh, Category);

    AcDForCatsNew = dataset("AcDForCatsNew", Op::Insert, DForCats);
    AcDForCatsEdit = dataset("AcDForCatsEdit", Op::Edit, DForCats);
    AcDForCatsPost = dataset("AcDForCatsPost", Op::Post, DForCats);
    AcDForCatsCancel = dataset("AcDForCatsCancel", Op::Cancel, DForCats);
    AcDForCatsDelete = dataset("AcDForCatsDelete", Op::Delete, DForCats);
    AcDForCatsRefresh = dataset("AcDForCatsRefresh", Op::Refresh, DForCats);

    AcClientTypeNew = dataset("AcClientTypeNew", Op::Insert, ClientType);
    AcClientTypeEdit = dataset("AcClientTypeEdit", Op::Edit, ClientType);
    AcClientTypePost = dataset("AcClientTypePost", Op::Post, ClientType);
    AcClientTypeCancel = dataset("AcClientTypeCancel", Op::Cancel, ClientType);
    AcClientTypeDelete = dataset("AcClientTypeDelete", Op::Delete, ClientType);
    AcClientTypeRefresh = dataset("AcClientTypeRefresh", Op::Refresh, ClientType);

    AcWorkTypeInsert = dataset("AcWorkTypeInsert", Op::Insert, WorkType);
    AcWorkTypeEdit = dataset("AcWorkTypeEdit", Op::Edit, WorkType);
    AcWorkTypePost = dataset("AcWorkTypePost", Op::Post, WorkType);
    AcWorkTypeCancel = dataset("AcWorkTypeCancel", Op::Cancel, WorkType);
    AcWorkTypeDelete = dataset("AcWorkTypeDelete", Op::Delete, WorkType);
    AcWorkTypeRefresh = dataset("AcWorkTypeRefresh", Op::Refresh, WorkType);

    AcWorkCatNew = dataset("AcWorkCatNew", Op::Insert, WCats);
    AcWorkCatEdit = dataset("AcWorkCatEdit", Op::Edit, WCats);
    AcWorkCatPost = dataset("AcWorkCatPost", Op::Post, WCats);
    AcWorkCatCancel = dataset("AcWorkCatCancel", Op::Cancel, WCats);
    AcWorkCatDelete = dataset("AcWorkCatDelete", Op::Delete, WCats);
    AcWorkCatRefresh = dataset("AcWorkCatRefresh", Op::Refresh, WCats);

    // These names share no prefix; the Office category alone groups them, and this family has five
    // commands, with no Refresh.
    AcNewOffProf = dataset("AcNewOffProf", Op::Insert, Office);
    AccOffEditProf = dataset("AccOffEditProf", Op::Edit, Office);
    AcOffPostProf = dataset("AcOffPostProf", Op::Post, Office);
    AcOffCancel = dataset("AcOffCancel", Op::Cancel, Office);
    AcOffDelete = dataset("AcOffDelete", Op::Delete, Office);

    Ac_NewCertification = dataset("Ac_NewCertification", Op::Insert, Certifications);
    Ac_EditCertification = dataset("Ac_EditCertification", Op::Edit, Certifications);
    Ac_PostCertification = dataset("Ac_PostCertification", Op::Post, Certifications);
    Ac_CacelCertification = dataset("Ac_CacelCertification", Op::Cancel, Certifications);
    Ac_DeleteCertification = dataset("Ac_DeleteCertification", Op::Delete, Certifications);
    Ac_RefreshCertification = dataset("Ac_RefreshCertification", Op::Refresh, Certifications);

    using E = EditCommands::Operation;
    // The operation goes in as an int and is cast back to EditCommands::Operation inside the
    // command's operation.
    EditUndo = editing("EditUndo", "&Undo", "Undo the last change", QKeySequence(Qt::CTRL | Qt::Key_Z), int(E::Undo));
    EditCut = editing("EditCut", "Cu&t", "Cut the selection to the clipboard", QKeySequence(Qt::CTRL | Qt::Key_X),
                      int(E::Cut));
    EditCopy = editing("EditCopy", "&Copy", "Copy the selection to the clipboard", QKeySequence(Qt::CTRL | Qt::Key_C),
                       int(E::Copy));
    EditPaste = editing("EditPaste", "&Paste", "Insert the clipboard's text", QKeySequence(Qt::CTRL | Qt::Key_V),
                        int(E::Paste));
    EditSelectAll = editing("EditSelectAll", "Select &All", "Select all of the text",
                            QKeySequence(Qt::CTRL | Qt::Key_A), int(E::SelectAll));
    EditDelete = editing("EditDelete", "&Delete", "Erase the selection", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
                         int(E::Delete));
}

// Parenting to the set makes Qt delete each command with it; m_all only lists them.
TCommand *TCommandSet::program(const QString &name, const QString &caption, const QString &hint,
                               const QString &category)
{
    auto *c = new TCommand(name, caption, hint, category, this);
    // Appending in creation order is what gives find, inCategory and the families their order.
    m_all << c;
    return c;
}

TDatasetCommand *TCommandSet::dataset(const QString &name, TDatasetCommand::Operation operation,
                                      const QString &category)
{
    // The TDatasetCommand constructor supplies caption and hint from the operation, so none are
    // passed here.
    auto *c = new TDatasetCommand(name, operation, category, this);
    m_all << c;
    return c;
}

TCommand *TCommandSet::editing(const QString &name, const QString &caption, const QString &hint,
                               const QKeySequence &keys, int operation)
{
    // Built as a program command in the Edit category, then given its shortcut and operation.
    TCommand *c = program(name, caption, hint, Edit);
    // As with any QAction, the shortcut takes effect only once the command is added to a widget;
    // the set itself is not one.
    c->setShortcut(keys);
    c->setOperation([operation] {
        // With no focused widget the command does nothing; otherwise the focused widget is passed
        // to EditCommands::apply with the chosen operation.
        if (QWidget *focus = QApplication::focusWidget())
            EditCommands::apply(EditCommands::Operation(operation), focus);
    });
    return c;
}

// A linear scan that returns the first command whose name matches exactly, case included.
TCommand *TCommandSet::find(const QString &name) const
{
    for (TCommand *c : m_all)
        if (c->name() == name)
            return c;
    // An unknown name is not an error here; callers must test for nullptr.
    return nullptr;
}

// Both kinds of command share categories, so Docket yields fourteen: the four program commands
// AcDocket_New to AcDocket_Delete and the ten dataset commands. An unknown category gives an empty
// list.
QList<TCommand *> TCommandSet::inCategory(const QString &category) const
{
    QList<TCommand *> out;
    for (TCommand *c : m_all)
        if (c->category() == category)
            out << c;
    return out;
}

// Each bind first disconnects the command from its previous dataset, so rebinding a family moves
// it to the new one; a null dataset leaves the whole family disabled.
void TCommandSet::bindFamily(const QList<TDatasetCommand *> &family, TDatasetLink *dataset)
{
    for (TDatasetCommand *c : family)
        c->bind(dataset);
}

// qobject_cast skips program commands in the same category, such as AcClient_New in Appearance, so
// for Appearance only the nine client dataset commands remain.
QList<TDatasetCommand *> TCommandSet::datasetsIn(const QString &category) const
{
    QList<TDatasetCommand *> out;
    for (TCommand *c : m_all)
        if (auto *d = qobject_cast<TDatasetCommand *>(c); d && d->category() == category)
            out << d;
    return out;
}

// Client dataset commands live in the Appearance category, not in one named Client.
QList<TDatasetCommand *> TCommandSet::clientFamily() const
{
    return datasetsIn(Appearance);
}

// Returns the ten docket dataset commands, from AcDocket_First to AcDocket_Cancel.
QList<TDatasetCommand *> TCommandSet::docketFamily() const
{
    return datasetsIn(Docket);
}

// Returns the ten time-entry dataset commands.
QList<TDatasetCommand *> TCommandSet::timeFamily() const
{
    return datasetsIn(Time);
}

// Returns the ten disbursement dataset commands, found by category rather than by name prefix.
QList<TDatasetCommand *> TCommandSet::disbursementFamily() const
{
    return datasetsIn(Disbursements);
}

// Returns the six commands from AcCategoryNew to AcCategoryRefresh.
QList<TDatasetCommand *> TCommandSet::categoryFamily() const
{
    return datasetsIn(Category);
}

// Returns the six commands from AcDForCatsNew to AcDForCatsRefresh.
QList<TDatasetCommand *> TCommandSet::dForCatsFamily() const
{
    return datasetsIn(DForCats);
}

// Returns the six ClientType commands.
QList<TDatasetCommand *> TCommandSet::clientTypeFamily() const
{
    return datasetsIn(ClientType);
}

// Returns the six WorkType commands, the first of them named AcWorkTypeInsert.
QList<TDatasetCommand *> TCommandSet::workTypeFamily() const
{
    return datasetsIn(WorkType);
}

// Returns the six commands of the WCats category.
QList<TDatasetCommand *> TCommandSet::workCatFamily() const
{
    return datasetsIn(WCats);
}

// Returns five commands; the office family has no Refresh.
QList<TDatasetCommand *> TCommandSet::officeFamily() const
{
    return datasetsIn(Office);
}

// Returns the six certification commands, Insert through Refresh.
QList<TDatasetCommand *> TCommandSet::certificationFamily() const
{
    return datasetsIn(Certifications);
}

/*
 * Sets up the data module: the SQL, keys, master-detail links, defaults, generators and column
 * display of every shared dataset and report query, and the connection life cycle around them. The
 * constructor defines all datasets and only then installs the record rules. ConnectQueries opens
 * masters before their details, moves to the stored profile, reconnects the report connection and
 * finally stores rows kept by DisconnectAll. DisconnectAll keeps each pending row with the
 * bookmarks of its master chain before closing and dropping both connections, so a later
 * ConnectQueries can put the rows back on the same masters. SetFinalQueryParams binds the report
 * queries to the current profile, client and docket.
 */
#include "datalinker.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/interaction.h"
#include "core/settings.h"
#include "data/amountbounds.h"
#include "data/errortranslation.h"

namespace {

// Display formats and the stored texts of text-kept flag columns; "False" is also the default of
// every such flag below, so changing these texts changes what new rows store.
const QString money = QStringLiteral("$,0.00");
const QString percent = QStringLiteral("0%");
const QString trueText = QStringLiteral("True");
const QString falseText = QStringLiteral("False");

// define returns the column's ColumnInfo by reference, so the assignment lands in the dataset
// itself.
void label(Dataset &ds, const QString &column, const QString &text)
{
    ds.define(column).label = text;
}

// Only the display format is set; read-only state and amount bounds are given separately.
void money2(Dataset &ds, const QString &column)
{
    ds.define(column).displayFormat = money;
}

void percentColumn(Dataset &ds, const QString &column)
{
    ds.define(column).displayFormat = percent;
}

// For flag columns stored as the texts "True"/"False": the dataset maps a checked value to
// trueValue and an unchecked one to falseValue.
void textBoolean(Dataset &ds, const QString &column)
{
    ColumnInfo &c = ds.define(column);
    c.trueValue = trueText;
    c.falseValue = falseText;
}

// For flag columns stored as the numbers 1/0, such as BILLABLE, unlike the text flags above.
void numberBoolean(Dataset &ds, const QString &column)
{
    ColumnInfo &c = ds.define(column);
    c.trueValue = 1;
    c.falseValue = 0;
}

// Pairs are applied in order, so a column named twice keeps its last label.
void labels(Dataset &ds, const QList<QPair<QString, QString>> &pairs)
{
    for (const auto &p : pairs)
        label(ds, p.first, p.second);
}

// Labels of the client columns, shared by every query over CLIENTS.
void clientColumns(Dataset &ds)
{
    labels(ds, {{"AUTOCLIENTNO", "Auto Client #"},
                {"INTERNALCLIENTNO", "Internal Client #"},
                {"CONTACTFIRSTNAME", "First Name"},
                {"CONTACTLASTNAME", "Last Name"},
                {"COMPANY", "Company"},
                {"BILLINGADDRESS", "Billing Address"},
                {"CITY", "City"},
                {"STATEORPROVINCE", "Province"},
                {"POSTALCODE", "Postal"},
                {"COUNTRY_REGION", "Country"},
                {"ALTADDRESS", "Alternate Address"},
                {"PHONENUMBER", "Phone"},
                {"FAXNUMBER", "Fax"},
                {"HOMENUMBER", "Home"},
                {"CELLNUMBER", "Cell"},
                {"EMAILADDRESS", "Email"},
                {"NOTES", "Notes"}});
    // These columns compare without regard to case, the same columns the Client orderings sort by
    // UPPER().
    for (const char *c :
         {"CONTACTFIRSTNAME", "CONTACTLASTNAME", "AUTOCLIENTNO", "POSTALCODE", "INTERNALCLIENTNO", "COMPANY"})
        ds.define(QString::fromLatin1(c)).caseInsensitive = true;
    // Still selected by clientSelect, so they stay part of each row; they are only hidden from
    // views.
    for (const char *c : {"PICTURE", "DOCUMENTS"})
        ds.define(QString::fromLatin1(c)).visible = false;
}

// Shared by WorkDocket and Finalq3, whose selects both carry the CERTDESC subquery column.
void docketColumns(Dataset &ds)
{
    labels(ds, {{"INVOICEID", "Docket ID"},
                {"DOCKETDESCRIPTION", "Docket Description"},
                {"DATEOPENED", "Date Opened"},
                {"DATECLOSED", "Date Closed"},
                {"CLOSED", "Closed"},
                {"DOCKTYPE", "Docket Type"},
                {"DISCOUNT", "Discount"},
                {"OVERDUE", "Overdue %"},
                {"USETAX", "Apply Tax"},
                {"RETAINER", "Retainer"},
                {"RETAINERREMAINING", "Retainer Remaining"},
                {"HOURSASSIGNED", "Hours Assigned"},
                {"COURTFILENUMBER", "Court File Number"},
                {"COMMENTSLINE", "Comments"},
                {"OCLFLAG", "CL Docket"},
                {"LAOFLAG", "LA Flagged "},
                {"OCLREFERENCE", "CL Reference #"},
                {"DATAASSIGNEDOCL", "Date Assigned CL"},
                {"DUEDATEOCL", "CL Due Date"},
                {"OCLCLOSED", "REZ Closed"}});
    money2(ds, "RETAINER");
    money2(ds, "RETAINERREMAINING");
    percentColumn(ds, "DISCOUNT");
    percentColumn(ds, "OVERDUE");
    // The docket's flags are text-stored, matching the "False" defaults WorkDocket gives them.
    for (const char *c : {"CLOSED", "USETAX", "OCLFLAG", "LAOFLAG", "OCLCLOSED"})
        textBoolean(ds, QString::fromLatin1(c));
    ds.define("COURTFILENUMBER").trimmed = true;
    ds.define("OCLREFERENCE").trimmed = true;
    // CERTDESC comes from a subquery over CERTIFICATION, not from a column of INVOICE, so it
    // cannot be edited here.
    ds.define("CERTDESC").readOnly = true;
}

// Shared by the time-entry dataset; Finalq1 sets its own labels instead.
void timeEntryColumns(Dataset &ds)
{
    labels(ds, {{"ENTRYNUMBER", "Entry Number"},
                {"ENTRYDATE", "Entry Date"},
                {"WORKTYPE", "Work Type"},
                {"HOURLYCOST", "Cost / Hr."},
                {"TIMEW", "Time"},
                {"COSTS", "Total Costs"},
                {"BILLED", "Billed"},
                {"BILLABLE", "Billable"},
                {"REMOTETRAVEL", "Remote Travel"},
                {"TRAVELDESC", "Travel Description"},
                {"TRAVELTIME", "Travel Time"}});
    money2(ds, "HOURLYCOST");
    money2(ds, "COSTS");
    // COSTS is shown but not typed.
    ds.define("COSTS").readOnly = true;
    textBoolean(ds, "BILLED");
    textBoolean(ds, "REMOTETRAVEL");
    // BILLABLE is numeric (1/0), like WorkType's BILLABLE, while BILLED and REMOTETRAVEL are text
    // flags.
    numberBoolean(ds, "BILLABLE");
}

// TOTAL is read-only; the amount bounds module checks cost per item times quantity for each
// disbursement row.
void disbursementColumns(Dataset &ds)
{
    labels(ds, {{"ENTRYNUMBER", "Entry Number"},
                {"ENTRYDATE", "Entry Date"},
                {"COST", "Cost / Item"},
                {"QTY", "Qty."},
                {"TOTAL", "Total Costs"},
                {"GST", "G.S.T."},
                {"BILLED", "Billed"}});
    money2(ds, "COST");
    money2(ds, "TOTAL");
    ds.define("TOTAL").readOnly = true;
    textBoolean(ds, "GST");
    textBoolean(ds, "BILLED");
}

// An explicit column list with PROF_NUM first; its ORDER BY matches the "Last Name" ordering
// Client registers.
const QString clientSelect =
    QStringLiteral("SELECT PROF_NUM, AUTOCLIENTNO, INTERNALCLIENTNO, CONTACTFIRSTNAME, CONTACTLASTNAME, COMPANY, "
                   "BILLINGADDRESS, CITY, STATEORPROVINCE, POSTALCODE, COUNTRY_REGION, ALTADDRESS, ALTCITY, "
                   "ALTSTATEORPROVINCE, ALTPOSTALCODE, ALTCOUNTRY_REGION, PHONENUMBER, FAXNUMBER, HOMENUMBER, "
                   "CELLNUMBER, EMAILADDRESS, NOTES, PICTURE, DOCUMENTS FROM CLIENTS ORDER BY UPPER(CONTACTLASTNAME)");

// The correlated subquery matches the certificate on both name and profile, as Certification is
// keyed; a docket without a matching certificate gets a null CERTDESC.
const QString docketColumnsList = QStringLiteral(
    "PROF_NUM, AUTOCLIENTNO, INVOICEID, DOCKETDESCRIPTION, DATEOPENED, DATECLOSED, CLOSED, DOCKTYPE, "
    "DISCOUNT, OVERDUE, USETAX, RETAINER, RETAINERREMAINING, HOURSASSIGNED, COURTFILENUMBER, COMMENTSLINE, "
    "OCLFLAG, LAOFLAG, OCLREFERENCE, DATAASSIGNEDOCL, DUEDATEOCL, OCLCLOSED, CERTNAME, "
    "(SELECT CERTDESC FROM CERTIFICATION WHERE CERTIFICATION.CERTNAME = INVOICE.CERTNAME "
    "AND CERTIFICATION.PROF_NUM = INVOICE.PROF_NUM) AS CERTDESC");

using Links = QList<QPair<QString, QString>>;

} // namespace

// The docket connection's translator is set first; datasets are all defined before any rule is
// installed, so the rules find them configured.
TDataAcc::TDataAcc(QObject *parent) : QObject(parent)
{
    m_docketDB.setErrorTranslator(translateDocketError);
    defineBillingDatasets();
    definePlannerDatasets();
    defineReportQueries();
    installBillingRules();
    installPlannerRules();
}

// CloseQueries can throw; any exception is swallowed because a destructor must not throw.
TDataAcc::~TDataAcc()
{
    try {
        CloseQueries();
    } catch (...) {
    }
}

// Builds the billing hierarchy: OfficeInfo → Client → WorkDocket → WTimeEntry and DEntries, Client
// → DocManage, and the lookup lists under OfficeInfo. Each link pairs same-named columns.
void TDataAcc::defineBillingDatasets()
{
    OfficeInfo.setSql(QStringLiteral("SELECT * FROM PROFILES ORDER BY PROF_NUM"));
    OfficeInfo.setKeyColumns({"PROF_NUM"});
    OfficeInfo.setDefault("GST", 6);
    OfficeInfo.setDefault("PST", 8);
    OfficeInfo.setDefault("ROUNDUP", falseText);
    OfficeInfo.setDefault("BILLINGINCREMENT", 6);
    // New profile numbers are drawn from the database generator G$_PROF_NUM.
    OfficeInfo.setGenerator("PROF_NUM", "G$_PROF_NUM");
    OfficeInfo.setErrorTranslator(translateProfileError);
    labels(OfficeInfo,
           {{"PROF_NUM", "Profile Number"}, {"PNAME", "Profile Name"}, {"GST", "G.S.T."}, {"PST", "R.S.T."}});
    // The percent and flag columns of a profile get their display here; their defaults come from
    // the setDefault calls above.
    OfficeInfo.define("PNAME").required = true;
    percentColumn(OfficeInfo, "GST");
    percentColumn(OfficeInfo, "PST");
    textBoolean(OfficeInfo, "ROUNDUP");

    Client.setSql(clientSelect);
    // Client numbers are unique only within a profile, so both columns form the key.
    Client.setKeyColumns({"PROF_NUM", "AUTOCLIENTNO"});
    // Moving OfficeInfo to another profile shows only that profile's clients.
    Client.setMaster(&OfficeInfo, Links{{"PROF_NUM", "PROF_NUM"}});
    Client.setDefault("COUNTRY_REGION", QStringLiteral("Canada"));
    // Each ordering pairs the name offered to the user with its ORDER BY expression; UPPER() makes
    // the sort ignore case.
    Client.addOrdering(QStringLiteral("Last Name"), QStringLiteral("UPPER(CONTACTLASTNAME)"));
    Client.addOrdering(QStringLiteral("First Name"), QStringLiteral("UPPER(CONTACTFIRSTNAME)"));
    Client.addOrdering(QStringLiteral("AUTOCLIENTNO"), QStringLiteral("UPPER(AUTOCLIENTNO)"));
    Client.addOrdering(QStringLiteral("Internal Client #"), QStringLiteral("UPPER(INTERNALCLIENTNO)"));
    Client.addOrdering(QStringLiteral("Postal"), QStringLiteral("UPPER(POSTALCODE)"));
    Client.addOrdering(QStringLiteral("COMPANY"), QStringLiteral("UPPER(COMPANY)"));
    clientColumns(Client);

    WorkDocket.setSql(QStringLiteral("SELECT ") + docketColumnsList +
                      QStringLiteral(" FROM INVOICE ORDER BY INVOICEID"));
    // The key has three columns because a docket id alone may also belong to another client or
    // profile.
    WorkDocket.setKeyColumns({"PROF_NUM", "INVOICEID", "AUTOCLIENTNO"});
    // Writes go to INVOICE alone, since the select also yields CERTDESC from CERTIFICATION.
    WorkDocket.setUpdateTable("INVOICE");
    WorkDocket.setMaster(&Client, Links{{"AUTOCLIENTNO", "AUTOCLIENTNO"}, {"PROF_NUM", "PROF_NUM"}});
    // Each flag defaults to "False" and is not required, so a new docket can be posted without
    // touching them.
    for (const char *flag : {"OCLCLOSED", "USETAX", "CLOSED", "LAOFLAG", "OCLFLAG"}) {
        WorkDocket.setDefault(QString::fromLatin1(flag), falseText);
        WorkDocket.define(QString::fromLatin1(flag)).notRequired = true;
    }
    WorkDocket.setDefault("RETAINER", 0);
    WorkDocket.define("DATEOPENED").required = true;
    WorkDocket.addOrdering(QStringLiteral("DOCKETID"), QStringLiteral("INVOICEID"));
    WorkDocket.addOrdering(QStringLiteral("Date Opened"), QStringLiteral("DATEOPENED"));
    docketColumns(WorkDocket);

    // The entry datasets follow the docket by all three key columns, for the same reason
    // WorkDocket is keyed by them.
    const Links docketLink{{"INVOICEID", "INVOICEID"}, {"AUTOCLIENTNO", "AUTOCLIENTNO"}, {"PROF_NUM", "PROF_NUM"}};
    WTimeEntry.setSql(QStringLiteral("SELECT * FROM TIMEENTRIES ORDER BY ENTRYDATE, ENTRYNUMBER"));
    WTimeEntry.setKeyColumns({"ENTRYNUMBER"});
    WTimeEntry.setMaster(&WorkDocket, docketLink);
    // The lambda runs for each new row, so a row started after midnight gets the new day, not the
    // day the datasets were defined.
    WTimeEntry.setComputedDefault("ENTRYDATE", [] { return QVariant(Clock::today()); });
    WTimeEntry.setDefault("BILLED", falseText);
    WTimeEntry.setDefault("TIMEW", 1);
    WTimeEntry.setDefault("REMOTETRAVEL", falseText);
    WTimeEntry.setDefault("BILLABLE", 1);
    // Entry numbers come from generator G$_ENTRYNUMBER; WTimeEntry is keyed by ENTRYNUMBER alone.
    WTimeEntry.setGenerator("ENTRYNUMBER", "G$_ENTRYNUMBER");
    for (const char *c : {"ENTRYDATE", "WORKTYPE", "HOURLYCOST", "TIMEW"})
        WTimeEntry.define(QString::fromLatin1(c)).required = true;
    WTimeEntry.addOrdering(QStringLiteral("Entry Date"), QStringLiteral("ENTRYDATE"));
    WTimeEntry.addOrdering(QStringLiteral("Work Type"), QStringLiteral("WORKTYPE"));
    WTimeEntry.addOrdering(QStringLiteral("Billed"), QStringLiteral("BILLED"));
    timeEntryColumns(WTimeEntry);

    // The SQL sorts by date then NAME; setOrdering below picks the "Entry Date" ordering as the
    // starting one, and its name must match an addOrdering name.
    DEntries.setSql(QStringLiteral("SELECT * FROM DISBURSEMENTENTRIES ORDER BY ENTRYDATE, NAME"));
    DEntries.setKeyColumns({"PROF_NUM", "ENTRYNUMBER"});
    DEntries.setMaster(&WorkDocket, docketLink);
    DEntries.setDefault("GST", falseText);
    DEntries.setDefault("BILLED", falseText);
    // Unlike time entries, the default here is a date-time at the start of the day, not a bare
    // date.
    DEntries.setComputedDefault("ENTRYDATE", [] { return QVariant(Clock::today().startOfDay()); });
    DEntries.setGenerator("ENTRYNUMBER", "G$_DENTRY");
    for (const char *c : {"COST", "QTY", "ENTRYDATE"})
        DEntries.define(QString::fromLatin1(c)).required = true;
    DEntries.define("GST").notRequired = true;
    DEntries.addOrdering(QStringLiteral("Entry Date"), QStringLiteral("ENTRYDATE"));
    DEntries.addOrdering(QStringLiteral("NAME"), QStringLiteral("NAME"));
    DEntries.addOrdering(QStringLiteral("Billed"), QStringLiteral("BILLED"));
    DEntries.setOrdering(QStringLiteral("Entry Date"));
    disbursementColumns(DEntries);

    // Documents are keyed by file name within a client and profile, so the same file name may
    // appear under other clients.
    DocManage.setSql(QStringLiteral("SELECT * FROM DOCMANAGE ORDER BY UPPER(FILENAME) ASC"));
    DocManage.setKeyColumns({"PROF_NUM", "FILENAME", "AUTOCLIENTNO"});
    DocManage.setMaster(&Client, Links{{"AUTOCLIENTNO", "AUTOCLIENTNO"}, {"PROF_NUM", "PROF_NUM"}});
    DocManage.define("DOCUMENT").visible = false;

    // The lookup lists follow the current profile only.
    const Links profileLink{{"PROF_NUM", "PROF_NUM"}};
    ClientType.setSql(QStringLiteral("SELECT * FROM CLIENTTYPE ORDER BY UPPER(CLIENTTYPE) ASC"));
    ClientType.setKeyColumns({"PROF_NUM", "CLIENTTYPE"});
    ClientType.setMaster(&OfficeInfo, profileLink);
    ClientType.setDefault("LAOFLAG", falseText);
    ClientType.setDefault("OCLFLAG", falseText);
    ClientType.setDefault("DISCOUNT", 0);
    ClientType.define("CLIENTTYPE").required = true;
    ClientType.define("DISCOUNT").required = true;
    ClientType.define("LAOFLAG").notRequired = true;
    ClientType.define("OCLFLAG").notRequired = true;
    ClientType.define("CLIENTTYPE").caseInsensitive = true;
    labels(ClientType, {{"CLIENTTYPE", "Invoice Type Name"},
                        {"DESCRIPTION", "Description of this Invoice Type"},
                        {"DISCOUNT", "Discount %"}});
    percentColumn(ClientType, "DISCOUNT");
    textBoolean(ClientType, "OCLFLAG");
    textBoolean(ClientType, "LAOFLAG");

    DCategories.setSql(QStringLiteral("SELECT * FROM DISBURSEMENTCATEGORIES ORDER BY CATEGORY"));
    DCategories.setKeyColumns({"PROF_NUM", "CATEGORY"});
    DCategories.setMaster(&OfficeInfo, profileLink);
    DCategories.define("CATEGORY").required = true;
    DCategories.define("CATEGORY").caseInsensitive = true;

    // Keyed by ENTRYNUMBER alone and linked to the current category by CATEGORY and PROF_NUM.
    DForCats.setSql(QStringLiteral("SELECT * FROM DISBURSEMENTSFORCATEGORIES ORDER BY NAME"));
    DForCats.setKeyColumns({"ENTRYNUMBER"});
    DForCats.setMaster(&DCategories, Links{{"CATEGORY", "CATEGORY"}, {"PROF_NUM", "PROF_NUM"}});
    DForCats.setDefault("GST", falseText);
    DForCats.define("NAME").required = true;
    for (const char *c : {"ENTRYNUMBER", "GST", "COST", "CATEGORY"})
        DForCats.define(QString::fromLatin1(c)).notRequired = true;
    money2(DForCats, "COST");
    textBoolean(DForCats, "GST");

    WCategories.setSql(QStringLiteral("SELECT * FROM WORKTYPECATEGORIES ORDER BY UPPER(CATEGORY) ASC"));
    WCategories.setKeyColumns({"PROF_NUM", "CATEGORY"});
    WCategories.setMaster(&OfficeInfo, profileLink);

    WorkType.setSql(QStringLiteral("SELECT * FROM WORKTYPE ORDER BY UPPER(WORKTYPE) ASC"));
    // CATEGORY is part of the key, so one time-type name can appear under several categories.
    WorkType.setKeyColumns({"PROF_NUM", "WORKTYPE", "CATEGORY"});
    WorkType.setMaster(&WCategories, Links{{"CATEGORY", "CATEGORY"}, {"PROF_NUM", "PROF_NUM"}});
    WorkType.setDefault("BILLABLE", 1);
    WorkType.define("BILLABLE").notRequired = true;
    WorkType.define("WORKTYPE").caseInsensitive = true;
    labels(
        WorkType,
        {{"WORKTYPE", "Time Type"}, {"DESCRIPTION", "Description of this Time Type"}, {"HOURLYCOST", "Cost Per Hour"}});
    money2(WorkType, "HOURLYCOST");
    numberBoolean(WorkType, "BILLABLE");

    // Two datasets over the same table with identical setup, each keeping its own current row.
    for (Dataset *cert : {&Certification, &CertLookup}) {
        cert->setSql(QStringLiteral("SELECT * FROM CERTIFICATION ORDER BY CERTNAME"));
        cert->setMaster(&OfficeInfo, profileLink);
        cert->addOrdering(QStringLiteral("CERTNAME"), QStringLiteral("CERTNAME"));
        cert->addOrdering(QStringLiteral("PROF_NUM"), QStringLiteral("PROF_NUM"));
        cert->define("CERTNAME").required = true;
        cert->define("CERTDESC").required = true;
    }
    // Both are keyed by profile and name: a name alone would reach the other profiles' rows.
    Certification.setKeyColumns({"PROF_NUM", "CERTNAME"});
    CertLookup.setKeyColumns({"PROF_NUM", "CERTNAME"});

    // Amounts are refused as they are typed when they lie beyond what the database accepts.
    const QList<QPair<Dataset *, QString>> bounded{{&OfficeInfo, "PROFILES"},
                                                   {&WorkDocket, "INVOICE"},
                                                   {&WTimeEntry, "TIMEENTRIES"},
                                                   {&DEntries, "DISBURSEMENTENTRIES"},
                                                   {&ClientType, "CLIENTTYPE"},
                                                   {&WorkType, "WORKTYPE"},
                                                   {&DForCats, "DISBURSEMENTSFORCATEGORIES"}};
    // Each dataset is paired with the table name whose Bound entries apply to it; a table with no
    // entries gets no bounds.
    for (const auto &[dataset, table] : bounded)
        AmountBounds::apply(*dataset, table);
}

// The planner side: TasksTable follows ResList by RESOURCEID, while EventsTable and ContactsTable
// have no master.
void TDataAcc::definePlannerDatasets()
{
    ResList.setSql(QStringLiteral("SELECT * FROM RESOURCELIST"));
    // RESOURCEID is given by the database when a resource is stored.
    ResList.setKeyColumns({"RESOURCEID"});

    EventsTable.setSql(QStringLiteral("SELECT * FROM EVENTS"));
    EventsTable.setKeyColumns({"RECORDID"});

    TasksTable.setSql(QStringLiteral("SELECT * FROM TASKS"));
    TasksTable.setKeyColumns({"RECORDID"});
    TasksTable.setMaster(&ResList, Links{{"RESOURCEID", "RESOURCEID"}});
    // RECORDID has no generator here, unlike the contacts' RECORDIDS.
    TasksTable.define("RECORDID").required = true;

    ContactsTable.setSql(
        QStringLiteral("SELECT * FROM CONTACTS WHERE RESOURCEID= :RESOURCE\nORDER BY UPPER(LASTNAME) ASC"));
    ContactsTable.setKeyColumns({"RECORDIDS"});
    // Contacts are filtered by this parameter rather than a master link, so they show resource 1
    // until the parameter is set again.
    ContactsTable.setParam(QStringLiteral("RESOURCE"), 1);
    ContactsTable.setGenerator("RECORDIDS", "G$_RECORDIDS");
    for (const char *c : {"RECORDIDS", "RESOURCEID", "FIRSTNAME", "LASTNAME"})
        ContactsTable.define(QString::fromLatin1(c)).required = true;
}

// None of these queries is in sharedDatasets; SetFinalQueryParams binds and reopens
// Finalq1-Finalq4.
void TDataAcc::defineReportQueries()
{
    // The report queries select one docket's rows by docket id, client and profile together: a
    // docket id alone may also belong to another client or profile.
    Finalq1.setSql(
        QStringLiteral("SELECT * From TIMEENTRIES WHERE Billed = 'False' AND TIMEENTRIES.InvoiceID = "
                       ":DocketNumber AND TIMEENTRIES.AUTOCLIENTNO = :CLIENTNO AND TIMEENTRIES.PROF_NUM = :PROF_NUM"));
    Finalq1.setKeyColumns({"ENTRYNUMBER"});
    Finalq1.addOrdering(QStringLiteral("Entry Date"), QStringLiteral("ENTRYDATE"));
    Finalq1.addOrdering(QStringLiteral("Work Type"), QStringLiteral("WORKTYPE"));
    // The ordering name must be one registered just above.
    Finalq1.setOrdering(QStringLiteral("Entry Date"));
    labels(Finalq1, {{"TIMEW", "Time"},
                     {"ENTRYDATE", "Entry Date"},
                     {"COSTS", "Total Cost"},
                     {"BILLED", "Billed"},
                     {"HOURLYCOST", "Cost / Hr."},
                     {"WORKTYPE", "Work Type"}});
    money2(Finalq1, "COSTS");
    money2(Finalq1, "HOURLYCOST");
    Finalq1.define("COSTS").readOnly = true;

    Finalq2.setSql(
        QStringLiteral("SELECT * From DisbursementEntries WHERE Billed = 'False' AND InvoiceID = :DocketNumber "
                       "AND AUTOCLIENTNO = :CLIENTNO AND PROF_NUM = :PROF_NUM ORDER BY NAME"));
    Finalq2.setKeyColumns({"PROF_NUM", "ENTRYNUMBER"});
    Finalq2.addOrdering(QStringLiteral("NAME"), QStringLiteral("NAME"));
    Finalq2.addOrdering(QStringLiteral("Entry Date"), QStringLiteral("ENTRYDATE"));
    Finalq2.setOrdering(QStringLiteral("NAME"));
    labels(Finalq2, {{"TOTAL", "Total Cost"},
                     {"BILLED", "Billed"},
                     {"ENTRYDATE", "Entry Date"},
                     {"GST", "G.S.T."},
                     {"COST", "Cost/Item"},
                     {"QTY", "Qty."}});
    money2(Finalq2, "COST");
    money2(Finalq2, "TOTAL");
    Finalq2.define("TOTAL").readOnly = true;

    Finalq3.setSql(QStringLiteral(
        "SELECT AUTOCLIENTNO, RETAINER, INVOICEID, DOCKETDESCRIPTION, DATECLOSED, OVERDUE, RETAINER, "
        "COURTFILENUMBER, DATAASSIGNEDOCL, OCLREFERENCE, DUEDATEOCL, OCLCLOSED, DISCOUNT, COMMENTSLINE, USETAX, "
        "DOCKTYPE, CLOSED, LAOFLAG, OCLFLAG, DATEOPENED, RETAINERREMAINING, HOURSASSIGNED, CERTNAME, PROF_NUM, "
        "(SELECT CERTDESC FROM CERTIFICATION WHERE INVOICE.CERTNAME=CERTIFICATION.CERTNAME "
        "AND INVOICE.PROF_NUM=CERTIFICATION.PROF_NUM) AS CERTDESC "
        "FROM INVOICE WHERE INVOICEID = :DocketNumber AND AUTOCLIENTNO = :CLIENTNO AND PROF_NUM = :PROF_NUM"));
    Finalq3.setKeyColumns({"PROF_NUM", "INVOICEID", "AUTOCLIENTNO"});
    // Read-only as a whole; docketColumns still supplies the same labels and formats as
    // WorkDocket.
    Finalq3.setReadOnly(true);
    docketColumns(Finalq3);

    // :social receives the client number as a string (see SetFinalQueryParams).
    Finalq4.setSql(QStringLiteral("select * from clients where AUTOCLIENTNO = :social AND PROF_NUM = :PROF_NUM"));
    Finalq4.setKeyColumns({"PROF_NUM", "AUTOCLIENTNO"});
    Finalq4.setReadOnly(true);
    clientColumns(Finalq4);

    // The condition 1 = 0 selects no rows as written; only its key, read-only state and labels are
    // set here.
    SearchQuery.setSql(QStringLiteral("SELECT * FROM CLIENTS WHERE 1 = 0"));
    SearchQuery.setKeyColumns({"PROF_NUM", "AUTOCLIENTNO"});
    SearchQuery.setReadOnly(true);
    clientColumns(SearchQuery);

    // A client matches when any one of the LIKE conditions holds; the query has no profile
    // condition, so clients of every profile are compared.
    ConflictQuery.setSql(QStringLiteral("SELECT *\n"
                                        "FROM CLIENTS\n"
                                        "WHERE \n"
                                        "(CLIENTS.CONTACTLASTNAME LIKE :LAST OR \n"
                                        "CLIENTS.PHONENUMBER LIKE :PHONE1 OR\n"
                                        "CLIENTS.HOMENUMBER LIKE :PHONE1 OR\n"
                                        "CLIENTS.HOMENUMBER LIKE :PHONE2 OR\n"
                                        "CLIENTS.PHONENUMBER LIKE :PHONE2 OR\n"
                                        "CLIENTS.BILLINGADDRESS LIKE :MAINADD OR\n"
                                        "CLIENTS.ALTADDRESS LIKE :MAINADD)\n"
                                        "ORDER BY CLIENTS.CONTACTLASTNAME"));
    ConflictQuery.setKeyColumns({"PROF_NUM", "AUTOCLIENTNO"});
    ConflictQuery.setReadOnly(true);
    clientColumns(ConflictQuery);
}

// Excludes the report and search queries; keepTypedRows walks this list for pending rows.
QList<Dataset *> TDataAcc::sharedDatasets()
{
    return {&Client,      &WorkDocket,    &WTimeEntry,  &DEntries,  &ClientType,    &OfficeInfo,
            &DCategories, &DForCats,      &WCategories, &WorkType,  &ContactsTable, &EventsTable,
            &TasksTable,  &Certification, &CertLookup,  &DocManage, &ResList};
}

// All opening happens inside one DataSession operation.
void TDataAcc::ConnectQueries()
{
    if (!m_docketDB.isConnected())
        return;
    DataSession::Operation op(m_session);
    // Masters through OfficeInfo are opened before the profile is located.
    for (Dataset *ds : {&Client, &WorkDocket, &WTimeEntry, &DEntries, &ClientType, &OfficeInfo})
        ds->open();
    // The stored default profile; the first profile stays current when it does not exist.
    const int profile = Settings().read(keys::ProfileNum);
    // The profile is located only when the current one differs, avoiding a needless move; e.g.
    // stored 2 with profile 1 current moves to 2.
    if (OfficeInfo.value(QStringLiteral("PROF_NUM")).toInt() != profile)
        OfficeInfo.locate(QStringLiteral("PROF_NUM"), profile);
    // These are opened after the profile is located, so the profile's lookup lists open on the
    // chosen profile.
    for (Dataset *ds : {&DCategories, &DForCats, &WCategories, &WorkType, &ContactsTable, &EventsTable, &TasksTable,
                        &Certification, &CertLookup, &DocManage})
        ds->open();
    // The report connection is dropped and made again with the main connection's settings.
    DataSetCompatibleConnect();
    ResList.open();
    // Last, so that every dataset is open and can be moved to the kept masters' rows.
    storeKeptRows();
}

// Records each shared dataset's pending insert or edit with its master chain; previous kept rows
// are discarded.
void TDataAcc::keepTypedRows()
{
    m_keptRows.clear();
    // The database name is kept so storeKeptRows can refuse to store the rows into another
    // database.
    m_keptRowsDatabase = m_docketDB.params().database;
    for (Dataset *ds : sharedDatasets()) {
        std::optional<Dataset::PendingRow> row = ds->pendingRow();
        if (!row)
            continue;
        KeptRow kept{ds, {}, *row};
        // Walks up the chain and prepends, so the list runs outermost first: a DEntries row yields
        // OfficeInfo, Client, WorkDocket.
        for (Dataset *m = ds->master(); m; m = m->master())
            kept.masters.prepend({m, m->bookmark()});
        m_keptRows << kept;
    }
}

void TDataAcc::storeKeptRows()
{
    // The list is emptied before any row is stored, so a failure or a later call never stores the
    // same row twice.
    const QList<KeptRow> kept = std::exchange(m_keptRows, {});
    // Rows typed for another database are dropped without being stored.
    if (m_docketDB.params().database != m_keptRowsDatabase)
        return;
    for (const KeptRow &k : kept) {
        try {
            // Masters are positioned outermost first, so each inner master is sought among the
            // rows of the right outer one; an empty bookmark leaves that master where it is.
            for (const auto &[master, position] : k.masters)
                if (!position.isEmpty())
                    master->gotoBookmark(position);
            // An exception here stops only this row; the loop goes on with the next kept row.
            k.dataset->resumePendingRow(k.row);
        } catch (const SilentAbort &) {
        } catch (const std::exception &e) {
            // The typing stays in the dataset whenever it could be entered again.
            Interaction::current().message(QString(),
                                           QStringLiteral("The row typed before the connection was lost could not "
                                                          "be stored: %1")
                                               .arg(QString::fromUtf8(e.what())),
                                           Interaction::Icon::Error, Interaction::Ok);
        }
    }
}

// Report queries close first, then the shared datasets.
void TDataAcc::CloseQueries()
{
    DataSession::Operation op(m_session);
    for (Dataset *ds : {&Finalq1, &Finalq2, &Finalq3, &Finalq4, &SearchQuery, &ConflictQuery})
        ds->close();
    // Details before masters, so that no detail is read again for a closing master.
    for (Dataset *ds : {&TasksTable, &ContactsTable, &EventsTable, &ResList, &DForCats, &DCategories, &WorkType,
                        &WCategories, &Certification, &CertLookup, &ClientType, &WTimeEntry, &DEntries, &DocManage,
                        &WorkDocket, &Client, &OfficeInfo})
        ds->close();
    // The browsing transaction is ended only when there is a connection to end it on.
    if (m_docketDB.isConnected())
        m_session.endReadTransaction();
}

// Typed rows are kept before CloseQueries, since the pending rows are read from the open datasets.
void TDataAcc::DisconnectAll()
{
    keepTypedRows();
    try {
        // Only database errors from closing are ignored; any other exception propagates before the
        // connections are dropped.
        CloseQueries();
    } catch (const db::Error &) {
    }
    // The report connection is dropped first, then the main one; each is skipped when not
    // connected.
    for (db::Attachment *att : {&m_compatible, &m_docketDB}) {
        if (!att->isConnected())
            continue;
        try {
            att->disconnect();
        } catch (const db::Error &) {
            // When the server cannot take the disconnect, the attachment is marked disconnected on
            // this side.
            att->forceDisconnected();
        }
    }
}

void TDataAcc::DataSetCompatibleConnect()
{
    // An existing report connection is dropped first, forcibly if the server refuses.
    if (m_compatible.isConnected()) {
        try {
            m_compatible.disconnect();
        } catch (const db::Error &) {
            m_compatible.forceDisconnected();
        }
    }
    // A failure to connect propagates to the caller.
    m_compatible.connect(m_docketDB.params());
}

QStringList TDataAcc::GetRoles()
{
    QStringList roles;
    try {
        // Runs in the DDL transaction, the one meant for system-table reads.
        m_ddl.run([&](db::Transaction &tra) {
            // Only the program's roles: the server's own (RDB$ADMIN) would be offered to every user.
            db::Statement st(tra, QStringLiteral("select * from rdb$roles where coalesce(rdb$system_flag, 0) = 0 "
                                                 "order by RDB$ROLE_NAME"));
            // The column index is looked up once, before fetching.
            const int col = st.columnIndex(QStringLiteral("RDB$ROLE_NAME"));
            st.open();
            while (st.fetch()) {
                // Role names are padded CHAR values, so they are trimmed; a blank name is skipped.
                const QString name = st.value(col).toString().trimmed();
                if (!name.isEmpty())
                    roles << name;
            }
        });
    } catch (const db::Error &e) {
        // The error is shown and the names fetched before it are still returned.
        Interaction::current().error(e.text());
    }
    return roles;
}

// Runs as one session operation, so the four queries reopen together.
void TDataAcc::SetFinalQueryParams()
{
    DataSession::Operation op(m_session);
    // Without a current row the parameter is null; a comparison with null never holds in SQL, so
    // the queries then return no rows.
    const QVariant docket = WorkDocket.hasCurrentRow() ? WorkDocket.value(QStringLiteral("INVOICEID")) : QVariant();
    const QVariant client = Client.hasCurrentRow() ? Client.value(QStringLiteral("AUTOCLIENTNO")) : QVariant();
    const QVariant profile = OfficeInfo.hasCurrentRow() ? OfficeInfo.value(QStringLiteral("PROF_NUM")) : QVariant();
    for (Dataset *q : {&Finalq1, &Finalq2, &Finalq3}) {
        q->setParam(QStringLiteral("DocketNumber"), docket);
        q->setParam(QStringLiteral("CLIENTNO"), client);
        q->setParam(QStringLiteral("PROF_NUM"), profile);
    }
    // The client number is passed as a string to :social; a null client stays null.
    Finalq4.setParam(QStringLiteral("social"), client.isNull() ? QVariant() : QVariant(client.toString()));
    Finalq4.setParam(QStringLiteral("PROF_NUM"), profile);
    for (Dataset *q : {&Finalq1, &Finalq2, &Finalq3, &Finalq4})
        q->reopen();
}

// The emitter is handed to the session under the view's role rather than called now.
void TDataAcc::request(const QString &role, std::function<void()> emitter)
{
    m_session.defer(role, std::move(emitter));
}

// An inactive Client or one without a current row gives an empty text; otherwise the display texts
// are joined, e.g. "Smith, Ann".
QString TDataAcc::currentClientName() const
{
    if (!Client.isActive() || !Client.hasCurrentRow())
        return QString();
    return Client.text(QStringLiteral("CONTACTLASTNAME")) + QStringLiteral(", ") +
           Client.text(QStringLiteral("CONTACTFIRSTNAME"));
}

// The record rules of the shared datasets: validation, insert guards, delete confirmations,
// refreshes after posting, copies between rows, and the calls to the views by role.
#include "datalinker.h"

#include "core/errors.h"
#include "core/interaction.h"
#include "data/amountbounds.h"

namespace {

// Which empty columns stop a post.
enum class RequiredTest {
    NotNullable,            // declared NOT NULL in the database
    Required,               // declared NOT NULL or marked required, unless marked not required
    NotNullableAndRequired, // declared NOT NULL and not marked not required
};

bool counts(const ColumnInfo &c, RequiredTest test)
{
    switch (test) {
    case RequiredTest::NotNullable:
        return !c.nullable;
    case RequiredTest::Required:
        return (!c.nullable || c.required) && !c.notRequired;
    case RequiredTest::NotNullableAndRequired:
        return !c.nullable && !c.notRequired;
    }
    return false;
}

// Walks the row's columns in order; the first empty one that counts stops the post.
void checkRequired(Dataset &ds, RequiredTest test)
{
    for (int i = 0; i < ds.columnCount(); ++i) {
        const ColumnInfo &c = ds.columnInfo(i);
        if (!counts(c, test) || !ds.value(i).isNull())
            continue;
        Interaction::current().message(
            QString(), QStringLiteral("The field \"%1\" must have a value. Post aborted.").arg(c.displayLabel()),
            Interaction::Icon::None, Interaction::Ok);
        throw SilentAbort();
    }
}

Dataset::Hook validation(RequiredTest test)
{
    return [test](Dataset &ds) { checkRequired(ds, test); };
}

// A delete question, unless the data module has it switched off for the dataset: anything but OK
// cancels the delete silently.
Dataset::Hook confirmDelete(const TDataAcc &dm, const QString &text, Interaction::Icon icon)
{
    return [&dm, text, icon](Dataset &ds) {
        if (!dm.confirmsDelete(ds))
            return;
        const QString title =
            icon == Interaction::Icon::Warning ? QStringLiteral("Warning") : QStringLiteral("Confirm");
        if (Interaction::current().message(title, text, icon, Interaction::Ok | Interaction::Cancel, Interaction::Ok) !=
            Interaction::Ok)
            throw SilentAbort();
    };
}

// A row whose master another user deleted while it was typed: the foreign key names no row.
Dataset::ErrorTranslator missingMaster(const QString &constraint, std::function<QString()> sentence)
{
    return [constraint, sentence = std::move(sentence)](db::Error &error) {
        if (error.hasCode(335544466) && error.text().contains(constraint)) // isc_foreign_key
            error.setText(sentence());
    };
}

} // namespace

void TDataAcc::setConfirmDelete(Dataset &dataset, bool on)
{
    if (on)
        m_quietDeletes.remove(&dataset);
    else
        m_quietDeletes.insert(&dataset);
}

bool TDataAcc::confirmsDelete(const Dataset &dataset) const
{
    return !m_quietDeletes.contains(&dataset);
}

void TDataAcc::installBillingRules()
{
    using E = Dataset::Event;

    const auto docketGone = [](const Dataset &entries) {
        return [&entries] {
            return QStringLiteral("The docket \"%1\" no longer exists; another user may have deleted it.")
                .arg(entries.text(QStringLiteral("INVOICEID")));
        };
    };
    WTimeEntry.setErrorTranslator(missingMaster(QStringLiteral("FK_TIMEENTRIES_DOCKET"), docketGone(WTimeEntry)));
    DEntries.setErrorTranslator(missingMaster(QStringLiteral("FK_DISBURSEMENTENTRIES_DOCKET"), docketGone(DEntries)));
    WorkDocket.setErrorTranslator(missingMaster(QStringLiteral("FK_INVOICE_CLIENT"), [this] {
        return QStringLiteral("The client \"%1\" no longer exists; another user may have deleted it.")
            .arg(currentClientName());
    }));

    // Validation before posting.
    for (Dataset *ds : {&WorkDocket, &OfficeInfo, &DCategories})
        ds->on(E::BeforePost, validation(RequiredTest::NotNullable));
    for (Dataset *ds : {&WTimeEntry, &ClientType, &WorkType, &DForCats})
        ds->on(E::BeforePost, validation(RequiredTest::Required));
    for (Dataset *ds : {&DEntries, &Certification})
        ds->on(E::BeforePost, validation(RequiredTest::NotNullableAndRequired));
    DEntries.on(E::BeforePost, [](Dataset &ds) { AmountBounds::checkDisbursementTotal(ds); });
    // A billing increment of 0 would divide time by nothing: it is stored as 1, and so is an empty
    // or negative one, which would round time the wrong way or not at all.
    OfficeInfo.on(E::BeforePost, [](Dataset &ds) {
        const QVariant inc = ds.value(QStringLiteral("BILLINGINCREMENT"));
        if (inc.isNull() || inc.toInt() <= 0)
            ds.setValue(QStringLiteral("BILLINGINCREMENT"), 1);
    });

    // Entries need a docket.
    WTimeEntry.on(E::BeforeInsert, [this](Dataset &) {
        if (WorkDocket.isEmpty())
            throw AppError(QStringLiteral("Please create an invoice before adding time entries."));
    });
    DEntries.on(E::BeforeInsert, [this](Dataset &) {
        if (WorkDocket.isEmpty())
            throw AppError(QStringLiteral("Please create an invoice before adding disbursements."));
    });

    // Questions before deleting.
    Client.on(
        E::BeforeDelete,
        confirmDelete(*this,
                      QStringLiteral("Are you sure you wish to delete this client? All related dockets and stored "
                                     "documents will also be deleted. This may affect other users on the network."),
                      Interaction::Icon::Warning));
    WorkDocket.on(
        E::BeforeDelete,
        confirmDelete(*this,
                      QStringLiteral("Are you sure you wish to delete this docket? All related time entries and "
                                     "disbursements will also be deleted. This may affect other users on the "
                                     "network."),
                      Interaction::Icon::Warning));
    WTimeEntry.on(E::BeforeDelete, confirmDelete(*this, QStringLiteral("Are you sure you wish to delete this time entry?"),
                                                 Interaction::Icon::Warning));
    DEntries.on(E::BeforeDelete, confirmDelete(*this, QStringLiteral("Are you sure you wish to delete this disbursement?"),
                                               Interaction::Icon::Warning));
    // A profile's clients, with their dockets and entries, would be left where nothing reaches them.
    OfficeInfo.on(E::BeforeDelete, [this](Dataset &ds) {
        const qint64 clients = m_main.run([&ds](db::Transaction &tra) {
            return db::selectValue(tra, QStringLiteral("SELECT COUNT(*) FROM CLIENTS WHERE PROF_NUM = :PROF_NUM"),
                                   {{QStringLiteral("PROF_NUM"), ds.value(QStringLiteral("PROF_NUM"))}})
                .toLongLong();
        });
        if (clients > 0)
            throw AppError(QStringLiteral("The profile \"%1\" cannot be deleted: it still has %2 %3. Delete its "
                                          "clients first.")
                               .arg(ds.text(QStringLiteral("PNAME")))
                               .arg(clients)
                               .arg(clients == 1 ? QStringLiteral("client") : QStringLiteral("clients")));
    });
    for (Dataset *ds : {&ClientType, &DCategories, &DForCats, &WorkType, &OfficeInfo, &WCategories, &Certification})
        ds->on(E::BeforeDelete, confirmDelete(*this, QStringLiteral("Are you sure you wish to delete this item?"),
                                              Interaction::Icon::Question));

    // After posting.
    Client.on(E::AfterPost, [this](Dataset &) {
        request(QStringLiteral("clientName"), [this] { emit clientNameChanged(currentClientName()); });
        request(QStringLiteral("Client.refresh"), [this] { Client.refresh(); });
    });
    for (Dataset *ds : {&WTimeEntry, &DEntries})
        ds->on(E::AfterPost,
               [this, ds](Dataset &) { request(ds->name() + QStringLiteral(".refresh"), [ds] { ds->refresh(); }); });
    DForCats.on(E::AfterPost,
                [this](Dataset &) { request(QStringLiteral("DForCats.reopen"), [this] { DForCats.reopen(); }); });
    WCategories.on(E::AfterPost,
                   [this](Dataset &) { request(QStringLiteral("WorkType.reopen"), [this] { WorkType.reopen(); }); });
    OfficeInfo.on(E::AfterPost, [this](Dataset &) {
        const int position = OfficeInfo.currentRow();
        request(QStringLiteral("OfficeInfo.reopen"), [this, position] {
            OfficeInfo.reopen();
            while (OfficeInfo.rowCount() <= position && OfficeInfo.canFetchMore())
                OfficeInfo.fetchMore();
            OfficeInfo.setCurrentRow(std::min(position, OfficeInfo.rowCount() - 1));
        });
    });
    for (Dataset *ds : {&Certification, &CertLookup})
        ds->on(E::AfterPost, [this](Dataset &) {
            request(QStringLiteral("Certification.refresh"), [this] {
                // Each docket shows its certification's text: read them again.
                for (Dataset *d : {&WorkDocket, &Certification, &CertLookup})
                    if (d->isActive())
                        d->refresh();
            });
        });

    // Picking a docket type while a docket is edited copies the type's values into it.
    ClientType.on(E::AfterScroll, [this](Dataset &type) {
        if (!WorkDocket.isEditing() || !type.hasCurrentRow())
            return;
        WorkDocket.setValue(QStringLiteral("DOCKTYPE"), type.value(QStringLiteral("CLIENTTYPE")));
        for (const char *c : {"DISCOUNT", "OCLFLAG", "LAOFLAG"})
            WorkDocket.setValue(QString::fromLatin1(c), type.value(QString::fromLatin1(c)));
    });

    // The views, by role.
    // The summary takes the docket's discount and the profile's tax rate from their current rows,
    // so it is asked for while those rows are typed into too: a discount shows in the totals as
    // it is typed.
    auto summaryFor = [this](const Dataset &) {
        request(QStringLiteral("summary"), [this] { emit summaryRefreshRequested(); });
    };
    auto invoiceLabel = [this] {
        request(QStringLiteral("invoiceLabel"), [this] { emit invoiceLabelRefreshRequested(); });
    };
    Client.on(E::AfterScroll, [this, summaryFor](Dataset &ds) {
        request(QStringLiteral("clientName"), [this] { emit clientNameChanged(currentClientName()); });
        request(QStringLiteral("documentClient"), [this] { emit documentClientChanged(currentClientName()); });
        request(QStringLiteral("clientPanel"), [this] { emit clientPanelRefreshRequested(); });
        summaryFor(ds);
    });
    Client.on(E::DataChange, [invoiceLabel](Dataset &) { invoiceLabel(); });
    WorkDocket.on(E::AfterScroll, summaryFor);
    WorkDocket.on(E::DataChange, [summaryFor, invoiceLabel](Dataset &ds) {
        summaryFor(ds);
        invoiceLabel();
    });
    for (Dataset *ds : {&WTimeEntry, &DEntries, &OfficeInfo}) {
        ds->on(E::AfterScroll, summaryFor);
        ds->on(E::DataChange, summaryFor);
    }

    // Documents: the progress of a post.
    DocManage.on(E::BeforePost, [this](Dataset &) {
        emit documentProgress(0);
        emit documentProgress(4);
    });
    DocManage.setBlobProgress(
        [this](qint64 done, qint64 total) { emit documentProgress(total > 0 ? int(done * 100 / total) : 0); });
    DocManage.on(E::AfterPost, [this](Dataset &) { emit documentProgress(0); });
}

void TDataAcc::installPlannerRules()
{
    using E = Dataset::Event;

    // Tasks and contacts follow the current resource.
    ResList.on(E::DataChange, [this](Dataset &) {
        request(QStringLiteral("planner.follow"), [this] {
            if (ResList.hasCurrentRow() && !ResList.isEditing())
                ContactsTable.setParam(QStringLiteral("RESOURCE"), ResList.value(QStringLiteral("RESOURCEID")));
            for (Dataset *d : {&TasksTable, &ContactsTable})
                if (d->isActive() && !d->isEditing())
                    d->refresh();
        });
    });
    ContactsTable.on(E::DataChange, [this](Dataset &) {
        if (ResList.hasCurrentRow() && ResList.state() != Dataset::State::Insert)
            ContactsTable.setParam(QStringLiteral("RESOURCE"), ResList.value(QStringLiteral("RESOURCEID")));
    });

    // The owner is the current resource, whatever the row held.
    for (Dataset *ds : {&ContactsTable, &TasksTable})
        ds->on(E::BeforePost, [this](Dataset &d) {
            if (ResList.hasCurrentRow())
                d.setValue(QStringLiteral("RESOURCEID"), ResList.value(QStringLiteral("RESOURCEID")));
        });

    // The contacts panel's editing mode.
    for (E e : {E::AfterInsert, E::AfterEdit})
        ContactsTable.on(e, [this](Dataset &) { emit contactsEditingChanged(true); });
    ContactsTable.on(E::AfterCancel, [this](Dataset &) { emit contactsEditingChanged(false); });
    ContactsTable.on(E::AfterPost, [this](Dataset &) {
        request(QStringLiteral("ContactsTable.reopen"), [this] { ContactsTable.reopen(); });
        emit contactsEditingChanged(false);
    });
    ContactsTable.on(E::BeforeDelete,
                     confirmDelete(*this, QStringLiteral("Delete this contact?"), Interaction::Icon::Question));
    TasksTable.on(E::AfterPost,
                  [this](Dataset &) { request(QStringLiteral("TasksTable.reopen"), [this] { TasksTable.reopen(); }); });

    auto plannerReload = [this] {
        if (TasksTable.isActive() && !TasksTable.isEditing())
            TasksTable.refresh();
        if (EventsTable.isActive() && !EventsTable.isEditing())
            EventsTable.refresh();
        emit plannerMonthViewReloadRequested();
    };
    ResList.on(E::AfterPost, [this, plannerReload](Dataset &) {
        request(QStringLiteral("planner.resourcePosted"), [this, plannerReload] {
            emit plannerResourcesRebuildRequested();
            plannerReload();
        });
    });
    // Deleting a resource takes its appointments and contacts with it: the user types "yes" first.
    ResList.on(E::BeforeDelete, [this](Dataset &) {
        if (!m_confirmResourceDeletion || !m_confirmResourceDeletion())
            throw SilentAbort();
    });
    ResList.on(E::AfterDelete, [this, plannerReload](Dataset &) {
        request(QStringLiteral("planner.resourceDeleted"), [this, plannerReload] {
            ResList.reopen();
            plannerReload();
            emit plannerResourcesRebuildRequested();
        });
    });
}

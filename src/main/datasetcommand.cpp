/*
 * Implements commands that act on one bound dataset: each maps its Operation to a fixed caption
 * and to one TDatasetLink call. Binding connects the dataset's changed signal to a queued,
 * coalesced recalculation of the enabled state, which depends on whether the dataset is browsing,
 * editing or searching. Running goes through TCommand::run into perform, which does nothing when
 * unbound or disabled and recomputes the state at once afterwards. The Order command carries its
 * own popup menu of the dataset's orderings, rebuilt each time it is shown.
 */
#include "datasetcommand.h"

#include "core/interaction.h"
#include "datasetlink.h"
#include "useroperation.h"

#include <QCursor>
#include <QMenu>

// Caption and hint are the same word, so "First" also appears in the status bar; the category is
// what tells the families apart.
TDatasetCommand::TDatasetCommand(const QString &name, Operation operation, const QString &category, QObject *parent)
    : TCommand(name, captionOf(operation), captionOf(operation), category, parent), m_operation(operation)
{
    setOperation([this] { perform(); });
    if (operation == Operation::Order) {
        // The menu has no parent, so the destructor deletes it.
        m_orderMenu = new QMenu;
        connect(m_orderMenu, &QMenu::aboutToShow, this, &TDatasetCommand::fillOrderMenu);
        setMenu(m_orderMenu);
    }
    // While unbound this leaves the command disabled until bind is called.
    updateEnabled();
}

TDatasetCommand::~TDatasetCommand()
{
    delete m_orderMenu;
}

QString TDatasetCommand::captionOf(Operation operation)
{
    switch (operation) {
    case Operation::First:
        return QStringLiteral("First");
    case Operation::Prior:
        return QStringLiteral("Prior");
    case Operation::Next:
        return QStringLiteral("Next");
    case Operation::Last:
        return QStringLiteral("Last");
    case Operation::Insert:
        return QStringLiteral("New");
    case Operation::Edit:
        return QStringLiteral("Edit");
    case Operation::Post:
        return QStringLiteral("Save");
    case Operation::Cancel:
        return QStringLiteral("Cancel");
    case Operation::Delete:
        return QStringLiteral("Delete");
    case Operation::Refresh:
        return QStringLiteral("Refresh");
    case Operation::Search:
        return QStringLiteral("Search Rows");
    case Operation::Order:
        return QStringLiteral("Order Rows");
    case Operation::Count:
        return QStringLiteral("Count Rows");
    }
    return {};
}

QString TDatasetCommand::countText(qint64 rows)
{
    return QStringLiteral("Row count: %1").arg(rows);
}

void TDatasetCommand::bind(TDatasetLink *dataset)
{
    // Dropping every connection from the old dataset to this command stops its changes from
    // reaching here; binding null leaves the command disabled.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (dataset)
        connect(dataset, &TDatasetLink::changed, this, &TDatasetCommand::scheduleUpdate);
    updateEnabled();
}

void TDatasetCommand::scheduleUpdate()
{
    // Any number of changed signals before the event loop runs again produce a single
    // updateEnabled call.
    if (m_updatePending)
        return;
    m_updatePending = true;
    QMetaObject::invokeMethod(this, &TDatasetCommand::updateEnabled, Qt::QueuedConnection);
}

void TDatasetCommand::updateEnabled()
{
    // The flag is cleared first, so a change reported during this update schedules another one.
    m_updatePending = false;
    TDatasetLink *d = m_dataset;
    bool on = false;
    if (d && d->isActive()) {
        const bool browsing = !d->isEditing() && !d->isSearching();
        switch (m_operation) {
        case Operation::First:
        case Operation::Prior:
            on = browsing && !d->isFirstRow();
            break;
        case Operation::Next:
        case Operation::Last:
            on = browsing && !d->isLastRow();
            break;
        case Operation::Insert:
            on = browsing && d->canInsert();
            break;
        case Operation::Edit:
        case Operation::Delete:
            on = browsing && d->hasCurrentRow() && d->canModify();
            break;
        case Operation::Post:
        case Operation::Cancel:
            // In search mode saving applies the criteria and cancelling leaves search mode.
            on = d->isEditing() || d->isSearching();
            break;
        case Operation::Refresh:
            on = browsing;
            break;
        case Operation::Search:
            // Search stays enabled in search mode so that a second press can run the search.
            on = !d->isEditing();
            break;
        case Operation::Order:
            on = browsing && !d->orderingNames().isEmpty();
            break;
        case Operation::Count:
            on = browsing;
            break;
        }
    }
    setEnabled(on);
}

void TDatasetCommand::fillOrderMenu()
{
    // Rebuilt from scratch on each show, so the list always matches the dataset's current
    // orderings, with the current one checked.
    m_orderMenu->clear();
    if (!m_dataset)
        return;
    const QString current = m_dataset->ordering();
    for (const QString &name : m_dataset->orderingNames()) {
        QAction *item = m_orderMenu->addAction(name);
        item->setCheckable(true);
        item->setChecked(name == current);
        // Each name is captured by value, so the item sets the ordering it showed even after the
        // loop moves on.
        connect(item, &QAction::triggered, this, [this, name] {
            runUserOperation([this, name] {
                if (m_dataset)
                    m_dataset->setOrdering(name);
            });
        });
    }
}

void TDatasetCommand::perform()
{
    TDatasetLink *d = m_dataset;
    // run() can be called directly, so the enabled state is tested here as well as by the action.
    if (!d || !isEnabled())
        return;
    switch (m_operation) {
    case Operation::First:
        d->first();
        break;
    case Operation::Prior:
        d->prior();
        break;
    case Operation::Next:
        d->next();
        break;
    case Operation::Last:
        d->last();
        break;
    case Operation::Insert:
        d->insert();
        break;
    case Operation::Edit:
        d->edit();
        break;
    case Operation::Post:
        d->post();
        break;
    case Operation::Cancel:
        d->cancel();
        break;
    case Operation::Delete:
        d->deleteRow();
        break;
    case Operation::Refresh:
        d->refresh();
        break;
    case Operation::Search:
        // A second press runs the search typed in search mode.
        if (d->isSearching())
            d->runSearch();
        else
            d->enterSearch();
        break;
    case Operation::Order:
        fillOrderMenu();
        m_orderMenu->popup(QCursor::pos());
        break;
    case Operation::Count:
        Interaction::current().inform(countText(d->recordCount()), applicationTitle());
        break;
    }
    // The state is recomputed now instead of waiting for the queued update.
    updateEnabled();
}

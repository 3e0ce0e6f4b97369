#pragma once

#include "command.h"

#include <QPointer>

class QMenu;
#include "datasetlink.h"

// A command acting generically on one shared dataset. Unlike program commands it enables and
// disables itself from the dataset's state: navigation is off at the respective end, save and
// cancel are on only while a row is edited or inserted or criteria are typed (search mode), edit and delete only with a current row,
// new only when the dataset can insert.
class TDatasetCommand : public TCommand {
    Q_OBJECT
public:
    enum class Operation {
        First,
        Prior,
        Next,
        Last,
        Insert,
        Edit,
        Post,
        Cancel,
        Delete,
        Refresh,
        Search,
        Order,
        Count
    };
    Q_ENUM(Operation)

    TDatasetCommand(const QString &name, Operation operation, const QString &category, QObject *parent = nullptr);
    ~TDatasetCommand() override;

    Operation operation() const { return m_operation; }
    void bind(TDatasetLink *dataset);
    TDatasetLink *dataset() const { return m_dataset; }

    // Re-checks the enabled state against the dataset.
    void updateEnabled();
    // The same once the dataset's current change is complete (checking may read rows ahead, which
    // must not happen inside the dataset's own notifications).
    void scheduleUpdate();
    // "Order Rows": the dataset's orderings by name, the one in use checked; choosing one orders
    // the rows by it. Refilled each time it opens.
    QMenu *orderMenu() const { return m_orderMenu; }
    void fillOrderMenu();

    static QString captionOf(Operation operation);
    static QString countText(qint64 rows);

private:
    void perform();

    Operation m_operation;
    QPointer<TDatasetLink> m_dataset;
    QMenu *m_orderMenu = nullptr;
    bool m_updatePending = false;
};

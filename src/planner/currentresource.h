#pragma once

#include "data/dataset.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

// The current resource (the current row of the resource dataset, ResList) for the views that
// follow it: the planner's "Primary Resource:" label, the contacts and the to-do list. It reports
// a change only when the resource's id or name really changed, however often the dataset moves,
// re-reads or is narrowed; a row being inserted is not a resource yet.
class TCurrentResource : public QObject {
    Q_OBJECT

public:
    explicit TCurrentResource(Dataset &resources, QObject *parent = nullptr);

    // Null when there is no current resource.
    QVariant id() const { return m_id; }
    QString description() const { return m_description; }

signals:
    void changed(const QVariant &id, const QString &description);

private:
    void follow();

    QPointer<Dataset> m_resources;
    QVariant m_id;
    QString m_description;
};

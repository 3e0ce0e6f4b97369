/*
 * Watches the resource dataset and keeps the current row's RESOURCEID and DESCRIPTION. It emits
 * changed only when either value differs from the last pair it recorded.
 */
#include "currentresource.h"

TCurrentResource::TCurrentResource(Dataset &resources, QObject *parent) : QObject(parent), m_resources(&resources)
{
    connect(&resources, &Dataset::currentRowChanged, this, &TCurrentResource::follow);
    connect(&resources, &Dataset::reset, this, &TCurrentResource::follow);
    connect(&resources, &Dataset::rowChanged, this, &TCurrentResource::follow);
    connect(&resources, &Dataset::stateChanged, this, &TCurrentResource::follow);
    // Runs once at construction, so id() and description() are set before any dataset signal
    // arrives.
    follow();
}

void TCurrentResource::follow()
{
    QVariant id;
    QString description;
    // A gone or inactive dataset, no current row, or an insert in progress leaves a null id and an
    // empty description, which means no resource.
    if (m_resources && m_resources->isActive() && m_resources->hasCurrentRow() &&
        m_resources->state() != Dataset::State::Insert) {
        id = m_resources->value(QStringLiteral("RESOURCEID"));
        description = m_resources->text(QStringLiteral("DESCRIPTION"));
    }
    if (id == m_id && description == m_description)
        return;
    m_id = id;
    m_description = description;
    emit changed(m_id, m_description);
}

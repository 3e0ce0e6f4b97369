/*
 * Lists the six client orders and applies one to the client dataset, telling the views through the
 * two signals, cleared text first.
 */
#include "clientsort.h"

#include "data/dataset.h"

const QList<ClientSortField> &clientSortFields()
{
    static const QList<ClientSortField> fields{
        {QStringLiteral("Surname"), QStringLiteral("CONTACTLASTNAME"), QStringLiteral("Last Name")},
        {QStringLiteral("Given Name"), QStringLiteral("CONTACTFIRSTNAME"), QStringLiteral("First Name")},
        {QStringLiteral("Program Client Code"), QStringLiteral("AUTOCLIENTNO"), QStringLiteral("AUTOCLIENTNO")},
        {QStringLiteral("Office Client Number"), QStringLiteral("INTERNALCLIENTNO"),
         QStringLiteral("Internal Client #")},
        {QStringLiteral("Postal/Zip"), QStringLiteral("POSTALCODE"), QStringLiteral("Postal")},
        {QStringLiteral("Company"), QStringLiteral("COMPANY"), QStringLiteral("COMPANY")},
    };
    return fields;
}

TClientSort::TClientSort(Dataset &client, QObject *parent) : QObject(parent), m_client(client) {}

void TClientSort::apply(int index)
{
    // Any index outside 0 to 5, for example a stored 7 or −1, falls back to 0, Surname.
    m_index = index >= 0 && index < clientSortFields().size() ? index : 0;
    emit searchTextCleared();
    // A new ordering re-reads the list itself; only the same one needs reading again.
    const bool sameOrder = m_client.ordering() == current().ordering && !m_client.orderingDescending();
    m_client.setOrdering(current().ordering);
    emit sortFieldChanged(current());
    if (sameOrder && m_client.isActive())
        m_client.refresh();
}

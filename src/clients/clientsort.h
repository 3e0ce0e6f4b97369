#pragma once

#include <QList>
#include <QObject>
#include <QString>

class Dataset;

// One order of the client list: the name the user sees in the sort list, the column it sorts and
// searches by, and the client dataset's ordering item.
struct ClientSortField {
    QString sortName; // "Surname"
    QString column;   // CONTACTLASTNAME
    QString ordering; // "Last Name"
};

// The six orders, by their index (the ClientSortField setting).
const QList<ClientSortField> &clientSortFields();

// The client list's sort field: choosing one empties both incremental search boxes, orders the
// client list by it, points the boxes at its column, names it in the list's search label and the
// incremental search panel's caption, and re-reads the list. The views follow the signals.
class TClientSort : public QObject {
    Q_OBJECT
public:
    explicit TClientSort(Dataset &client, QObject *parent = nullptr);

    // An index outside the six chooses the first (Surname).
    void apply(int index);
    int index() const { return m_index; }
    const ClientSortField &current() const { return clientSortFields().at(m_index); }

signals:
    void searchTextCleared();
    void sortFieldChanged(const ClientSortField &field);

private:
    Dataset &m_client;
    int m_index = 0;
};

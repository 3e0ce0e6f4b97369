/*
 * Keeps a view's item list and selection in step with its source. Each write runs through the
 * source inside plannererrors::guarded, and the local list changes only when that reports success.
 * Reads keep the selection by item id.
 */
#include "itemstore.h"

#include "plannererrors.h"

void TPlannerItemStore::setSource(TPlannerItemSource *source, QObject *view, std::function<void()> refresh)
{
    // The old connection is dropped first, so a replaced source no longer triggers this view's
    // refresh.
    QObject::disconnect(m_sourceChanged);
    m_source = source;
    if (source)
        m_sourceChanged = QObject::connect(source, &TPlannerItemSource::changed, view, std::move(refresh));
}

int TPlannerItemStore::indexOf(const QString &id) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].id() == id)
            return i;
    return -1;
}

const TPlannerItem *TPlannerItemStore::selectedItem() const
{
    return m_selected >= 0 && m_selected < m_items.size() ? &m_items[m_selected] : nullptr;
}

bool TPlannerItemStore::select(int index)
{
    if (index < -1 || index >= m_items.size())
        index = -1;
    if (index == m_selected)
        return false;
    m_selected = index;
    return true;
}

bool TPlannerItemStore::read(const std::function<void()> &prepare)
{
    if (!sourceActive())
        return false;
    // The selection is remembered by id because a re-read can reorder or drop items; if that id is
    // gone afterwards, nothing is selected.
    const QString selectedId = selectedItem() ? selectedItem()->id() : QString();
    const bool done = plannererrors::guarded([&] {
        if (prepare)
            prepare();
        m_items = m_source->readItems();
    });
    m_selected = selectedId.isEmpty() ? -1 : indexOf(selectedId);
    return done;
}

void TPlannerItemStore::clear()
{
    m_items.clear();
    m_selected = -1;
}

int TPlannerItemStore::insert(TPlannerItem item)
{
    const bool stored = plannererrors::guarded([&] {
        if (sourceActive())
            m_source->insertItem(item);
    });
    if (!stored)
        return -1;
    m_items.append(item);
    m_selected = int(m_items.size()) - 1;
    return m_selected;
}

bool TPlannerItemStore::update(const TPlannerItem &changed)
{
    const int index = indexOf(changed.id());
    TPlannerItem item = changed;
    const bool stored = plannererrors::guarded([&] {
        if (sourceActive())
            m_source->updateItem(item);
    });
    if (!stored)
        return false;
    // A one-off item already held is replaced in place. A recurring item, or one not held, makes
    // the store read everything, since a change to a series moves all of its occurrences.
    if (!item.isRecurring() && index >= 0) {
        m_items[index] = item;
        return true;
    }
    read();
    m_selected = -1;
    // The occurrence is found again by key and start; if several match, the last one wins.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].key == item.key && m_items[i].start == item.start)
            m_selected = i;
    return true;
}

bool TPlannerItemStore::remove(int index)
{
    if (index < 0 || index >= m_items.size())
        return false;
    const TPlannerItem item = m_items[index];
    const bool removed = plannererrors::guarded([&] {
        if (sourceActive())
            m_source->deleteItem(item);
    });
    if (!removed)
        return false;
    // The selection is cleared before any re-read, so read() has no id to restore and nothing
    // stays selected.
    m_selected = -1;
    // Deleting an occurrence excepts it from its series, so the list is read again rather than one
    // row being removed.
    if (item.isRecurring())
        read();
    else
        m_items.removeAt(index);
    return true;
}

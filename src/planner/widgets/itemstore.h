#pragma once

#include "itemsource.h"

#include <QPointer>
#include <functional>

// The items a view holds, and the selected one, kept in step with the view's item source: every
// insertion, change and deletion is written through the source first and applied to the items
// only when the source took it. A failure has been reported when a call returns false or -1.
class TPlannerItemStore {
public:
    // Reads and writes through `source` from now on; `refresh` runs in `view` whenever the source
    // changes (the previous source's call is dropped).
    void setSource(TPlannerItemSource *source, QObject *view, std::function<void()> refresh);
    TPlannerItemSource *source() const { return m_source; }
    bool sourceActive() const { return m_source && m_source->isActive(); }

    const QList<TPlannerItem> &items() const { return m_items; }
    int indexOf(const QString &id) const;
    int selected() const { return m_selected; }
    const TPlannerItem *selectedItem() const;
    // False when that item was selected already.
    bool select(int index);

    // Reads the items from an active source (after `prepare`, which tells it what to read); the
    // selected item stays selected. False when the source is switched off or failed.
    bool read(const std::function<void()> &prepare = {});
    void clear();

    // The index of the new item (selected), or -1.
    int insert(TPlannerItem item);
    // A change of a recurring item moves its whole series: the items are read again and the same
    // occurrence stays selected.
    bool update(const TPlannerItem &item);
    bool remove(int index);

private:
    QPointer<TPlannerItemSource> m_source;
    QMetaObject::Connection m_sourceChanged;
    QList<TPlannerItem> m_items;
    int m_selected = -1;
};

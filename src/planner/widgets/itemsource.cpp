/*
 * Views are told only when the switch actually changes.
 */
#include "itemsource.h"

void TPlannerItemSource::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit changed();
}

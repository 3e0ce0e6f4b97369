#pragma once

#include <QList>

// Side-by-side placement of overlapping appointments within one column of a grid, as calendars
// do it: the items are sorted by start and grouped where they overlap; each takes the first lane
// free at its start, then widens to the right over lanes that no item overlapping it uses.
struct TLane {
    int lane = 0;  // first lane the item covers
    int span = 1;  // lanes it covers
    int lanes = 1; // lanes of its group
};

struct TInterval {
    double start = 0;
    double end = 0;
};

// One placement per interval, in the order given.
QList<TLane> layoutLanes(const QList<TInterval> &intervals);

/*
 * Gives each interval a lane, a span and its group's lane count. Intervals are sorted by start,
 * split into groups chained by overlap, and packed greedily into the first lane whose last
 * interval has ended. Each is then widened over the following lanes that no interval overlapping
 * it holds.
 */
#include "itemlayout.h"

#include <algorithm>
#include <numeric>
#include <vector>

QList<TLane> layoutLanes(const QList<TInterval> &intervals)
{
    const int n = int(intervals.size());
    QList<TLane> result(n);
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // On equal starts the longer interval sorts first, so it takes the lower lane.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (intervals[a].start != intervals[b].start)
            return intervals[a].start < intervals[b].start;
        return intervals[a].end > intervals[b].end;
    });
    const auto overlap = [&](int a, int b) {
        return intervals[a].start < intervals[b].end && intervals[b].start < intervals[a].end;
    };

    size_t first = 0;
    while (first < order.size()) {
        // One group: items chained together by overlaps.
        double groupEnd = intervals[order[first]].end;
        size_t last = first + 1;
        // A group ends at the first interval starting at or after the furthest end so far; e.g.
        // [0,2), [1,3), [3,4) give groups {[0,2), [1,3)} and {[3,4)}.
        while (last < order.size() && intervals[order[last]].start < groupEnd) {
            groupEnd = std::max(groupEnd, intervals[order[last]].end);
            ++last;
        }
        std::vector<double> laneEnds;
        for (size_t i = first; i < last; ++i) {
            const TInterval &iv = intervals[order[i]];
            size_t lane = 0;
            // A lane is free once its last end is at or before this start, so touching intervals
            // share a lane.
            while (lane < laneEnds.size() && laneEnds[lane] > iv.start)
                ++lane;
            if (lane == laneEnds.size())
                laneEnds.push_back(iv.end);
            else
                laneEnds[lane] = iv.end;
            result[order[i]].lane = int(lane);
        }
        const int lanes = int(laneEnds.size());
        for (size_t i = first; i < last; ++i) {
            TLane &placed = result[order[i]];
            placed.lanes = lanes;
            int span = 1;
            // Widening stops at the first lane held by an overlapping interval; e.g. [0,2) in lane
            // 0 with [1,3) in lane 1 keeps span 1, and both get lanes = 2.
            for (int lane = placed.lane + 1; lane < lanes; ++lane) {
                bool taken = false;
                for (size_t j = first; j < last && !taken; ++j)
                    taken = j != i && result[order[j]].lane == lane && overlap(order[i], order[j]);
                if (taken)
                    break;
                ++span;
            }
            placed.span = span;
        }
        first = last;
    }
    return result;
}

/*
 * Draws appointments on a scrollable grid of time slots by positions and edits them with the mouse
 * and keys. An item store bound to an item source supplies the items. refreshItems also copies the
 * source's positions and period, and layoutItems cuts each item into segments per position and
 * gives overlapping segments lanes. paintGrid draws cells, segments, the time bar and the position
 * header from a Geometry built for the viewport or for a printed page. Along time the axis runs
 * over m_unit-minute slots of each day on a day-time source, or over whole days of the period
 * otherwise. A press starts a cell selection or an item move or resize, which is written on
 * release through updateItem; a timer checks reminders.
 */
#include "dbplanner.h"

#include "core/clock.h"
#include "plannercolor.h"
#include "plannererrors.h"
#include "waitlist.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QScrollBar>
#include <cmath>

namespace {

constexpr int edgeGrip = 4;         // pixels at an item's ends that resize it
constexpr int positionGap = 7;      // free pixels at the end of a position, to reach its cells
constexpr int captionBand = 17;     // height of an item's caption line
constexpr int alarmCheckMs = 15000; // reminders are checked this often
constexpr int dayLane = 22;         // height of an item's bar on an axis over days

// Two nulls match, a null never matches a value, and other values compare as strings, so the
// integer 3 and the text "3" are the same resource.
bool sameResource(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}

QColor textColorOn(const QColor &fill)
{
    // A fill darker than lightness 110 gets white text, and any other fill gets black.
    return fill.lightness() < 110 ? QColor(Qt::white) : QColor(Qt::black);
}

void drawBell(QPainter &p, const QRectF &r, const QColor &color)
{
    // The bell is built from fractions of r, so it scales with the rectangle; color draws only the
    // outline over a fixed gold fill.
    QPainterPath bell;
    const double w = r.width(), h = r.height();
    bell.moveTo(r.left() + w * 0.15, r.top() + h * 0.75);
    bell.cubicTo(r.left() + w * 0.25, r.top() + h * 0.6, r.left() + w * 0.15, r.top() + h * 0.1, r.center().x(),
                 r.top() + h * 0.1);
    bell.cubicTo(r.right() - w * 0.15, r.top() + h * 0.1, r.right() - w * 0.25, r.top() + h * 0.6, r.right() - w * 0.15,
                 r.top() + h * 0.75);
    bell.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1));
    p.setBrush(QColor(255, 215, 0));
    p.drawPath(bell);
    p.drawEllipse(QPointF(r.center().x(), r.top() + h * 0.85), w * 0.1, w * 0.1);
    p.restore();
}

} // namespace

// Where things are on the screen (or the printed page). t runs along the time axis, p across the
// positions; the time bar lies across the start of p, the position header across the start of t.
struct TDBPlanner::Geometry {
    bool vertical = true;
    QRect area;
    int timeBar = 0;
    int posHeader = 0;
    int groupBand = 0;
    // Pixels per slot along t and per position along p. These are fractional, so a fitted view or
    // a printed page fills its area exactly.
    double slot = 1;
    double pos = 1;
    // Scroll bar values in pixels; they stay 0 for a printed page.
    int tScroll = 0;
    int pScroll = 0;
    int slotTotal = 0;
    int positions = 0;

    int tOrigin() const { return (vertical ? area.top() : area.left()) + posHeader; }
    int pOrigin() const { return (vertical ? area.left() : area.top()) + timeBar; }
    int tVisible() const { return (vertical ? area.height() : area.width()) - posHeader; }
    int pVisible() const { return (vertical ? area.width() : area.height()) - timeBar; }
    // For example, with tOrigin 22, slot 20 and tScroll 100, slot 8 starts at 22 + 160 - 100 = 82
    // pixels.
    double tAt(double s) const { return tOrigin() + s * slot - tScroll; }
    double pAt(double p) const { return pOrigin() + p * pos - pScroll; }
    QRectF rect(double t0, double t1, double p0, double p1) const
    {
        // The same t and p values give a rectangle with x and y swapped between the two
        // orientations.
        return vertical ? QRectF(QPointF(pAt(p0), tAt(t0)), QPointF(pAt(p1), tAt(t1)))
                        : QRectF(QPointF(tAt(t0), pAt(p0)), QPointF(tAt(t1), pAt(p1)));
    }
    QRect content() const
    {
        return vertical ? QRect(area.left() + timeBar, area.top() + posHeader, pVisible(), tVisible())
                        : QRect(area.left() + posHeader, area.top() + timeBar, tVisible(), pVisible());
    }
    QRect timeBarRect() const
    {
        return vertical ? QRect(area.left(), area.top() + posHeader, timeBar, tVisible())
                        : QRect(area.left() + posHeader, area.top(), tVisible(), timeBar);
    }
    QRect headerRect() const
    {
        return vertical ? QRect(area.left() + timeBar, area.top(), pVisible(), posHeader)
                        : QRect(area.left(), area.top() + timeBar, posHeader, pVisible());
    }
};

TDBPlanner::TDBPlanner(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Mouse tracking delivers moves without a pressed button, which the hover cursor for resizing
    // needs.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAcceptDrops(false);
    // The interval is set here, but checks begin only when setAlarmsEnabled(true) starts the
    // timer.
    m_alarmTimer.setInterval(alarmCheckMs);
    connect(&m_alarmTimer, &QTimer::timeout, this, &TDBPlanner::checkAlarms);
}

TDBPlanner::~TDBPlanner() = default;

void TDBPlanner::setItemSource(TPlannerItemSource *source)
{
    // The store calls refreshItems whenever the source reports a change, and the first read is
    // done at once.
    m_store.setSource(source, this, [this] { refreshItems(); });
    refreshItems();
}

bool TDBPlanner::isDayTime() const
{
    // Without a source the planner behaves as a day-time grid.
    return !itemSource() || itemSource()->axis() == TPlannerItemSource::Axis::DayTime;
}

qint64 TDBPlanner::slotSeconds() const
{
    // With m_unit 15 a slot lasts 900 seconds; on an axis over days it lasts 86400.
    return isDayTime() ? qint64(m_unit) * 60 : 86400;
}

// ---- display settings

void TDBPlanner::setOrientation(Qt::Orientation orientation)
{
    // An open caption editor is committed first, because its place on the screen changes when the
    // axes swap.
    finishEditing(true);
    m_orientation = orientation;
    updateScrollBars();
    viewport()->update();
}

void TDBPlanner::setDisplayUnit(int minutes)
{
    // The unit must be between 1 and 60 minutes and divide a day: 15 is taken and 7 is ignored.
    if (minutes <= 0 || minutes > 60 || 1440 % minutes != 0 || minutes == m_unit)
        return;
    // The shown span is kept in minutes. From unit 30 with slots 16 to 33 (8:00 to 17:00) to unit
    // 15, the start becomes 480 / 15 = 32 and the end becomes (1020 + 14) / 15 - 1 = 67, which
    // again ends at 17:00.
    const int startMinute = m_displayStart * m_unit;
    const int endMinute = (m_displayEnd + 1) * m_unit;
    m_unit = minutes;
    const int last = slotsPerDay() - 1;
    m_displayStart = std::clamp(startMinute / minutes, 0, last);
    m_displayEnd = std::clamp((endMinute + minutes - 1) / minutes - 1, m_displayStart, last);
    layoutItems();
    emit displayRangeChanged(m_displayStart, m_displayEnd);
}

void TDBPlanner::setDisplayStart(int slot)
{
    // Start and end are clamped separately. slotCount treats an end before the start as a single
    // slot.
    m_displayStart = std::clamp(slot, 0, slotsPerDay() - 1);
    layoutItems();
}

void TDBPlanner::setDisplayEnd(int slot)
{
    m_displayEnd = std::clamp(slot, 0, slotsPerDay() - 1);
    layoutItems();
}

void TDBPlanner::setHourFormat12(bool on)
{
    m_hour12 = on;
    viewport()->update();
}

void TDBPlanner::setScaleToFit(bool on)
{
    m_scaleToFit = on;
    updateScrollBars();
    viewport()->update();
}

void TDBPlanner::setSlotSize(int pixels)
{
    // Slots are never thinner than 4 pixels.
    m_slotSize = std::max(4, pixels);
    updateScrollBars();
    viewport()->update();
}

void TDBPlanner::setDeleteButtons(bool on)
{
    m_deleteButtons = on;
    viewport()->update();
}

void TDBPlanner::setAcceptsWaitListDrops(bool on)
{
    m_acceptsDrops = on;
    // Both the widget and the viewport accept drops, because the scroll area's viewport is the
    // widget that receives the drag events.
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
}

// ---- axis

int TDBPlanner::slotCount() const
{
    // The day-time range is inclusive: slots 16 to 33 are 18 slots. Over days the period counts
    // both ends, so Monday to Sunday is 7 slots, and an invalid period gives 1.
    if (isDayTime())
        return std::max(1, m_displayEnd - m_displayStart + 1);
    if (!m_periodStart.isValid() || !m_periodEnd.isValid())
        return 1;
    return int(std::max<qint64>(1, m_periodStart.daysTo(m_periodEnd) + 1));
}

QDateTime TDBPlanner::slotStart(int position, int slot) const
{
    // Over days the position does not matter, and slot n is midnight n days after the period
    // start.
    if (!isDayTime())
        return m_periodStart.addDays(slot).startOfDay();
    if (position < 0 || position >= m_positions.size())
        return {};
    // With unit 30 and displayStart 16, slot 2 starts at the position's date at 9:00. slot may be
    // one past the last slot, which gives the end of a selection.
    return m_positions[position].date.startOfDay().addSecs(qint64(m_displayStart + slot) * m_unit * 60);
}

// The header sizes are fixed in pixels. The resource group band appears only on day-time grids,
// where several positions share one resource. Unscrolled, for printing, the slots and positions
// are stretched or squeezed to fit the area exactly.
TDBPlanner::Geometry TDBPlanner::geometry(const QSize &size, bool scrolled) const
{
    Geometry g;
    g.vertical = vertical();
    g.area = QRect(QPoint(0, 0), size);
    g.slotTotal = slotCount();
    g.positions = int(m_positions.size());
    const bool groups = isDayTime();
    if (g.vertical) {
        g.timeBar = isDayTime() ? 58 : 70;
        g.groupBand = groups ? 22 : 0;
        g.posHeader = g.groupBand + 22;
    } else {
        g.timeBar = isDayTime() ? 24 : 36;
        g.groupBand = groups ? 110 : 0;
        g.posHeader = g.groupBand + (groups ? 90 : 140);
    }
    const int tVisible = std::max(1, g.tVisible());
    const int pVisible = std::max(1, g.pVisible());
    if (!scrolled) {
        // A printed page shows everything.
        g.slot = double(tVisible) / g.slotTotal;
        g.pos = g.positions > 0 ? double(pVisible) / g.positions : pVisible;
        return g;
    }
    if (isDayTime())
        g.slot = m_scaleToFit ? std::max(2.0, double(tVisible) / g.slotTotal) : m_slotSize;
    else
        g.slot = std::max(g.vertical ? 40.0 : 56.0, double(tVisible) / g.slotTotal);
    double minPos = g.vertical ? 90 : 44;
    // On an axis over days a position must hold all stacked bars: 3 lanes need 3 * 22 + 7 + 2 = 75
    // pixels.
    if (!isDayTime())
        minPos = std::max(minPos, double(m_maxLanes * dayLane + positionGap + 2));
    g.pos = g.positions > 0 ? std::max(minPos, double(pVisible) / g.positions) : pVisible;
    const QScrollBar *tBar = g.vertical ? verticalScrollBar() : horizontalScrollBar();
    const QScrollBar *pBar = g.vertical ? horizontalScrollBar() : verticalScrollBar();
    g.tScroll = tBar->value();
    g.pScroll = pBar->value();
    return g;
}

void TDBPlanner::updateScrollBars()
{
    // The scroll range is the content length less the visible part. For example, 48 slots of 20
    // pixels with 600 visible pixels give a range of 0 to 360, paged by 600 and stepped by one
    // slot or a quarter of a position.
    const Geometry g = geometry(viewport()->size(), true);
    QScrollBar *tBar = g.vertical ? verticalScrollBar() : horizontalScrollBar();
    QScrollBar *pBar = g.vertical ? horizontalScrollBar() : verticalScrollBar();
    const int tTotal = int(std::ceil(g.slotTotal * g.slot));
    const int pTotal = int(std::ceil(g.positions * g.pos));
    tBar->setRange(0, std::max(0, tTotal - g.tVisible()));
    tBar->setPageStep(std::max(1, g.tVisible()));
    tBar->setSingleStep(std::max(1, int(g.slot)));
    pBar->setRange(0, std::max(0, pTotal - g.pVisible()));
    pBar->setPageStep(std::max(1, g.pVisible()));
    pBar->setSingleStep(std::max(1, int(g.pos / 4)));
}

TDBPlanner::Cell TDBPlanner::cellAt(const QPoint &point) const
{
    const Geometry g = geometry(viewport()->size(), true);
    const int t = g.vertical ? point.y() : point.x();
    const int p = g.vertical ? point.x() : point.y();
    Cell cell;
    // Points in the time bar, the header, or past the last slot or position give an invalid cell.
    if (t < g.tOrigin() || p < g.pOrigin())
        return cell;
    const int slot = int(std::floor((t - g.tOrigin() + g.tScroll) / g.slot));
    const int position = int(std::floor((p - g.pOrigin() + g.pScroll) / g.pos));
    if (slot < 0 || slot >= g.slotTotal || position < 0 || position >= g.positions)
        return cell;
    cell.slot = slot;
    cell.position = position;
    return cell;
}

void TDBPlanner::setSelection(int position, int first, int last)
{
    // A position out of range clears the selection. Otherwise the two slots may come in either
    // order and are clamped to the axis.
    if (position < 0 || position >= m_positions.size()) {
        m_selection = Selection();
    } else {
        const int top = slotCount() - 1;
        m_selection.position = position;
        m_selection.first = std::clamp(std::min(first, last), 0, top);
        m_selection.last = std::clamp(std::max(first, last), 0, top);
    }
    viewport()->update();
}

QDateTime TDBPlanner::selectionStart() const
{
    return m_selection.isValid() ? slotStart(m_selection.position, m_selection.first) : QDateTime();
}

QDateTime TDBPlanner::selectionEnd() const
{
    // The end is the start of the slot after the last one, so a selection of slots 4 to 4 lasts
    // exactly one slot.
    return m_selection.isValid() ? slotStart(m_selection.position, m_selection.last + 1) : QDateTime();
}

// ---- items

void TDBPlanner::selectItem(int index)
{
    // The view repaints and emits itemSelected only when the store's select reports true.
    if (!m_store.select(index))
        return;
    viewport()->update();
    emit itemSelected(m_store.selected());
}

void TDBPlanner::clearItems()
{
    // The editor is dropped without committing, because its item is about to disappear.
    finishEditing(false);
    m_store.clear();
    m_segments.clear();
    viewport()->update();
}

void TDBPlanner::refreshItems()
{
    if (!m_store.sourceActive())
        return;
    finishEditing(false);
    // Positions and period are taken in the store's read callback, alongside the items.
    m_store.read([&] {
        m_positions = itemSource()->positions();
        m_periodStart = itemSource()->periodStart();
        m_periodEnd = itemSource()->periodEnd();
    });
    // A selection on a position that no longer exists is cleared.
    if (m_selection.position >= m_positions.size())
        m_selection = Selection();
    layoutItems();
}

QList<TDBPlanner::Segment> TDBPlanner::segmentsOf(const TPlannerItem &item, int index) const
{
    QList<Segment> list;
    const double slotTotal = slotCount();
    const double slotSecs = double(slotSeconds());
    // Segments shorter than half a slot (a quarter day on day axes) are lengthened so that
    // zero-length items stay visible and clickable.
    const double minimum = isDayTime() ? 0.5 : 0.25;
    const auto add = [&](int position, double from, double to) {
        if (to - from < minimum)
            to = from + minimum;
        // Segments wholly outside the axis are dropped, and partial ones are clipped to 0 and
        // slotCount.
        if (to <= 0 || from >= slotTotal)
            return;
        list.append({index, position, std::max(0.0, from), std::min(slotTotal, to), TLane()});
    };
    if (isDayTime()) {
        for (int p = 0; p < m_positions.size(); ++p) {
            const TPlannerPosition &pos = m_positions[p];
            if (!sameResource(pos.resource, item.resource))
                continue;
            const QDateTime dayStart = pos.date.startOfDay();
            const QDateTime dayEnd = pos.date.addDays(1).startOfDay();
            // The item is on this day when it starts before the next midnight and either ends
            // after this midnight or starts at or after it. The second test keeps a zero-length
            // item that sits exactly at midnight.
            const bool inside = item.start < dayEnd && (item.end > dayStart || item.start >= dayStart);
            if (!inside)
                continue;
            // Positions are in slots from displayStart. With unit 30 and displayStart 16, an item
            // from 9:00 to 10:15 gives from 18 - 16 = 2 and to 20.5 - 16 = 4.5.
            const double from = dayStart.secsTo(std::max(item.start, dayStart)) / slotSecs - m_displayStart;
            const double to = dayStart.secsTo(std::min(item.end, dayEnd)) / slotSecs - m_displayStart;
            add(p, from, to);
        }
    } else {
        const QDateTime origin = m_periodStart.startOfDay();
        for (int p = 0; p < m_positions.size(); ++p) {
            if (!sameResource(m_positions[p].resource, item.resource))
                continue;
            // On an axis over days an item covers the whole days it touches.
            const double from = std::floor(origin.secsTo(item.start) / slotSecs);
            // An item from day 2 at 10:00 to day 3 at 9:00 gives floor(2.42) = 2 and ceil(3.375) =
            // 4, so it covers days 2 and 3.
            const double to = std::max(from + 1, std::ceil(origin.secsTo(item.end) / slotSecs));
            add(p, from, to);
        }
    }
    return list;
}

void TDBPlanner::layoutItems()
{
    // Segments are rebuilt from scratch and refer to items by their index in the store, so any
    // change to the store's items needs a new layout.
    m_segments.clear();
    m_maxLanes = 1;
    for (int i = 0; i < m_store.items().size(); ++i)
        m_segments += segmentsOf(m_store.items()[i], i);
    // Lanes per position.
    QHash<int, QList<int>> byPosition;
    for (int s = 0; s < m_segments.size(); ++s)
        byPosition[m_segments[s].position].append(s);
    for (auto it = byPosition.cbegin(); it != byPosition.cend(); ++it) {
        QList<TInterval> intervals;
        for (int s : it.value())
            intervals.append({m_segments[s].from, m_segments[s].to});
        const QList<TLane> lanes = layoutLanes(intervals);
        for (int k = 0; k < it.value().size(); ++k) {
            TLane lane = lanes[k];
            // Bars over days keep one lane each, stacked.
            if (!isDayTime())
                lane.span = 1;
            m_segments[it.value()[k]].lane = lane;
            m_maxLanes = std::max(m_maxLanes, lane.lanes);
        }
    }
    // m_maxLanes feeds the minimum position size in geometry, so the scroll bars are updated only
    // after the lanes are known.
    updateScrollBars();
    viewport()->update();
}

QRectF TDBPlanner::segmentRect(const Geometry &g, const Segment &s) const
{
    if (!isDayTime()) {
        // Over days each lane is a 22-pixel bar stacked across the position, inset 2 pixels at
        // both ends.
        const double p0 = g.pAt(s.position) + 2 + s.lane.lane * double(dayLane);
        const double t0 = g.tAt(s.from) + 2;
        const double t1 = g.tAt(s.to) - 2;
        const double p1 = p0 + dayLane - 2;
        return g.vertical ? QRectF(QPointF(p0, t0), QPointF(p1, t1)) : QRectF(QPointF(t0, p0), QPointF(t1, p1));
    }
    const double width = std::max(4.0, g.pos - positionGap);
    // Day-time lanes share the position's width less the 7-pixel gap. With pos 97 the width is 90,
    // and lane 1 of 3 with span 1 runs from +31 to +60 pixels.
    const double p0 = g.pAt(s.position) + 1 + width * s.lane.lane / s.lane.lanes;
    const double p1 = g.pAt(s.position) + 1 + width * (s.lane.lane + s.lane.span) / s.lane.lanes - 1;
    const double t0 = g.tAt(s.from) + 1;
    const double t1 = g.tAt(s.to) - 1;
    return g.vertical ? QRectF(QPointF(p0, t0), QPointF(p1, t1)) : QRectF(QPointF(t0, p0), QPointF(t1, p1));
}

QRect TDBPlanner::itemRect(int index) const
{
    // Only the first segment counts, so an item over several days is located by its first part.
    const Geometry g = geometry(viewport()->size(), true);
    for (const Segment &s : m_segments)
        if (s.item == index)
            return segmentRect(g, s).toAlignedRect();
    return {};
}

void TDBPlanner::scrollToItem(int index)
{
    for (const Segment &s : m_segments) {
        if (s.item != index)
            continue;
        const Geometry g = geometry(viewport()->size(), true);
        QScrollBar *bar = g.vertical ? verticalScrollBar() : horizontalScrollBar();
        // The time scroll bar is moved to the start of the item's first segment; the position
        // scroll bar stays as it is.
        bar->setValue(int(s.from * g.slot));
        return;
    }
}

void TDBPlanner::scrollToTime(const QTime &time)
{
    if (!isDayTime())
        return;
    const Geometry g = geometry(viewport()->size(), true);
    // 9:00 with unit 30 and displayStart 16 is slot 18 - 16 = 2. Times before the shown range
    // scroll to the top.
    const double slot = QTime(0, 0).secsTo(time) / 60.0 / m_unit - m_displayStart;
    QScrollBar *bar = g.vertical ? verticalScrollBar() : horizontalScrollBar();
    bar->setValue(int(std::max(0.0, slot) * g.slot));
}

int TDBPlanner::segmentAt(const QPoint &point) const
{
    const Geometry g = geometry(viewport()->size(), true);
    // Points in the time bar or the header never hit an item, even where a segment is drawn under
    // them.
    if (!g.content().contains(point))
        return -1;
    // The last drawn is on top.
    for (int s = int(m_segments.size()) - 1; s >= 0; --s)
        if (segmentRect(g, m_segments[s]).contains(point))
            return s;
    return -1;
}

QRect TDBPlanner::deleteButtonRect(const QRectF &r) const
{
    // An 11 by 11 square 2 pixels in from the segment's top right corner.
    return QRect(int(r.right()) - 13, int(r.top()) + 2, 11, 11);
}

int TDBPlanner::insertItem(TPlannerItem item)
{
    // A negative index from the store means the item was not inserted, and nothing changes.
    const int index = m_store.insert(item);
    if (index < 0)
        return -1;
    layoutItems();
    emit itemSelected(index);
    return index;
}

int TDBPlanner::createItemAtSelection()
{
    if (!m_selection.isValid())
        return -1;
    TPlannerItem item;
    item.start = selectionStart();
    item.end = selectionEnd();
    // The new item takes its times from the selection and its resource from the selected position.
    item.resource = m_positions[m_selection.position].resource;
    return insertItem(item);
}

bool TDBPlanner::updateItem(const TPlannerItem &changed)
{
    // The selected index is saved, so itemSelected is sent only if the update moved the selection.
    const int selected = m_store.selected();
    if (!m_store.update(changed))
        return false;
    layoutItems();
    if (m_store.selected() != selected)
        emit itemSelected(m_store.selected());
    return true;
}

bool TDBPlanner::deleteItem(int index)
{
    // Editing is abandoned first, because removing an item shifts the indices that the editor
    // refers to.
    finishEditing(false);
    if (!m_store.remove(index))
        return false;
    layoutItems();
    emit itemSelected(-1);
    return true;
}

// ---- reminders

void TDBPlanner::setAlarmsEnabled(bool on)
{
    if (on)
        m_alarmTimer.start();
    else
        m_alarmTimer.stop();
}

void TDBPlanner::checkAlarms()
{
    // Reminders are checked against the store's current items, including expanded occurrences, and
    // Clock::now. The check runs through plannererrors::guarded.
    plannererrors::guarded([&] { m_alarms.check(m_store.items(), Clock::now()); });
}

// ---- painting

QString TDBPlanner::slotLabel(int slot) const
{
    if (!isDayTime())
        return m_periodStart.addDays(slot).toString(QStringLiteral("ddd\nMM/dd"));
    // Slot labels off the full hour read ":mm", for example ":30". paintGrid treats these as minor
    // labels.
    const QTime t = QTime(0, 0).addSecs((m_displayStart + slot) * m_unit * 60);
    if (t.minute() != 0)
        return t.toString(QStringLiteral(":mm"));
    return m_hour12 ? t.toString(QStringLiteral("h AP")) : t.toString(QStringLiteral("HH:mm"));
}

void TDBPlanner::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    paintGrid(p, geometry(viewport()->size(), true));
}

// The grid is painted in this order: base fill, off-hour cells, selection, slot and position
// lines, and items, all clipped to the content area. The time bar, the header and the corner are
// painted over them. Only the visible slots and positions are visited: with tScroll 100, slot 20
// and 600 visible pixels, these are slots 5 to 35.
void TDBPlanner::paintGrid(QPainter &p, const Geometry &g) const
{
    const QPalette &pal = palette();
    const QColor base = pal.color(QPalette::Base);
    const QColor offHours = base.darker(106);
    const QColor line = pal.color(QPalette::Mid).lighter(125);
    const QColor strongLine = pal.color(QPalette::Mid);
    const QColor headerFill = pal.color(QPalette::Button);
    const QColor headerText = pal.color(QPalette::ButtonText);
    const QDate today = Clock::today();

    p.fillRect(g.area, base);
    const QRect content = g.content();
    const int s0 = std::max(0, int(std::floor(g.tScroll / g.slot)));
    const int s1 = std::min(g.slotTotal, int(std::ceil((g.tScroll + g.tVisible()) / g.slot)) + 1);
    const int q0 = std::max(0, int(std::floor(g.pScroll / g.pos)));
    const int q1 = std::min(g.positions, int(std::ceil((g.pScroll + g.pVisible()) / g.pos)) + 1);

    // Cells.
    p.save();
    p.setClipRect(content);
    for (int q = q0; q < q1; ++q) {
        for (int s = s0; s < s1; ++s) {
            bool quiet;
            if (isDayTime()) {
                const int minute = (m_displayStart + s) * m_unit;
                // Day-time cells before 8:00 or from 17:00 onward are shaded, and on day axes
                // Saturdays and Sundays are shaded.
                quiet = minute < 8 * 60 || minute >= 17 * 60;
            } else {
                quiet = m_periodStart.addDays(s).dayOfWeek() >= 6;
            }
            if (quiet)
                p.fillRect(g.rect(s, s + 1, q, q + 1), offHours);
        }
    }
    if (m_selection.isValid()) {
        QColor sel = pal.color(QPalette::Highlight);
        sel.setAlpha(70);
        p.fillRect(g.rect(m_selection.first, m_selection.last + 1, m_selection.position, m_selection.position + 1),
                   sel);
    }
    // Lines are drawn on slot boundaries up to and including slotTotal, so the closing line of the
    // last slot appears too.
    for (int s = s0; s <= s1 && s <= g.slotTotal; ++s) {
        const bool hour = !isDayTime() || ((m_displayStart + s) * m_unit) % 60 == 0;
        p.setPen(hour ? strongLine : line);
        const double t = g.tAt(s);
        if (g.vertical)
            p.drawLine(QPointF(content.left(), t), QPointF(content.right(), t));
        else
            p.drawLine(QPointF(t, content.top()), QPointF(t, content.bottom()));
    }
    for (int q = q0; q <= q1 && q <= g.positions; ++q) {
        // Both outer edges and every change of resource between neighbouring positions get a
        // thicker, darker line.
        const bool group =
            q == 0 || q == g.positions ||
            !sameResource(m_positions[q - 1].resource, m_positions[std::min(q, g.positions - 1)].resource);
        p.setPen(QPen(group ? strongLine.darker(130) : strongLine, group ? 2 : 1));
        const double x = g.pAt(q);
        if (g.vertical)
            p.drawLine(QPointF(x, content.top()), QPointF(x, content.bottom()));
        else
            p.drawLine(QPointF(content.left(), x), QPointF(content.right(), x));
    }
    for (const Segment &s : m_segments) {
        // While it is being dragged, the pressed item is left out here and drawn afterwards at its
        // dragged place at 0.8 opacity.
        if (m_dragStarted && s.item == m_pressItem)
            continue;
        if (!segmentRect(g, s).intersects(content))
            continue;
        paintItem(p, g, s, m_store.items()[s.item], s.item == m_store.selected());
    }
    if (m_dragStarted && m_pressItem >= 0) {
        p.setOpacity(0.8);
        QList<Segment> moving = segmentsOf(m_dragItem, m_pressItem);
        for (Segment &s : moving)
            paintItem(p, g, s, m_dragItem, true);
        p.setOpacity(1);
    }
    p.restore();

    // Time bar.
    p.save();
    const QRect bar = g.timeBarRect();
    p.fillRect(bar, headerFill);
    p.setClipRect(bar);
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    for (int s = s0; s < s1; ++s) {
        const QString label = slotLabel(s);
        const bool major = !label.startsWith(QLatin1Char(':'));
        // Minor labels are hidden when slots are thinner than 12 pixels.
        if (!major && g.slot < 12)
            continue;
        p.setFont(major ? font() : small);
        p.setPen(major ? headerText : pal.color(QPalette::Mid).darker(150));
        const QRectF r =
            g.vertical ? QRectF(bar.left(), g.tAt(s), bar.width() - 4, std::max(g.slot, 14.0))
                       : QRectF(g.tAt(s) + 3, bar.top(), isDayTime() ? std::max(g.slot, 30.0) : g.slot, bar.height());
        // On day axes, today's label is drawn in bold.
        const bool todays = !isDayTime() && m_periodStart.addDays(s) == today;
        if (todays) {
            QFont bold = p.font();
            bold.setBold(true);
            p.setFont(bold);
        }
        const int align =
            isDayTime() ? (g.vertical ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter : Qt::AlignCenter;
        p.drawText(isDayTime() ? r : r.adjusted(-3, 0, 0, 0), align, label);
        p.setPen(strongLine);
        if (g.vertical)
            p.drawLine(QPointF(bar.right() - (major ? 40 : 8), g.tAt(s)), QPointF(bar.right(), g.tAt(s)));
        else
            p.drawLine(QPointF(g.tAt(s), bar.top()), QPointF(g.tAt(s), bar.bottom()));
    }
    p.restore();

    // Position header: resource groups, then the column captions.
    p.save();
    const QRect header = g.headerRect();
    p.fillRect(header, headerFill);
    p.setClipRect(header);
    const auto band = [&](double q0f, double q1f, int from, int to) {
        return g.vertical ? QRectF(QPointF(g.pAt(q0f), header.top() + from), QPointF(g.pAt(q1f), header.top() + to))
                          : QRectF(QPointF(header.left() + from, g.pAt(q0f)), QPointF(header.left() + to, g.pAt(q1f)));
    };
    QFont bold = font();
    bold.setBold(true);
    // Consecutive positions of one resource form a group. The group caption is drawn once, when
    // the last visible position of the group is reached.
    int groupStart = q0;
    for (int q = q0; q < q1; ++q) {
        const bool last = q + 1 >= q1 || !sameResource(m_positions[q].resource, m_positions[q + 1].resource);
        if (g.groupBand > 0 && last) {
            // Extend the group to its real first position, so that its caption stays centred.
            int first = groupStart;
            while (first > 0 && sameResource(m_positions[first - 1].resource, m_positions[q].resource))
                --first;
            const QRectF r = band(first, q + 1, 0, g.groupBand);
            p.setPen(strongLine);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(headerText);
            p.setFont(bold);
            p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(m_positions[q].resourceCaption, Qt::ElideRight, int(r.width()) - 8));
            groupStart = q + 1;
        }
        const QRectF r = band(q, q + 1, g.groupBand, g.posHeader);
        const QString caption =
            isDayTime() ? m_positions[q].date.toString(QStringLiteral("MM/dd/yyyy")) : m_positions[q].resourceCaption;
        const bool todays = isDayTime() && m_positions[q].date == today;
        p.setPen(strongLine);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(headerText);
        // Captions are bold on day axes, where they are resource names, and for today's date on
        // day-time grids.
        p.setFont(todays || !isDayTime() ? bold : font());
        p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(caption, Qt::ElideRight, int(g.vertical ? r.width() : r.width()) - 8));
    }
    p.restore();

    // The corner is filled last, so that it covers the lines where the time bar and the header
    // meet.
    const QRect corner = g.vertical ? QRect(g.area.left(), g.area.top(), g.timeBar, g.posHeader)
                                    : QRect(g.area.left(), g.area.top(), g.posHeader, g.timeBar);
    p.fillRect(corner, headerFill);
}

void TDBPlanner::paintItem(QPainter &p, const Geometry &g, const Segment &s, const TPlannerItem &item,
                           bool selected) const
{
    const QRectF r = segmentRect(g, s);
    // Segments narrower or shorter than 2 pixels are not drawn.
    if (r.width() < 2 || r.height() < 2)
        return;
    const QColor fill = plannercolor::toColor(selected ? item.selectedColor : item.color);
    const QColor text = selected ? plannercolor::toColor(item.selectedFontColor) : textColorOn(fill);
    const QColor border = selected ? QColor(Qt::black) : fill.darker(170);

    QPainterPath shape;
    // The hexagon's points are cut by up to 8 pixels, and never by more than a quarter of the
    // item's length along time.
    const double k = std::min(8.0, (g.vertical ? r.height() : r.width()) / 4);
    switch (TPlannerShape(item.shape)) {
    case TPlannerShape::Rounded:
    case TPlannerShape::Tool:
    case TPlannerShape::Skin:
        shape.addRoundedRect(r, 6, 6);
        break;
    case TPlannerShape::Hexagon:
        if (g.vertical)
            shape.addPolygon(QPolygonF{{r.left(), r.top() + k},
                                       {r.center().x(), r.top()},
                                       {r.right(), r.top() + k},
                                       {r.right(), r.bottom() - k},
                                       {r.center().x(), r.bottom()},
                                       {r.left(), r.bottom() - k}});
        else
            shape.addPolygon(QPolygonF{{r.left() + k, r.top()},
                                       {r.right() - k, r.top()},
                                       {r.right(), r.center().y()},
                                       {r.right() - k, r.bottom()},
                                       {r.left() + k, r.bottom()},
                                       {r.left(), r.center().y()}});
        shape.closeSubpath();
        break;
    default:
        shape.addRect(r);
        break;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, item.shape != int(TPlannerShape::Rectangle));
    if (item.shape == int(TPlannerShape::Skin)) {
        QLinearGradient gradient(r.topLeft(), g.vertical ? r.topRight() : r.bottomLeft());
        gradient.setColorAt(0, fill.lighter(135));
        gradient.setColorAt(1, fill);
        p.setBrush(gradient);
    } else {
        p.setBrush(fill);
    }
    p.setPen(QPen(border, selected ? 2 : 1));
    p.drawPath(shape);
    // Clipping to the shape keeps the time track, the tool band and the text inside rounded or cut
    // corners.
    p.setClipPath(shape);

    // The time track along the leading edge.
    const QRectF track =
        g.vertical ? QRectF(r.left(), r.top(), 5, r.height()) : QRectF(r.left(), r.top(), r.width(), 4);
    p.fillRect(track, plannercolor::toColor(item.trackColor));
    if (item.shape == int(TPlannerShape::Tool)) {
        const QRectF band = g.vertical ? QRectF(r.left(), r.top(), r.width(), captionBand)
                                       : QRectF(r.left(), r.top(), r.width(), std::min(r.height(), 16.0));
        p.fillRect(band, fill.darker(115));
    }

    // Marks at the top right: delete button, reminder bell, recurrence.
    double markRight = r.right() - 2;
    // The delete button is drawn only on the selected item's first segment, and only when delete
    // buttons are on. mousePressEvent hit-tests the same rectangle.
    if (selected && m_deleteButtons && s.from == segmentsOf(item, s.item).first().from) {
        const QRect b = deleteButtonRect(r);
        p.setPen(Qt::black);
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(b);
        p.drawLine(b.topLeft() + QPoint(3, 3), b.bottomRight() - QPoint(2, 2));
        p.drawLine(QPoint(b.left() + 3, b.bottom() - 2), QPoint(b.right() - 2, b.top() + 3));
        markRight = b.left() - 2;
    }
    // Each mark moves markRight to the left, so the caption ends before the marks instead of
    // running under them.
    if (item.alarmEnabled) {
        drawBell(p, QRectF(markRight - 11, r.top() + 2, 11, 11), text);
        markRight -= 13;
    }
    if (item.isRecurring()) {
        p.setPen(text);
        p.drawText(QRectF(markRight - 12, r.top(), 12, 14), Qt::AlignCenter, QStringLiteral("\u21BB"));
        markRight -= 13;
    }

    // Caption (with the start time) and notes.
    const double textLeft = r.left() + (g.vertical ? 8 : 4);
    QFont captionFont = item.font;
    captionFont.setBold(true);
    p.setFont(captionFont);
    p.setPen(text);
    const QString time = item.start.time().toString(m_hour12 ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm"));
    // On day-time grids the caption starts with the item's start time.
    const QString caption = isDayTime() ? time + QLatin1Char(' ') + item.caption : item.caption;
    const QRectF captionRect(textLeft, r.top() + (g.vertical ? 1 : 4), std::max(1.0, markRight - textLeft),
                             std::min(r.height(), double(captionBand)));
    p.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(caption, Qt::ElideRight, int(captionRect.width())));
    const double notesTop = captionRect.bottom();
    // Notes are drawn only when more than 10 pixels remain below the caption.
    if (!item.notes.isEmpty() && r.bottom() - notesTop > 10) {
        p.setFont(item.font);
        const QRectF notesRect(textLeft, notesTop, r.right() - textLeft - 3, r.bottom() - notesTop - 2);
        p.drawText(notesRect, int(item.alignment | Qt::AlignTop) | Qt::TextWordWrap, item.notes);
    }
    p.restore();
}

void TDBPlanner::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll bar ranges depend on the viewport size, so they are computed again after every
    // resize.
    updateScrollBars();
}

void TDBPlanner::scrollContentsBy(int, int)
{
    // The whole viewport is repainted instead of shifting pixels, because the headers must not
    // scroll along with the content. The editor is committed, because it would otherwise stay at
    // its old place.
    finishEditing(true);
    viewport()->update();
}

// ---- mouse and keys

TPlannerItem TDBPlanner::dragged(const QPoint &point) const
{
    // Works out what the pressed item would become if it were dropped at point, without changing
    // the store. The slot is clamped to the range -slotTotal to 2 * slotTotal, so dragging past
    // the edges moves the item only so far.
    const Geometry g = geometry(viewport()->size(), true);
    const int t = g.vertical ? point.y() : point.x();
    const int q = g.vertical ? point.x() : point.y();
    const int slot = std::clamp(int(std::floor((t - g.tOrigin() + g.tScroll) / g.slot)), -g.slotTotal, 2 * g.slotTotal);
    const int position =
        std::clamp(int(std::floor((q - g.pOrigin() + g.pScroll) / g.pos)), 0, std::max(0, g.positions - 1));
    const TPlannerItem &original = m_store.items()[m_pressItem];
    TPlannerItem item = original;
    const qint64 unit = slotSeconds();
    // Pressing at slot 4 and moving to slot 7 with unit 15 gives a shift of 2700 seconds.
    qint64 shift = qint64(slot - m_pressCell.slot) * unit;
    const TPlannerPosition *from = m_pressCell.position >= 0 ? &m_positions[m_pressCell.position] : nullptr;
    const TPlannerPosition *to = position < m_positions.size() ? &m_positions[position] : nullptr;
    // On day-time grids, moving to a position on another date adds whole days: Monday to Wednesday
    // adds 172800 seconds. A resize adds the days only within the same resource.
    if (from && to && isDayTime() && from->date.isValid() && to->date.isValid()) {
        const bool moving = m_drag == Drag::Move;
        if (moving || sameResource(from->resource, to->resource))
            shift += from->date.daysTo(to->date) * 86400;
    }
    switch (m_drag) {
    case Drag::Move:
        item.start = original.start.addSecs(shift);
        item.end = original.end.addSecs(shift);
        if (to)
            item.resource = to->resource;
        break;
    case Drag::ResizeStart:
        // A resize never leaves the item shorter than one slot, whichever edge is dragged.
        item.start = std::min(original.start.addSecs(shift), original.end.addSecs(-unit));
        break;
    case Drag::ResizeEnd:
        item.end = std::max(original.end.addSecs(shift), original.start.addSecs(unit));
        break;
    default:
        break;
    }
    return item;
}

void TDBPlanner::mousePressEvent(QMouseEvent *event)
{
    finishEditing(true);
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    m_drag = Drag::None;
    m_dragStarted = false;
    m_pressItem = -1;
    // A press on an item selects it and prepares a drag. A press on an empty cell starts a cell
    // selection.
    const int seg = segmentAt(pos);
    if (seg >= 0) {
        const Segment &s = m_segments[seg];
        const Geometry g = geometry(viewport()->size(), true);
        const QRectF r = segmentRect(g, s);
        // A left click on the selected item's delete button deletes the item at once, without
        // starting a drag.
        if (event->button() == Qt::LeftButton && m_deleteButtons && s.item == m_store.selected() &&
            deleteButtonRect(r).contains(pos)) {
            deleteItem(s.item);
            return;
        }
        m_pressedSelected = s.item == m_store.selected();
        selectItem(s.item);
        // Buttons other than the left one only select the item.
        if (event->button() != Qt::LeftButton)
            return;
        m_pressItem = s.item;
        m_pressPoint = pos;
        m_pressCell = cellAt(pos);
        const double t = g.vertical ? pos.y() : pos.x();
        const double t0 = g.vertical ? r.top() : r.left();
        const double t1 = g.vertical ? r.bottom() : r.right();
        const QList<Segment> parts = segmentsOf(m_store.items()[s.item], s.item);
        // Only the leading edge of the first segment and the trailing edge of the last segment
        // resize. The edges of a middle segment move the item instead.
        const bool first = s.position == parts.first().position && s.from == parts.first().from;
        const bool last = s.position == parts.last().position && s.to == parts.last().to;
        if (first && t - t0 <= edgeGrip)
            m_drag = Drag::ResizeStart;
        else if (last && t1 - t <= edgeGrip)
            m_drag = Drag::ResizeEnd;
        else
            m_drag = Drag::Move;
        m_dragItem = m_store.items()[s.item];
        return;
    }
    const Cell cell = cellAt(pos);
    if (!cell.isValid())
        return;
    // A press on an empty cell clears the item selection. A right press inside the cell selection
    // keeps it, while any other press starts a new one at that cell.
    selectItem(-1);
    const bool inSelection =
        m_selection.position == cell.position && cell.slot >= m_selection.first && cell.slot <= m_selection.last;
    if (event->button() == Qt::LeftButton) {
        setSelection(cell.position, cell.slot, cell.slot);
        m_pressCell = cell;
        m_drag = Drag::Cells;
    } else if (!inSelection) {
        setSelection(cell.position, cell.slot, cell.slot);
    }
}

void TDBPlanner::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_drag == Drag::Cells) {
        const Cell cell = cellAt(pos);
        // A cell selection grows only along the position where it started.
        if (cell.isValid() && cell.position == m_pressCell.position)
            setSelection(cell.position, m_pressCell.slot, cell.slot);
        return;
    }
    if (m_drag == Drag::Move || m_drag == Drag::ResizeStart || m_drag == Drag::ResizeEnd) {
        // An item moves only after the mouse has travelled the platform's drag distance, so a
        // plain click never shifts it.
        if (!m_dragStarted && (pos - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())
            m_dragStarted = true;
        if (m_dragStarted) {
            m_dragItem = dragged(pos);
            viewport()->update();
        }
        return;
    }
    // Hovering: the cursor shows where an item can be resized.
    Qt::CursorShape shape = Qt::ArrowCursor;
    const int seg = segmentAt(pos);
    if (seg >= 0) {
        const QRectF r = segmentRect(geometry(viewport()->size(), true), m_segments[seg]);
        const double t = vertical() ? pos.y() : pos.x();
        const double t0 = vertical() ? r.top() : r.left();
        const double t1 = vertical() ? r.bottom() : r.right();
        // The resize cursor is shown within 4 pixels of any segment edge, even a middle segment's,
        // where a press would move the item rather than resize it.
        if (t - t0 <= edgeGrip || t1 - t <= edgeGrip)
            shape = vertical() ? Qt::SizeVerCursor : Qt::SizeHorCursor;
    }
    viewport()->setCursor(shape);
}

void TDBPlanner::mouseReleaseEvent(QMouseEvent *event)
{
    // The drag state is copied before it is reset, because dragged() needs m_drag and m_pressItem
    // to compute the final item.
    const Drag drag = m_drag;
    const bool started = m_dragStarted;
    const int pressed = m_pressItem;
    const bool itemDrag = (drag == Drag::Move || drag == Drag::ResizeStart || drag == Drag::ResizeEnd) && pressed >= 0;
    const TPlannerItem changed = itemDrag ? dragged(event->position().toPoint()) : TPlannerItem();
    m_drag = Drag::None;
    m_dragStarted = false;
    if (itemDrag) {
        m_pressItem = -1;
        if (started) {
            const TPlannerItem &original = m_store.items()[pressed];
            // An item is written only if its start, end or resource really changed; otherwise the
            // view is repainted to remove the drag image.
            if (changed.start != original.start || changed.end != original.end ||
                !sameResource(changed.resource, original.resource))
                updateItem(changed);
            else
                viewport()->update();
        } else if (drag == Drag::Move && m_directEdit && event->button() == Qt::LeftButton) {
            // A left click on an item without a drag opens the caption editor when direct editing
            // is on.
            editCaption(pressed);
        }
        return;
    }
    m_pressItem = -1;
}

void TDBPlanner::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int seg = segmentAt(event->position().toPoint());
    if (seg < 0)
        return;
    // Editing and any drag in progress are cancelled before the double click is reported.
    finishEditing(false);
    m_drag = Drag::None;
    m_pressItem = -1;
    const int index = m_segments[seg].item;
    selectItem(index);
    emit itemDoubleClicked(index);
}

void TDBPlanner::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
        // Insert either creates an item at the selection itself or leaves that to whoever handles
        // insertRequested.
        if (m_insertCreates)
            createItemAtSelection();
        else
            emit insertRequested();
        return;
    case Qt::Key_Delete:
        if (m_store.selected() >= 0)
            deleteItem(m_store.selected());
        return;
    case Qt::Key_F2:
        if (m_store.selected() >= 0)
            editCaption(m_store.selected());
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (!m_selection.isValid())
            break;
        // Arrows along the time axis move or extend along slots, and the other two move between
        // positions. Vertical grids use Up and Down for time, horizontal ones use Left and Right.
        const bool alongTime = vertical() == (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down);
        const int step = (event->key() == Qt::Key_Up || event->key() == Qt::Key_Left) ? -1 : 1;
        if (alongTime) {
            // With a selection of slots 4 to 6, Shift with the next arrow gives 4 to 7, and the
            // previous arrow without Shift gives 3 to 3.
            const int slot = std::clamp((step < 0 ? m_selection.first : m_selection.last) + step, 0, slotCount() - 1);
            if (event->modifiers() & Qt::ShiftModifier)
                setSelection(m_selection.position, step < 0 ? slot : m_selection.first,
                             step < 0 ? m_selection.last : slot);
            else
                setSelection(m_selection.position, slot, slot);
        } else {
            const int position = std::clamp(m_selection.position + step, 0, int(m_positions.size()) - 1);
            setSelection(position, m_selection.first, m_selection.last);
        }
        selectItem(-1);
        return;
    }
    default:
        break;
    }
    // Other keys go to the scroll area, which scrolls with them.
    QAbstractScrollArea::keyPressEvent(event);
}

// ---- caption edited in place

void TDBPlanner::editCaption(int index)
{
    // An open editor is committed before another one opens.
    finishEditing(true);
    const QRect r = itemRect(index);
    // An item with no segment on the screen gets no editor.
    if (r.isEmpty())
        return;
    m_editing = index;
    m_editor = new QLineEdit(viewport());
    m_editor->setText(m_store.items()[index].caption);
    m_editor->setGeometry(r.left() + 6, r.top() + 1, std::max(40, r.width() - 8), captionBand + 4);
    m_editor->selectAll();
    // The event filter gives the editor Escape to cancel and focus loss to commit.
    m_editor->installEventFilter(this);
    connect(m_editor, &QLineEdit::returnPressed, this, [this] { finishEditing(true); });
    m_editor->show();
    m_editor->setFocus();
}

void TDBPlanner::finishEditing(bool commit)
{
    if (!m_editor)
        return;
    // The fields are cleared before updateItem runs. A queued focus-out commit, or a second call
    // from within the update, then finds no editor and returns.
    QLineEdit *editor = m_editor;
    const int index = m_editing;
    m_editor = nullptr;
    m_editing = -1;
    const QString text = editor->text();
    editor->removeEventFilter(this);
    editor->hide();
    // The editor is deleted later, because this may run inside one of its own signals, such as
    // returnPressed.
    editor->deleteLater();
    // Nothing is written when the item is gone or the text is unchanged.
    if (commit && index >= 0 && index < m_store.items().size() && text != m_store.items()[index].caption) {
        TPlannerItem item = m_store.items()[index];
        item.caption = text;
        updateItem(item);
    }
}

bool TDBPlanner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        // Escape is consumed, so it closes only the editor, and focus returns to the planner.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            finishEditing(false);
            setFocus();
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            // The commit is queued, so it runs after the focus change has been handled instead of
            // during the editor's own focus event.
            QMetaObject::invokeMethod(
                this, [this] { finishEditing(true); }, Qt::QueuedConnection);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// ---- wait-list drops

void TDBPlanner::dragEnterEvent(QDragEnterEvent *event)
{
    // Only data that TPlannerWaitList can decode is accepted, and only while wait-list drops are
    // on.
    if (m_acceptsDrops && TPlannerWaitList::decode(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDBPlanner::dragMoveEvent(QDragMoveEvent *event)
{
    const auto dragged = m_acceptsDrops ? TPlannerWaitList::decode(event->mimeData()) : std::nullopt;
    const Cell cell = cellAt(event->position().toPoint());
    if (!dragged || !cell.isValid()) {
        event->ignore();
        return;
    }
    // While hovering, the selection shows where the entry would land. Its length in slots is end
    // minus begin, and at least 1: begin 0 and end 3 select three slots.
    setSelection(cell.position, cell.slot, cell.slot + std::max(1, dragged->item.end - dragged->item.begin) - 1);
    event->acceptProposedAction();
}

void TDBPlanner::dropEvent(QDropEvent *event)
{
    const auto dragged = m_acceptsDrops ? TPlannerWaitList::decode(event->mimeData()) : std::nullopt;
    const Cell cell = cellAt(event->position().toPoint());
    if (!dragged || !cell.isValid()) {
        event->ignore();
        return;
    }
    TPlannerItem item;
    item.start = slotStart(cell.position, cell.slot);
    // The placed item lasts that many slots: three slots with unit 30 are 5400 seconds.
    item.end = item.start.addSecs(qint64(std::max(1, dragged->item.end - dragged->item.begin)) * slotSeconds());
    item.resource = m_positions[cell.position].resource;
    item.caption = dragged->item.caption;
    item.notes = dragged->item.notes;
    item.color = dragged->item.color;
    if (insertItem(item) < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The signal reports which wait-list entry was placed, but only after the insert succeeded.
    emit waitListItemPlaced(dragged->index);
}

// ---- printing

void TDBPlanner::print(QPrinter &printer)
{
    QPainter p(&printer);
    if (!p.isActive())
        return;
    // Laid out as on a 96-dpi screen, then scaled to the printer.
    const double scale = printer.resolution() / 96.0;
    p.scale(scale, scale);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize area(int(page.width() / scale), int(page.height() / scale));
    QFont headerFont = font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(font().pointSizeF() * 1.3);
    p.setFont(headerFont);
    const int headerHeight = p.fontMetrics().height() + 10;
    p.drawText(QRect(0, 0, area.width(), headerHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               m_printHeader);
    // The header line takes its font's height plus 10 pixels. The grid is drawn below it,
    // unscrolled, so every slot and position fits on the page.
    p.translate(0, headerHeight);
    p.setFont(font());
    paintGrid(p, geometry(QSize(area.width(), area.height() - headerHeight), false));
}

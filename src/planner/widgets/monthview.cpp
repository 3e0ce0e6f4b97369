/*
 * Draws six weeks starting on the Sunday on or before the month's first day, with the store's
 * items indexed per day. Mouse and keys select days or items, and write moves, insertions and
 * deletions through the store. After each successful write the day index is rebuilt and the widget
 * repainted. The geometry functions split the area below the title and weekday bar into a 7 by 6
 * grid, which painting and hit testing share.
 */
#include "monthview.h"

#include "core/clock.h"
#include "plannercolor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <algorithm>

namespace {

// Rows of the grid; lastShownDay's 41 days equal 7 * weeks - 1.
constexpr int weeks = 6;

} // namespace

TDBPlannerMonthView::TDBPlannerMonthView(QWidget *parent) : QWidget(parent), m_date(Clock::today())
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(300, 240);
    // The selection starts as the single day shown.
    m_selFirst = m_selLast = m_date;
}

void TDBPlannerMonthView::setItemSource(TPlannerItemSource *source)
{
    // The refresh runs in this view's context, so it stops when the view is destroyed.
    m_store.setSource(source, this, [this] { refreshItems(); });
    refreshItems();
}

QDate TDBPlannerMonthView::firstShownDay() const
{
    const QDate first(m_date.year(), m_date.month(), 1);
    // dayOfWeek gives 1 for Monday through 7 for Sunday, so % 7 counts days since Sunday; e.g. a
    // month starting on Wednesday goes back three days, and one starting on Sunday stays.
    return first.addDays(-(first.dayOfWeek() % 7)); // back to Sunday
}

void TDBPlannerMonthView::setDate(const QDate &date)
{
    if (!date.isValid())
        return;
    const bool otherMonth = date.year() != m_date.year() || date.month() != m_date.month();
    m_date = date;
    m_selFirst = m_selLast = date;
    // Items are read again only for another month or an empty list; a move within the month shows
    // the same six weeks.
    if (otherMonth || m_store.items().isEmpty())
        refreshItems();
    update();
    emit dateChanged(date);
}

void TDBPlannerMonthView::selectItem(int index)
{
    // select returns false when nothing changes, so there is no repaint or signal; an out-of-range
    // index deselects.
    if (!m_store.select(index))
        return;
    update();
    emit itemSelected(m_store.selected());
}

void TDBPlannerMonthView::selectDays(const QDate &first, const QDate &last)
{
    // The order is normalised, so a backward drag still gives first <= last.
    m_selFirst = std::min(first, last);
    m_selLast = std::max(first, last);
    update();
}

void TDBPlannerMonthView::clearItems()
{
    m_store.clear();
    m_byDay.clear();
    update();
}

void TDBPlannerMonthView::refreshItems()
{
    // The period is set in read's prepare step, so the source reads exactly the 42 days shown. A
    // switched-off or failing source skips the rebuild of the day index.
    if (!m_store.read([this] { itemSource()->setPeriod(firstShownDay(), lastShownDay()); }))
        return;
    index();
    update();
}

void TDBPlannerMonthView::index()
{
    m_byDay.clear();
    const QDate first = firstShownDay();
    const QDate last = lastShownDay();
    for (int i = 0; i < m_store.items().size(); ++i) {
        const TPlannerItem &item = m_store.items()[i];
        // An item starting before the grid is listed from the grid's first day.
        QDate day = std::max(item.start.date(), first);
        // An item ending at midnight does not touch the next day.
        QDate end =
            item.end.time() == QTime(0, 0) && item.end > item.start ? item.end.date().addDays(-1) : item.end.date();
        // The end is clipped to the grid's last day. By the midnight rule, 9:00 Monday to 0:00
        // Tuesday lists only Monday, while a zero-length item at midnight keeps its own day
        // because end > start fails.
        end = std::min(end, last);
        for (; day <= end; day = day.addDays(1))
            m_byDay[day].append(i);
    }
    // Within each day items are ordered by start; the stable sort keeps the store's order for
    // equal starts.
    for (auto it = m_byDay.begin(); it != m_byDay.end(); ++it)
        std::stable_sort(it->begin(), it->end(),
                         [this](int a, int b) { return m_store.items()[a].start < m_store.items()[b].start; });
}

// ---- writing

int TDBPlannerMonthView::insertItemAtSelection()
{
    // An invalid selection yields -1 before anything is written.
    if (!m_selFirst.isValid())
        return -1;
    TPlannerItem item;
    // The selected days become whole days, from midnight of the first to midnight after the last;
    // e.g. the 3rd to the 5th gives the 3rd 0:00 to the 6th 0:00.
    item.start = m_selFirst.startOfDay();
    item.end = m_selLast.addDays(1).startOfDay();
    const int added = m_store.insert(item);
    if (added < 0)
        return -1;
    index();
    update();
    // insert has selected the new item, so listeners get its index.
    emit itemSelected(added);
    return added;
}

bool TDBPlannerMonthView::updateItem(const TPlannerItem &changed)
{
    if (!m_store.update(changed))
        return false;
    index();
    update();
    return true;
}

bool TDBPlannerMonthView::deleteItem(int i)
{
    // remove clears the selection, so -1 is signalled after a deletion.
    if (!m_store.remove(i))
        return false;
    index();
    update();
    emit itemSelected(-1);
    return true;
}

// ---- geometry

int TDBPlannerMonthView::lineHeight() const
{
    // Each item line is the font height plus two pixels.
    return fontMetrics().height() + 2;
}

QRect TDBPlannerMonthView::priorButton() const
{
    // The arrows sit 2 pixels inside the title's top and bottom, 24 pixels wide, at its left and
    // right ends.
    return QRect(4, 2, 24, titleHeight() - 4);
}

QRect TDBPlannerMonthView::nextButton() const
{
    return QRect(width() - 28, 2, 24, titleHeight() - 4);
}

QRect TDBPlannerMonthView::dayRect(const QDate &day) const
{
    const qint64 offset = firstShownDay().daysTo(day);
    // Days outside the 42 shown get an empty rect, which itemLineRect turns into an empty line
    // rect.
    if (offset < 0 || offset >= 7 * weeks)
        return {};
    const int top = titleHeight() + weekdayHeight();
    const int column = int(offset % 7);
    const int row = int(offset / 7);
    // Edges are computed by multiplying before dividing, so neighbouring cells share borders and
    // leftover pixels spread out; e.g. width 703 gives edges 0, 100, 200, 301.
    const int x0 = column * width() / 7;
    const int x1 = (column + 1) * width() / 7;
    const int y0 = top + row * (height() - top) / weeks;
    const int y1 = top + (row + 1) * (height() - top) / weeks;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

int TDBPlannerMonthView::linesPerDay() const
{
    // One line plus two pixels is kept for the day number; e.g. height 348 gives 300 / 6 = 50 per
    // day and, with 18-pixel lines, (50 - 18 - 2) / 18 = 1 item line.
    const int dayHeight = (height() - titleHeight() - weekdayHeight()) / weeks;
    return std::max(0, (dayHeight - lineHeight() - 2) / lineHeight());
}

QRect TDBPlannerMonthView::itemLineRect(const QDate &day, int line) const
{
    const QRect r = dayRect(day);
    if (r.isEmpty())
        return {};
    return QRect(r.left() + 2, r.top() + lineHeight() + 1 + line * lineHeight(), r.width() - 4, lineHeight() - 1);
}

QDate TDBPlannerMonthView::dayAt(const QPoint &point) const
{
    const int top = titleHeight() + weekdayHeight();
    // Points in the title, the weekday bar or outside the widget hit no day.
    if (point.y() < top || point.x() < 0 || point.x() >= width() || point.y() >= height())
        return {};
    // This inverts dayRect's division, clamped so edge pixels stay in the grid; max(1, …) avoids
    // dividing by zero in a collapsed widget.
    const int column = std::clamp(point.x() * 7 / std::max(1, width()), 0, 6);
    const int row = std::clamp((point.y() - top) * weeks / std::max(1, height() - top), 0, weeks - 1);
    return firstShownDay().addDays(row * 7 + column);
}

int TDBPlannerMonthView::itemAt(const QPoint &point) const
{
    const QDate day = dayAt(point);
    if (!day.isValid())
        return -1;
    const QList<int> list = m_byDay.value(day);
    const int lines = linesPerDay();
    // This matches the painting: when items overflow, the last line holds the "+n more" note and
    // hits no item.
    const int shown = int(list.size()) > lines ? lines - 1 : int(list.size());
    for (int line = 0; line < shown; ++line)
        if (itemLineRect(day, line).contains(point))
            return list[line];
    return -1;
}

// ---- painting

void TDBPlannerMonthView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));

    // Title with the month and its arrows.
    const QRect title(0, 0, width(), titleHeight());
    p.fillRect(title, pal.color(QPalette::Button));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(pal.color(QPalette::ButtonText));
    // The C locale gives English month and weekday names whatever the system locale.
    p.drawText(title, Qt::AlignCenter, QLocale::c().toString(m_date, QStringLiteral("MMMM yyyy")));
    p.drawText(priorButton(), Qt::AlignCenter, QStringLiteral("\u25C0"));
    p.drawText(nextButton(), Qt::AlignCenter, QStringLiteral("\u25B6"));

    p.setFont(font());
    const QDate first = firstShownDay();
    for (int c = 0; c < 7; ++c) {
        const QRect r(c * width() / 7, titleHeight(), width() / 7, weekdayHeight());
        p.fillRect(r, pal.color(QPalette::Button).lighter(105));
        // first is a Sunday, so column c shows the weekday c days later.
        p.drawText(r, Qt::AlignCenter, QLocale::c().dayName(first.addDays(c).dayOfWeek(), QLocale::ShortFormat));
    }

    const QDate today = Clock::today();
    const int lines = linesPerDay();
    QColor selection = pal.color(QPalette::Highlight);
    selection.setAlpha(60);
    for (int d = 0; d < 7 * weeks; ++d) {
        const QDate day = first.addDays(d);
        const QRect r = dayRect(day);
        const bool inMonth = day.month() == m_date.month();
        // Days of neighbouring months are shaded, and their numbers are greyed below.
        if (!inMonth)
            p.fillRect(r, pal.color(QPalette::Base).darker(106));
        if (day >= m_selFirst && day <= m_selLast)
            p.fillRect(r, selection);
        // During an item drag, the day under the mouse is highlighted as the drop target.
        if (m_dragging && day == m_dropDay)
            p.fillRect(r, selection);
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));

        QFont dayFont = font();
        // Today gets a bold number and, below, an inner frame.
        dayFont.setBold(day == today);
        p.setFont(dayFont);
        p.setPen(inMonth ? pal.color(QPalette::Text) : pal.color(QPalette::Mid));
        p.drawText(r.adjusted(3, 1, -4, 0), Qt::AlignTop | Qt::AlignRight, QString::number(day.day()));
        if (day == today)
            p.drawRect(r.adjusted(1, 1, -2, -2));

        p.setFont(font());
        const QList<int> list = m_byDay.value(day);
        // When items outnumber the lines, one line goes to the note; e.g. 5 items on 3 lines show
        // 2 items and "+3 more". max(0, …) stops zero lines from going negative.
        const int shown = int(list.size()) > lines ? std::max(0, lines - 1) : int(list.size());
        for (int line = 0; line < shown; ++line) {
            const TPlannerItem &item = m_store.items()[list[line]];
            const QRect lr = itemLineRect(day, line);
            const bool selected = list[line] == m_store.selected();
            // The selected item uses its selected colours and a black border and is otherwise
            // drawn in its own colour with a darker border.
            const QColor fill = plannercolor::toColor(selected ? item.selectedColor : item.color);
            p.fillRect(lr, fill);
            // A 4-pixel strip at the left shows the track colour.
            p.fillRect(QRect(lr.left(), lr.top(), 4, lr.height()), plannercolor::toColor(item.trackColor));
            p.setPen(selected ? QColor(Qt::black) : fill.darker(150));
            p.drawRect(lr.adjusted(0, 0, -1, -1));
            p.setPen(selected ? plannercolor::toColor(item.selectedFontColor) : QColor(Qt::black));
            // Whole days need no time.
            const bool timed =
                item.start.date() == day && !(item.start.time() == QTime(0, 0) && item.start.secsTo(item.end) >= 86400);
            // The time shows only on the item's first day, and not for items that start at
            // midnight and last at least 24 hours; e.g. 9:00 to 10:00 reads "9:00 AM " before the
            // caption.
            const QString text =
                (timed ? QLocale::c().toString(item.start.time(), QStringLiteral("h:mm AP ")) : QString()) +
                item.caption;
            p.drawText(lr.adjusted(6, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(text, Qt::ElideRight, lr.width() - 8));
        }
        // lines > 0 covers the case where there is no room for even the note.
        if (shown < list.size() && lines > 0) {
            p.setPen(pal.color(QPalette::Text));
            p.drawText(itemLineRect(day, shown).adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       QStringLiteral("+%1 more").arg(list.size() - shown));
        }
    }
}

// ---- mouse and keys

void TDBPlannerMonthView::mousePressEvent(QMouseEvent *event)
{
    // Taking focus lets Insert, Delete and the page keys act after a click.
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    if (priorButton().contains(pos)) {
        priorMonth();
        return;
    }
    if (nextButton().contains(pos)) {
        nextMonth();
        return;
    }
    const QDate day = dayAt(pos);
    if (!day.isValid())
        return;
    const int item = itemAt(pos);
    // A press selects the item under the mouse, or deselects when there is none.
    selectItem(item);
    m_pressDay = day;
    // Only a left press can start dragging an item.
    m_pressItem = event->button() == Qt::LeftButton ? item : -1;
    m_dragging = false;
    // On empty space a left press selects just that day, while other buttons replace the selection
    // only when pressed outside it.
    if (item < 0 && (event->button() == Qt::LeftButton || day < m_selFirst || day > m_selLast))
        selectDays(day, day);
}

void TDBPlannerMonthView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_pressDay.isValid())
        return;
    const QDate day = dayAt(event->position().toPoint());
    if (!day.isValid())
        return;
    if (m_pressItem >= 0) {
        // Dragging starts once the mouse leaves the pressed day and stays on even if it comes
        // back.
        m_dragging = m_dragging || day != m_pressDay;
        m_dropDay = day;
        update();
    } else {
        // A drag that began on empty space stretches the day selection from the pressed day.
        selectDays(m_pressDay, day);
    }
}

void TDBPlannerMonthView::mouseReleaseEvent(QMouseEvent *event)
{
    // The drag state is copied and reset first, so the drag ends even when the move is refused.
    const bool dragging = m_dragging;
    const int pressed = m_pressItem;
    m_dragging = false;
    m_pressItem = -1;
    const QDate day = dayAt(event->position().toPoint());
    if (dragging && pressed >= 0 && day.isValid() && day != m_pressDay) {
        TPlannerItem item = m_store.items()[pressed];
        // Both ends shift by 86400 seconds per day moved; e.g. dragging from the 3rd to the 5th
        // adds 172800 seconds.
        const qint64 shift = m_pressDay.daysTo(day) * 86400;
        item.start = item.start.addSecs(shift);
        item.end = item.end.addSecs(shift);
        updateItem(item);
    }
    // Clearing the pressed day makes mouse moves do nothing until the next press.
    m_pressDay = QDate();
    update();
}

void TDBPlannerMonthView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int item = itemAt(event->position().toPoint());
    // A double-click on empty space emits nothing.
    if (item >= 0)
        emit itemDoubleClicked(item);
}

void TDBPlannerMonthView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
        insertItemAtSelection();
        return;
    case Qt::Key_Delete:
        // Delete acts only when an item is selected.
        if (m_store.selected() >= 0)
            deleteItem(m_store.selected());
        return;
    case Qt::Key_PageUp:
        priorMonth();
        return;
    case Qt::Key_PageDown:
        nextMonth();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

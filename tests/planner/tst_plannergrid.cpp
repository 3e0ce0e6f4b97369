// The planner grid and month view on an item source held in memory: columns, side-by-side
// placement, the mouse and keys that change items, the caption edited in place, wait-list drops.
#include "planner/widgets/dbplanner.h"
#include "planner/widgets/itemlayout.h"
#include "planner/widgets/monthview.h"
#include "planner/widgets/waitlist.h"

#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 4 March 2024 is a Monday. at(day, …) counts days from it, so at(1, 14) is Tuesday 14:00.
const QDate monday(2024, 3, 4);

QDateTime at(int day, int h, int m = 0)
{
    return QDateTime(monday.addDays(day), QTime(h, m));
}

// Two resources × days, or resources over a period; everything kept in a list.
class MemorySource : public TPlannerItemSource {
public:
    // DayTime gives one position for each resource and day; Days gives one position per resource
    // with no date.
    Axis kind = Axis::DayTime;
    int days = 2;
    QList<TPlannerItem> rows;
    // Counts insert, update and delete calls, so tests can prove that a click or Escape wrote
    // nothing.
    int writes = 0;
    // The period a view last set through setPeriod. The month view test checks the values it sets.
    QDate first = monday;
    QDate last = monday.addDays(6);

    Axis axis() const override { return kind; }
    // Resource by resource like the database source: R1 for each day, then R2. Index 2 is R2 on
    // Monday when days is 2.
    QList<TPlannerPosition> positions() const override
    {
        QList<TPlannerPosition> list;
        for (int r = 1; r <= 2; ++r) {
            if (kind == Axis::Days)
                list.append({r, QStringLiteral("R%1").arg(r), QDate()});
            else
                for (int d = 0; d < days; ++d)
                    list.append({r, QStringLiteral("R%1").arg(r), monday.addDays(d)});
        }
        return list;
    }
    QDate periodStart() const override { return first; }
    QDate periodEnd() const override { return last; }
    void setPeriod(const QDate &a, const QDate &b) override
    {
        first = a;
        last = b;
    }
    QList<TPlannerItem> readItems() override { return isActive() ? rows : QList<TPlannerItem>(); }
    // The key is "K" plus the row count plus 100, so the first insert after the two fixture rows
    // gets K102.
    void insertItem(TPlannerItem &item) override
    {
        item.key = QStringLiteral("K%1").arg(rows.size() + 100);
        rows << item;
        ++writes;
    }
    // Replaces any row with the same key; no match only counts the write.
    void updateItem(TPlannerItem &item) override
    {
        for (TPlannerItem &r : rows)
            if (r.key == item.key)
                r = item;
        ++writes;
    }
    void deleteItem(const TPlannerItem &item) override
    {
        rows.removeIf([&](const TPlannerItem &r) { return r.key == item.key; });
        ++writes;
    }
    // Pointer into rows, valid until the list changes; null when no row has the key.
    TPlannerItem *row(const QString &key)
    {
        for (TPlannerItem &r : rows)
            if (r.key == key)
                return &r;
        return nullptr;
    }
};

// The caption equals the key, so items can be told apart on screen and in checks.
TPlannerItem item(const QString &key, int resource, const QDateTime &start, const QDateTime &end)
{
    TPlannerItem i;
    i.key = key;
    i.resource = resource;
    i.start = start;
    i.end = end;
    i.caption = key;
    return i;
}

// A day grid of 2 resources × 2 days, 30-minute rows from midnight, 20 pixels each.
struct DayGrid {
    MemorySource source;
    TDBPlanner grid;
    // Slots 0 to 47 are 48 half-hour rows, so slot n starts at n × 30 minutes: slot 20 is 10:00,
    // slot 28 is 14:00. Scrolling to 08:00 brings A (09:00) into the 600-pixel view. The source is
    // activated before the grid is given it.
    DayGrid()
    {
        source.rows = {item("A", 1, at(0, 9), at(0, 10)), item("B", 2, at(1, 13), at(1, 14))};
        source.setActive(true);
        grid.setSlotSize(20);
        grid.setDisplayStart(0);
        grid.setDisplayEnd(47);
        grid.resize(800, 600);
        grid.setItemSource(&source);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.scrollToTime(QTime(8, 0));
    }
    // The centre of a cell, in viewport coordinates.
    QPoint cell(int position, int slot) const
    {
        // Searches every pixel row and every fifth pixel column for the first point of the cell.
        // It returns a point 20 right and 10 down, the middle of a 20-pixel row when found at its
        // top edge. Returns a null point when the cell is off screen, which callers check.
        for (int y = 0; y < grid.viewport()->height(); ++y)
            for (int x = 0; x < grid.viewport()->width(); x += 5) {
                const TDBPlanner::Cell c = grid.cellAt(QPoint(x, y));
                if (c.position == position && c.slot == slot)
                    return QPoint(x + 20, y + 10);
            }
        return {};
    }
    QWidget *view() { return grid.viewport(); }
};

} // namespace

class TestPlannerGrid : public QObject {
    Q_OBJECT

private slots:
    // Each item is shown as lane/span/lanes. Items that overlap share one lane count, and touching
    // ends do not overlap. At equal starts the longest item takes lane 0. An item takes the first
    // free lane and widens into the free lanes beside it. In the last row, 0.5–3 sits in lane 3,
    // so 1–2 starts in lane 0 and spans 3 lanes, up to the taken lane.
    void overlappingItemsShareTheirColumn_data()
    {
        QTest::addColumn<QList<double>>("starts");
        QTest::addColumn<QList<double>>("ends");
        QTest::addColumn<QString>("lanes"); // lane/span/lanes per item

        QTest::newRow("apart") << QList<double>{0, 2} << QList<double>{1, 3} << "0/1/1 0/1/1";
        QTest::newRow("two overlapping") << QList<double>{0, 1} << QList<double>{2, 3} << "0/1/2 1/1/2";
        QTest::newRow("touching ends do not overlap") << QList<double>{0, 1} << QList<double>{1, 2} << "0/1/1 0/1/1";
        QTest::newRow("a long one beside two short ones")
            << QList<double>{0, 0, 2} << QList<double>{4, 1, 3} << "0/1/2 1/1/2 1/1/2";
        QTest::newRow("widened into a free lane")
            << QList<double>{0, 0, 0, 2} << QList<double>{1, 4, 1, 3} << "1/1/3 0/1/3 2/1/3 1/2/3";
        QTest::newRow("a later item is a group of its own")
            << QList<double>{0, 0, 0, 3} << QList<double>{2, 2, 2, 4} << "0/1/3 1/1/3 2/1/3 0/1/1";
        QTest::newRow("a chain of overlaps") << QList<double>{0, 1, 2} << QList<double>{2, 3, 4} << "0/1/2 1/1/2 0/1/2";
        QTest::newRow("widening stops at a taken lane")
            << QList<double>{0, 0, 0, 0.5, 1} << QList<double>{1, 1, 1, 3, 2} << "0/1/4 1/1/4 2/1/4 3/1/4 0/3/4";
    }
    void overlappingItemsShareTheirColumn()
    {
        QFETCH(QList<double>, starts);
        QFETCH(QList<double>, ends);
        QFETCH(QString, lanes);
        QList<TInterval> intervals;
        for (int i = 0; i < starts.size(); ++i)
            intervals.append({starts[i], ends[i]});
        QStringList got;
        // layoutLanes returns one lane per interval, in input order.
        for (const TLane &l : layoutLanes(intervals))
            got << QStringLiteral("%1/%2/%3").arg(l.lane).arg(l.span).arg(l.lanes);
        QCOMPARE(got.join(' '), lanes);
    }

    // C (09:30–11:00) overlaps A (09:00–10:00), so the two sit side by side. C lasts one and a
    // half times as long, so its height is about 1.5 times A's, within 3 pixels.
    void sideBySideOnScreen()
    {
        DayGrid d;
        d.source.rows << item("C", 1, at(0, 9, 30), at(0, 11));
        d.grid.refreshItems();
        const QRect a = d.grid.itemRect(d.grid.indexOf("A"));
        const QRect c = d.grid.itemRect(d.grid.indexOf("C"));
        QVERIFY(a.right() < c.left());
        QVERIFY(c.top() > a.top());
        QVERIFY(qAbs(c.height() - a.height() * 1.5) <= 3);
    }

    void columnsAreResourcesTimesDays()
    {
        DayGrid d;
        // Three days for two resources give six positions. Index 4 is resource 2 on Tuesday, the
        // column holding B.
        d.source.days = 3;
        d.grid.refreshItems();
        QCOMPARE(d.grid.positions().size(), 6);
        QCOMPARE(d.grid.positions()[4].resource.toInt(), 2);
        QCOMPARE(d.grid.positions()[4].date, monday.addDays(1));
        // An item lies in the column of its resource and day.
        QCOMPARE(d.grid.cellAt(d.grid.itemRect(d.grid.indexOf("B")).center()).position, 4);
    }

    void insertKeyCreatesOverTheSelectedCells()
    {
        DayGrid d;
        // Position 2 is resource 2 on Monday. Slots 20 to 22 are included, which gives 10:00 to
        // 11:30.
        d.grid.setSelection(2, 20, 22); // resource 2, Monday, 10:00 to 11:30
        QTest::keyClick(&d.grid, Qt::Key_Insert);
        QCOMPARE(d.source.rows.size(), 3);
        const TPlannerItem &made = d.source.rows.last();
        QCOMPARE(made.resource.toInt(), 2);
        QCOMPARE(made.start, at(0, 10));
        QCOMPARE(made.end, at(0, 11, 30));
        // The new item becomes the selected one.
        QCOMPARE(d.grid.selectedItem()->key, made.key);
    }

    void insertKeyMayOnlyAsk()
    {
        DayGrid d;
        // With creating turned off, Insert only emits insertRequested, once, and the source keeps
        // its two rows.
        d.grid.setInsertKeyCreates(false);
        QSignalSpy asked(&d.grid, &TDBPlanner::insertRequested);
        d.grid.setSelection(0, 20, 20);
        QTest::keyClick(&d.grid, Qt::Key_Insert);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(d.source.rows.size(), 2);
    }

    void deleteKeyDeletesAtOnce()
    {
        DayGrid d;
        d.grid.selectItem(d.grid.indexOf("A"));
        // Delete removes the item without asking, from both the source and the grid, where indexOf
        // gives -1.
        QTest::keyClick(&d.grid, Qt::Key_Delete);
        QVERIFY(!d.source.row("A"));
        QCOMPARE(d.grid.indexOf("A"), -1);
    }

    void dragMovesOntoAnotherResource()
    {
        DayGrid d;
        const QRect r = d.grid.itemRect(d.grid.indexOf("A"));
        const QPoint from = r.center();
        // Position 3 is resource 2 on Tuesday.
        const QPoint to = d.cell(3, 22); // resource 2, Tuesday, 11:00; A was grabbed in its middle row
        QVERIFY(!to.isNull());
        QTest::mousePress(d.view(), Qt::LeftButton, {}, from);
        // A short first move before the jump to the target.
        QTest::mouseMove(d.view(), from + QPoint(10, 10));
        QTest::mouseMove(d.view(), to);
        QTest::mouseRelease(d.view(), Qt::LeftButton, {}, to);
        const TPlannerItem *moved = d.source.row("A");
        QCOMPARE(moved->resource.toInt(), 2);
        QCOMPARE(moved->start.date(), monday.addDays(1));
        // Only the resource, the day and the one-hour length are checked: the move keeps the
        // duration.
        QCOMPARE(moved->start.secsTo(moved->end), 3600);
        QCOMPARE(d.grid.cellAt(d.grid.itemRect(d.grid.indexOf("A")).center()).position, 3);
    }

    void draggingTheEndResizes()
    {
        DayGrid d;
        const QRect r = d.grid.itemRect(d.grid.indexOf("A"));
        // Pressing just inside the bottom edge grabs the end, not the whole item.
        const QPoint edge(r.center().x(), r.bottom() - 1);
        QTest::mousePress(d.view(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(d.view(), edge + QPoint(0, 10));
        // 40 pixels are two 20-pixel rows, one hour, so the end moves from 10:00 to 11:00 and the
        // start stays.
        QTest::mouseMove(d.view(), edge + QPoint(0, 40));
        QTest::mouseRelease(d.view(), Qt::LeftButton, {}, edge + QPoint(0, 40));
        QCOMPARE(d.source.row("A")->start, at(0, 9));
        QCOMPARE(d.source.row("A")->end, at(0, 11));
    }

    void aClickChangesNothing()
    {
        DayGrid d;
        QTest::mouseClick(d.view(), Qt::LeftButton, {}, d.grid.itemRect(d.grid.indexOf("A")).center());
        // A click only selects: nothing is written.
        QCOMPARE(d.source.writes, 0);
        QCOMPARE(d.grid.selectedItem()->key, QStringLiteral("A"));
    }

    void captionEditedInPlace_data()
    {
        // The editor opens with F2 after a click, or with the click alone when direct edit is on.
        QTest::addColumn<bool>("direct");
        QTest::newRow("F2") << false;
        QTest::newRow("edit direct: a click") << true;
    }
    void captionEditedInPlace()
    {
        QFETCH(bool, direct);
        DayGrid d;
        d.grid.setDirectEdit(direct);
        const QPoint centre = d.grid.itemRect(d.grid.indexOf("A")).center();
        QTest::mouseClick(d.view(), Qt::LeftButton, {}, centre);
        if (!direct)
            QTest::keyClick(&d.grid, Qt::Key_F2);
        QLineEdit *editor = d.grid.captionEditor();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Renamed"));
        // Return commits the text to the source.
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(d.source.row("A")->caption, QStringLiteral("Renamed"));
    }

    void escapeKeepsTheCaption()
    {
        DayGrid d;
        d.grid.selectItem(d.grid.indexOf("A"));
        QTest::keyClick(&d.grid, Qt::Key_F2);
        d.grid.captionEditor()->setText(QStringLiteral("Lost"));
        // Escape drops the typed text and writes nothing.
        QTest::keyClick(d.grid.captionEditor(), Qt::Key_Escape);
        QCOMPARE(d.source.row("A")->caption, QStringLiteral("A"));
        QCOMPARE(d.source.writes, 0);
    }

    void aWaitListItemDropsAtTheRowUnderTheMouse()
    {
        DayGrid d;
        d.grid.setAcceptsWaitListDrops(true);
        QSignalSpy placed(&d.grid, &TDBPlanner::waitListItemPlaced);
        TWaitListItem w;
        w.caption = QStringLiteral("Call the bank");
        w.notes = QStringLiteral("About the discharge");
        w.color = 0x00FFFF;
        // 4 is the wait-list index; it comes back as the first argument of waitListItemPlaced.
        std::unique_ptr<QMimeData> mime(TPlannerWaitList::encode(4, w));
        // Position 1 is resource 1 on Tuesday; slot 28 is 14:00.
        const QPoint target = d.cell(1, 28); // resource 1, Tuesday, 14:00
        QDragEnterEvent enter(target, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(d.view(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(target, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(d.view(), &drop);
        QCOMPARE(placed.count(), 1);
        QCOMPARE(placed.first().first().toInt(), 4);
        // The new item copies the caption, notes and colour of the wait-list entry.
        const TPlannerItem &made = d.source.rows.last();
        QCOMPARE(made.caption, w.caption);
        QCOMPARE(made.notes, w.notes);
        QCOMPARE(made.color, w.color);
        QCOMPARE(made.resource.toInt(), 1);
        QCOMPARE(made.start, at(1, 14));
        QCOMPARE(made.end, at(1, 16, 30)); // five rows of 30 minutes
    }

    void onlyWaitListDragsAreTaken()
    {
        DayGrid d;
        d.grid.setAcceptsWaitListDrops(true);
        QMimeData text;
        text.setText(QStringLiteral("hello"));
        // A drag holding only plain text is refused at enter.
        QDragEnterEvent enter(d.cell(0, 20), Qt::CopyAction, &text, Qt::LeftButton, {});
        QApplication::sendEvent(d.view(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    // The unit change keeps the shown times. Start 1 of 30 minutes is 00:30 and end 47 ends at
    // 24:00. At 15 minutes that gives slots 2 and 95, at 5 minutes 6 and 287. At 60 minutes 00:30
    // falls in slot 0, and the end is 23.
    void unitKeepsTheShownTimes_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("15 min") << 15 << 2 << 95;
        QTest::newRow("60 min") << 60 << 0 << 23;
        QTest::newRow("5 min") << 5 << 6 << 287;
    }
    void unitKeepsTheShownTimes()
    {
        QFETCH(int, unit);
        QFETCH(int, first);
        QFETCH(int, last);
        TDBPlanner grid;
        grid.setDisplayStart(1);
        grid.setDisplayEnd(47);
        QSignalSpy range(&grid, &TDBPlanner::displayRangeChanged);
        grid.setDisplayUnit(unit);
        QCOMPARE(grid.displayStart(), first);
        QCOMPARE(grid.displayEnd(), last);
        // One displayRangeChanged signal, though both the start and the end changed.
        QCOMPARE(range.count(), 1);
    }

    void weekBarsCoverWholeDays()
    {
        MemorySource source;
        // Days axis laid out horizontally. The default period, Monday to Sunday, gives 7 day
        // slots; position 0 is R1 and position 1 is R2.
        source.kind = TPlannerItemSource::Axis::Days;
        source.rows = {item("A", 1, at(1, 9), at(1, 10)), item("B", 1, at(1, 15), at(3, 12)),
                       item("C", 2, at(2, 0), at(3, 0))};
        source.setActive(true);
        TDBPlanner grid;
        grid.setOrientation(Qt::Horizontal);
        grid.resize(900, 400);
        grid.setItemSource(&source);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.slotCount(), 7);
        // Reads the cells 3 pixels inside each end of a bar, as position:first-slot–last-slot.
        const auto cells = [&](const QString &key) {
            const QRect r = grid.itemRect(grid.indexOf(key));
            const TDBPlanner::Cell a = grid.cellAt(QPoint(r.left() + 3, r.center().y()));
            const TDBPlanner::Cell b = grid.cellAt(QPoint(r.right() - 3, r.center().y()));
            return QStringLiteral("%1:%2-%3").arg(a.position).arg(a.slot).arg(b.slot);
        };
        QCOMPARE(cells("A"), QStringLiteral("0:1-1"));
        // B runs Tuesday 15:00 to Thursday 12:00, so it covers slots 1 to 3.
        QCOMPARE(cells("B"), QStringLiteral("0:1-3"));
        QCOMPARE(cells("C"), QStringLiteral("1:2-2")); // ends at midnight: Wednesday only
        // A and B share Tuesday: stacked, not overlapping.
        QVERIFY(!grid.itemRect(grid.indexOf("A")).intersects(grid.itemRect(grid.indexOf("B"))));
    }

    void printingTwiceKeepsOneHeaderLine()
    {
        DayGrid d;
        QTemporaryDir dir;
        // The same header is set and printed twice; afterwards it must still read as set.
        for (int i = 0; i < 2; ++i) {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("day%1.pdf").arg(i)));
            d.grid.setPrintHeader(QStringLiteral("Daily Schedule for Date(s) Starting: 3/4/24"));
            d.grid.print(printer);
        }
        QCOMPARE(d.grid.printHeader(), QStringLiteral("Daily Schedule for Date(s) Starting: 3/4/24"));
        // The second PDF exists and has content.
        QVERIFY(QFileInfo(dir.filePath("day1.pdf")).size() > 1000);
    }

    void monthViewListsEachDaysItems()
    {
        MemorySource source;
        source.kind = TPlannerItemSource::Axis::Days;
        source.rows = {item("A", 1, at(0, 9), at(0, 10)), item("B", 2, at(0, 8), at(0, 9)),
                       item("C", 1, at(2, 22), at(4, 1)), item("D", 1, at(5, 0), at(6, 0))};
        source.setActive(true);
        TDBPlannerMonthView month;
        month.resize(700, 600);
        month.setDate(monday);
        month.setItemSource(&source);
        // The month grid starts on the Sunday before 1 March, 25 February, and ends 41 days later,
        // on 6 April. The view passes that period to the source.
        QCOMPARE(month.firstShownDay(), QDate(2024, 2, 25));
        QCOMPARE(source.first, QDate(2024, 2, 25));
        QCOMPARE(source.last, QDate(2024, 4, 6));
        const auto keys = [&](int day) {
            QStringList k;
            for (int i : month.itemsOn(monday.addDays(day)))
                k << month.items()[i].key;
            return k.join(',');
        };
        // Monday lists B (08:00) before A (09:00). C (Wednesday 22:00 to Friday 01:00) appears on
        // each of the three days. D ends at midnight, so only Saturday lists it.
        QCOMPARE(keys(0), QStringLiteral("B,A"));
        QCOMPARE(keys(2), QStringLiteral("C"));
        QCOMPARE(keys(3), QStringLiteral("C"));
        QCOMPARE(keys(4), QStringLiteral("C"));
        QCOMPARE(keys(5), QStringLiteral("D"));
        QCOMPARE(keys(6), QString());
    }

    void monthViewInsertsAndDeletes()
    {
        MemorySource source;
        source.kind = TPlannerItemSource::Axis::Days;
        source.setActive(true);
        TDBPlannerMonthView month;
        month.resize(700, 600);
        month.setDate(monday);
        month.setItemSource(&source);
        // Tuesday and Wednesday are selected, so Insert creates an item from Tuesday 00:00 to
        // Thursday 00:00, the midnight after the last selected day.
        month.selectDays(monday.addDays(1), monday.addDays(2));
        QTest::keyClick(&month, Qt::Key_Insert);
        QCOMPARE(source.rows.size(), 1);
        QCOMPARE(source.rows[0].start, at(1, 0));
        QCOMPARE(source.rows[0].end, at(3, 0));
        // Delete removes the new item again, with no selection made by the test itself.
        QTest::keyClick(&month, Qt::Key_Delete);
        QCOMPARE(source.rows.size(), 0);
    }

    void monthViewMovesByDrag()
    {
        MemorySource source;
        source.kind = TPlannerItemSource::Axis::Days;
        source.rows = {item("A", 1, at(0, 9), at(0, 10))};
        source.setActive(true);
        TDBPlannerMonthView month;
        month.resize(700, 600);
        month.setDate(monday);
        month.setItemSource(&source);
        // Drags A's line on Monday onto the day nine days later. The date moves by nine days and
        // the times 09:00–10:00 stay.
        const QPoint from = month.itemLineRect(monday, 0).center();
        const QPoint to = month.dayRect(monday.addDays(9)).center();
        QTest::mousePress(&month, Qt::LeftButton, {}, from);
        QTest::mouseMove(&month, to);
        QTest::mouseRelease(&month, Qt::LeftButton, {}, to);
        QCOMPARE(source.rows[0].start, at(9, 9));
        QCOMPARE(source.rows[0].end, at(9, 10));
    }
};

QTEST_MAIN(TestPlannerGrid)
#include "tst_plannergrid.moc"

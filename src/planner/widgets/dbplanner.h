#pragma once

#include "alarmmessage.h"
#include "itemlayout.h"
#include "itemsource.h"
#include "itemstore.h"

#include <QAbstractScrollArea>
#include <QTimer>

class QLineEdit;
class QPrinter;

// A planner grid: the items of an item source laid out over its positions (resources, or
// resources × days) along a time axis (times of day in rows of DisplayUnit minutes, or days).
// Vertical, time runs down and positions go across; horizontal, the other way round. Items that
// overlap share their position side by side. The grid knows its item source only: every
// insertion, move, resize, caption edit and deletion made in the grid is written through it at
// once.
//
// Mouse: a click selects an item or a cell, dragging over cells selects several, dragging an item
// moves it (also onto another position: another resource or day), dragging its leading or
// trailing edge resizes it; a double click asks for the item's editor. Keys: Insert inserts over
// the selected cells (or asks, see setInsertKeyCreates), Delete deletes the selected item, F2 edits
// its caption in place, arrows move the selected cell.
class TDBPlanner : public QAbstractScrollArea {
    Q_OBJECT

public:
    struct Cell {
        int position = -1;
        int slot = -1;
        bool isValid() const { return position >= 0 && slot >= 0; }
    };
    struct Selection {
        int position = -1;
        int first = 0; // slots, in order
        int last = 0;
        bool isValid() const { return position >= 0; }
    };

    explicit TDBPlanner(QWidget *parent = nullptr);
    ~TDBPlanner() override;

    void setItemSource(TPlannerItemSource *source);
    TPlannerItemSource *itemSource() const { return m_store.source(); }

    // ---- display
    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation orientation);
    // Minutes per slot of a time-of-day axis (5 to 60). The first and last shown slots follow, so
    // that the same times stay shown.
    int displayUnit() const { return m_unit; }
    void setDisplayUnit(int minutes);
    // First and last slot shown (of the day's 24 h / unit slots).
    int displayStart() const { return m_displayStart; }
    int displayEnd() const { return m_displayEnd; }
    void setDisplayStart(int slot);
    void setDisplayEnd(int slot);
    int slotsPerDay() const { return 24 * 60 / m_unit; }
    bool hourFormat12() const { return m_hour12; }
    void setHourFormat12(bool on);
    // On: a click on an item starts editing its caption at once.
    bool directEdit() const { return m_directEdit; }
    void setDirectEdit(bool on) { m_directEdit = on; }
    bool scaleToFit() const { return m_scaleToFit; }
    void setScaleToFit(bool on);
    // Pixels per slot when not scaled to fit.
    void setSlotSize(int pixels);
    // The selected item shows a delete button.
    void setDeleteButtons(bool on);
    // Items dragged from a wait list may be dropped onto the grid.
    void setAcceptsWaitListDrops(bool on);
    // On (the default): Insert creates an item over the selected cells at once. Off: it only
    // signals insertRequested().
    void setInsertKeyCreates(bool on) { m_insertCreates = on; }

    // ---- axis
    QList<TPlannerPosition> positions() const { return m_positions; }
    int slotCount() const;
    // Start of a slot of a position (a day of a position for an axis over days).
    QDateTime slotStart(int position, int slot) const;
    Cell cellAt(const QPoint &viewportPoint) const;
    Selection selection() const { return m_selection; }
    void setSelection(int position, int first, int last);
    // Start and end of the selected cells.
    QDateTime selectionStart() const;
    QDateTime selectionEnd() const;

    // ---- items
    const QList<TPlannerItem> &items() const { return m_store.items(); }
    int indexOf(const QString &id) const { return m_store.indexOf(id); }
    int selectedIndex() const { return m_store.selected(); }
    const TPlannerItem *selectedItem() const { return m_store.selectedItem(); }
    void selectItem(int index);
    // Drops the items from the grid only (nothing is written) and selects none.
    void clearItems();
    // Reads positions and items from the source again; the selected item stays selected.
    void refreshItems();
    // The geometry of an item on the screen (its first part), in viewport coordinates.
    QRect itemRect(int index) const;
    // Scrolls the time axis so that the item's first part starts the view.
    void scrollToItem(int index);
    // Scrolls a time-of-day axis so that this time starts the view.
    void scrollToTime(const QTime &time);

    // Written through the source; false when the source refused (the error has been reported).
    // A new item over the selected cells, selected; -1 when there is no selected cell.
    int createItemAtSelection();
    int insertItem(TPlannerItem item);
    bool updateItem(const TPlannerItem &item);
    bool deleteItem(int index);

    // ---- printing: the header line above the grid, and the whole grid on one page.
    QString printHeader() const { return m_printHeader; }
    void setPrintHeader(const QString &header) { m_printHeader = header; }
    void print(QPrinter &printer);

    // ---- reminders of the items held, checked every few seconds against the program's clock while
    // enabled.
    TAlarmMessage &alarms() { return m_alarms; }
    void setAlarmsEnabled(bool on);
    bool alarmsEnabled() const { return m_alarmTimer.isActive(); }
    void checkAlarms();

    // The caption being edited in place, when there is one.
    QLineEdit *captionEditor() const { return m_editor; }
    void editCaption(int index);

signals:
    void itemSelected(int index);
    void itemDoubleClicked(int index);
    void insertRequested();
    // Shown slots changed by the unit.
    void displayRangeChanged(int first, int last);
    // A wait-list item was dropped and stored as an item of the grid.
    void waitListItemPlaced(int waitListIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Geometry;
    struct Segment {
        int item;
        int position;
        double from; // slots from the first shown slot
        double to;
        TLane lane;
    };
    enum class Drag { None, Cells, Move, ResizeStart, ResizeEnd };

    bool isDayTime() const;
    bool vertical() const { return m_orientation == Qt::Vertical; }
    qint64 slotSeconds() const;
    Geometry geometry(const QSize &area, bool scrolled) const;
    void layoutItems();
    QList<Segment> segmentsOf(const TPlannerItem &item, int index) const;
    void updateScrollBars();
    void paintGrid(QPainter &p, const Geometry &g) const;
    void paintItem(QPainter &p, const Geometry &g, const Segment &s, const TPlannerItem &item, bool selected) const;
    QRectF segmentRect(const Geometry &g, const Segment &s) const;
    int segmentAt(const QPoint &point) const;
    QRect deleteButtonRect(const QRectF &itemRect) const;
    TPlannerItem dragged(const QPoint &point) const;
    void finishEditing(bool commit);
    int positionOfResourceDay(const QVariant &resource, const QDate &date) const;
    QString slotLabel(int slot) const;

    TPlannerItemStore m_store;
    Qt::Orientation m_orientation = Qt::Vertical;
    int m_unit = 30;
    int m_displayStart = 0;
    int m_displayEnd = 47;
    bool m_hour12 = true;
    bool m_directEdit = false;
    bool m_scaleToFit = false;
    int m_slotSize = 22;
    bool m_deleteButtons = false;
    bool m_acceptsDrops = false;
    bool m_insertCreates = true;
    QString m_printHeader;

    QList<TPlannerPosition> m_positions;
    QDate m_periodStart;
    QDate m_periodEnd;
    QList<Segment> m_segments;
    int m_maxLanes = 1;
    Selection m_selection;

    Drag m_drag = Drag::None;
    QPoint m_pressPoint;
    Cell m_pressCell;
    int m_pressItem = -1;
    bool m_dragStarted = false;
    TPlannerItem m_dragItem;
    bool m_pressedSelected = false;

    QLineEdit *m_editor = nullptr;
    int m_editing = -1;

    TAlarmMessage m_alarms;
    QTimer m_alarmTimer;
};

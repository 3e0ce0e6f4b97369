#pragma once

#include "itemsource.h"
#include "itemstore.h"

#include <QHash>
#include <QWidget>

// A month of appointments: six weeks of days, Sunday first, each day listing the items that touch
// it in the order of their start (as many as fit, then "+n more"). The items come from an item
// source over the days shown, for every resource. A click selects a day or an item, dragging over
// days selects several, dragging an item moves it to another day (its times of day kept); Insert
// inserts an item over the selected days, Delete deletes the selected item; the arrows in the
// title move by a month.
class TDBPlannerMonthView : public QWidget {
    Q_OBJECT

public:
    explicit TDBPlannerMonthView(QWidget *parent = nullptr);

    void setItemSource(TPlannerItemSource *source);
    TPlannerItemSource *itemSource() const { return m_store.source(); }

    QDate date() const { return m_date; }
    // Shows the month of `date`, and reads its items.
    void setDate(const QDate &date);
    void nextMonth() { setDate(m_date.addMonths(1)); }
    void priorMonth() { setDate(m_date.addMonths(-1)); }
    QDate firstShownDay() const;
    QDate lastShownDay() const { return firstShownDay().addDays(41); }

    const QList<TPlannerItem> &items() const { return m_store.items(); }
    // Indexes of the items that touch a day, in order of their start.
    QList<int> itemsOn(const QDate &day) const { return m_byDay.value(day); }
    int selectedIndex() const { return m_store.selected(); }
    const TPlannerItem *selectedItem() const { return m_store.selectedItem(); }
    void selectItem(int index);
    QDate selectionFirst() const { return m_selFirst; }
    QDate selectionLast() const { return m_selLast; }
    void selectDays(const QDate &first, const QDate &last);

    // Drops the items from the view only; nothing is written.
    void clearItems();
    void refreshItems();

    // Written through the source; -1 or false when the source refused (the error is reported).
    int insertItemAtSelection();
    bool updateItem(const TPlannerItem &item);
    bool deleteItem(int index);

    QRect dayRect(const QDate &day) const;
    QDate dayAt(const QPoint &point) const;
    int itemAt(const QPoint &point) const;
    QRect itemLineRect(const QDate &day, int line) const;

signals:
    void dateChanged(const QDate &date);
    void itemSelected(int index);
    void itemDoubleClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int titleHeight() const { return 28; }
    int weekdayHeight() const { return 20; }
    int lineHeight() const;
    int linesPerDay() const;
    QRect priorButton() const;
    QRect nextButton() const;
    void index();

    TPlannerItemStore m_store;
    QDate m_date;
    QHash<QDate, QList<int>> m_byDay;
    QDate m_selFirst;
    QDate m_selLast;

    QDate m_pressDay;
    int m_pressItem = -1;
    bool m_dragging = false;
    QDate m_dropDay;
};

#pragma once

#include <QCalendarWidget>

// The planner's date selector: a month calendar whose clicked day moves the planner's views.
class TDBPlannerCalendar : public QCalendarWidget {
    Q_OBJECT

public:
    explicit TDBPlannerCalendar(QWidget *parent = nullptr);

    QDate date() const { return selectedDate(); }
    // Shows and selects the day without reporting it as picked.
    void setDate(const QDate &date);

signals:
    // The user picked a day (a click, or Enter on the selected day).
    void dayPicked(const QDate &day);
};

/*
 * Sets up a gridded month calendar that starts weeks on Sunday, with single-letter day names and
 * no week numbers. Both a mouse click and Enter activation are routed to dayPicked. Changing the
 * day through setDate never emits that signal.
 */
#include "plannercalendar.h"

TDBPlannerCalendar::TDBPlannerCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    setGridVisible(true);
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    connect(this, &QCalendarWidget::clicked, this, &TDBPlannerCalendar::dayPicked);
    connect(this, &QCalendarWidget::activated, this, &TDBPlannerCalendar::dayPicked);
}

void TDBPlannerCalendar::setDate(const QDate &date)
{
    setSelectedDate(date);
    // Also turns the calendar to the date's month and year, so the selected day is on screen.
    setCurrentPage(date.year(), date.month());
}

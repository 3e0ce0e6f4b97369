#pragma once

#include "recurrence.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

// The recurrence dialog: a rule text goes in, the user chooses how the appointment repeats, and on
// OK the rule text built from the choices comes out. Parts the dialog has no control for (hours,
// exception periods it was not asked to remove) pass through unchanged.
class TPlannerRecurrencyEditor : public QDialog {
    Q_OBJECT

public:
    explicit TPlannerRecurrencyEditor(QWidget *parent = nullptr);

    void setRecurrency(const QString &text);
    QString recurrency() const;

    // The controls, for tests and the layout.
    QButtonGroup *frequencies() const { return m_frequency; }
    QSpinBox *interval() const { return m_interval; }
    QCheckBox *weekDay(int day) const; // 1 Monday ... 7 Sunday
    QRadioButton *sameDay() const { return m_sameDay; }
    QRadioButton *byPosition() const { return m_byPosition; }
    QComboBox *position() const { return m_position; }
    QComboBox *positionDay() const { return m_positionDay; }
    QCheckBox *month(int month) const; // 1 to 12
    QRadioButton *noEnd() const { return m_noEnd; }
    QRadioButton *endAfter() const { return m_endAfter; }
    QSpinBox *occurrences() const { return m_count; }
    QRadioButton *endBy() const { return m_endBy; }
    QDateEdit *endDate() const { return m_until; }
    QListWidget *exceptions() const { return m_exceptions; }

private:
    void frequencyChanged();
    TRecurrenceRule::Frequency chosenFrequency() const;

    TRecurrenceRule m_rule;
    QButtonGroup *m_frequency;
    QSpinBox *m_interval;
    QLabel *m_intervalUnit;
    QStackedWidget *m_details;
    QList<QCheckBox *> m_weekDays;
    QRadioButton *m_sameDay;
    QRadioButton *m_byPosition;
    QComboBox *m_position;
    QComboBox *m_positionDay;
    QList<QCheckBox *> m_months;
    QRadioButton *m_noEnd;
    QRadioButton *m_endAfter;
    QSpinBox *m_count;
    QRadioButton *m_endBy;
    QDateEdit *m_until;
    QListWidget *m_exceptions;
};

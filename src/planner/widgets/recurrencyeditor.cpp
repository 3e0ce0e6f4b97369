/*
 * A dialog that edits an appointment's recurrence text. setRecurrency parses the text into m_rule
 * and sets every control from it. recurrency() lays the controls over a copy of m_rule and writes
 * it back as text, so BYHOUR survives and exception periods survive unless removed from the list.
 * frequencyChanged switches the detail page and enables or disables the controls for the chosen
 * frequency; it runs on user clicks and at the end of setRecurrency. Each frequency radio's button
 * id equals int(TRecurrenceRule::Frequency).
 */
#include "recurrencyeditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

using F = TRecurrenceRule::Frequency;

namespace {

// Listed in the order of the Frequency values, so index i captions the button with id i.
const char *const frequencyCaptions[] = {"None", "Hourly", "Daily", "Weekly", "Monthly", "Yearly"};
// Indexed by int(Frequency); None has no unit.
const char *const unitCaptions[] = {"", "hour(s)", "day(s)", "week(s)", "month(s)", "year(s)"};
// Indexes 0–3 stand for positions 1–4, and index 4 for -1 (last).
const char *const positionCaptions[] = {"First", "Second", "Third", "Fourth", "Last"};

// The indexes of the pages in the order they are added to m_details.
enum Page { PlainPage, WeeklyPage, MonthlyPage };

QString periodText(const TRecurrenceRule::Period &p)
{
    // Uses the C locale so that the list text does not depend on the user's locale.
    const QString format = QStringLiteral("MM/dd/yyyy h:mm AP");
    return QLocale::c().toString(p.start, format) + QStringLiteral(" - ") + QLocale::c().toString(p.end, format);
}

} // namespace

TPlannerRecurrencyEditor::TPlannerRecurrencyEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPlannerRecurrencyEditor"));
    setWindowTitle(QStringLiteral("Recurrence"));

    auto *pattern = new QGroupBox(QStringLiteral("Pattern"));
    auto *patternLayout = new QVBoxLayout(pattern);
    m_frequency = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto *radio = new QRadioButton(QString::fromLatin1(frequencyCaptions[i]));
        m_frequency->addButton(radio, i);
        patternLayout->addWidget(radio);
    }
    patternLayout->addStretch();

    auto *every = new QHBoxLayout;
    m_interval = new QSpinBox;
    m_interval->setRange(1, 999);
    m_intervalUnit = new QLabel;
    every->addWidget(new QLabel(QStringLiteral("Every")));
    every->addWidget(m_interval);
    every->addWidget(m_intervalUnit);
    every->addStretch();

    m_details = new QStackedWidget;
    // Page 0 is empty and is shown for None, Hourly and Daily.
    m_details->addWidget(new QWidget);
    auto *weekly = new QWidget;
    auto *weeklyLayout = new QGridLayout(weekly);
    // QLocale numbers days 1 (Monday) to 7 (Sunday), so m_weekDays[d-1] matches TRecurrenceRule
    // day d. In the four-column grid, Monday to Thursday fill the first row.
    for (int d = 1; d <= 7; ++d) {
        auto *box = new QCheckBox(QLocale::c().dayName(d, QLocale::LongFormat));
        m_weekDays << box;
        weeklyLayout->addWidget(box, (d - 1) / 4, (d - 1) % 4);
    }
    m_details->addWidget(weekly);
    auto *monthly = new QWidget;
    auto *monthlyLayout = new QVBoxLayout(monthly);
    monthlyLayout->setContentsMargins(0, 0, 0, 0);
    m_sameDay = new QRadioButton(QStringLiteral("On the day of the month the appointment starts"));
    m_byPosition = new QRadioButton(QStringLiteral("On the"));
    m_position = new QComboBox;
    for (const char *c : positionCaptions)
        m_position->addItem(QString::fromLatin1(c));
    m_positionDay = new QComboBox;
    for (int d = 1; d <= 7; ++d)
        m_positionDay->addItem(QLocale::c().dayName(d, QLocale::LongFormat));
    auto *positionRow = new QHBoxLayout;
    positionRow->addWidget(m_byPosition);
    positionRow->addWidget(m_position);
    positionRow->addWidget(m_positionDay);
    positionRow->addStretch();
    monthlyLayout->addWidget(m_sameDay);
    monthlyLayout->addLayout(positionRow);
    auto *months = new QGroupBox(QStringLiteral("In the months"));
    auto *monthsLayout = new QGridLayout(months);
    for (int m = 1; m <= 12; ++m) {
        auto *box = new QCheckBox(QLocale::c().monthName(m, QLocale::ShortFormat));
        m_months << box;
        // Six columns put the months into two rows.
        monthsLayout->addWidget(box, (m - 1) / 6, (m - 1) % 6);
    }
    monthlyLayout->addWidget(months);
    monthlyLayout->addStretch();
    m_details->addWidget(monthly);

    auto *range = new QGroupBox(QStringLiteral("Range"));
    auto *rangeLayout = new QGridLayout(range);
    m_noEnd = new QRadioButton(QStringLiteral("No end date"));
    m_endAfter = new QRadioButton(QStringLiteral("End after"));
    m_count = new QSpinBox;
    m_count->setRange(1, 9999);
    m_count->setValue(10);
    m_endBy = new QRadioButton(QStringLiteral("End by"));
    m_until = new QDateEdit;
    m_until->setCalendarPopup(true);
    m_until->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    rangeLayout->addWidget(m_noEnd, 0, 0, 1, 3);
    rangeLayout->addWidget(m_endAfter, 1, 0);
    rangeLayout->addWidget(m_count, 1, 1);
    rangeLayout->addWidget(new QLabel(QStringLiteral("occurrences")), 1, 2);
    rangeLayout->addWidget(m_endBy, 2, 0);
    rangeLayout->addWidget(m_until, 2, 1, 1, 2);

    auto *exceptions = new QGroupBox(QStringLiteral("Exceptions"));
    auto *exceptionsLayout = new QHBoxLayout(exceptions);
    m_exceptions = new QListWidget;
    m_exceptions->setMaximumHeight(80);
    auto *remove = new QPushButton(QStringLiteral("Remove"));
    auto *clear = new QPushButton(QStringLiteral("Clear"));
    auto *exceptionButtons = new QVBoxLayout;
    exceptionButtons->addWidget(remove);
    exceptionButtons->addWidget(clear);
    exceptionButtons->addStretch();
    exceptionsLayout->addWidget(m_exceptions);
    exceptionsLayout->addLayout(exceptionButtons);
    // Deleting the row removes it from the list, and recurrency() then leaves its exception out.
    // When no row is current, this deletes nullptr, which does nothing.
    connect(remove, &QPushButton::clicked, this, [this] { delete m_exceptions->currentItem(); });
    connect(clear, &QPushButton::clicked, m_exceptions, &QListWidget::clear);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *right = new QVBoxLayout;
    right->addLayout(every);
    right->addWidget(m_details, 1);
    right->addWidget(range);
    auto *top = new QHBoxLayout;
    top->addWidget(pattern);
    top->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(exceptions);
    layout->addWidget(buttons);

    // idClicked fires only on user clicks, which is why setRecurrency calls frequencyChanged
    // itself.
    connect(m_frequency, &QButtonGroup::idClicked, this, [this] { frequencyChanged(); });
    // Starts from an empty rule: None is selected, with no end date.
    setRecurrency(QString());
}

QCheckBox *TPlannerRecurrencyEditor::weekDay(int day) const
{
    // Returns nullptr outside 1–7.
    return day >= 1 && day <= 7 ? m_weekDays[day - 1] : nullptr;
}

QCheckBox *TPlannerRecurrencyEditor::month(int month) const
{
    return month >= 1 && month <= 12 ? m_months[month - 1] : nullptr;
}

F TPlannerRecurrencyEditor::chosenFrequency() const
{
    // checkedId is -1 when no button is checked, which is mapped to None.
    return F(std::max(0, m_frequency->checkedId()));
}

void TPlannerRecurrencyEditor::frequencyChanged()
{
    const F f = chosenFrequency();
    m_intervalUnit->setText(QString::fromLatin1(unitCaptions[int(f)]));
    m_interval->setEnabled(f != F::None);
    m_details->setCurrentIndex(f == F::Weekly                        ? WeeklyPage
                               : (f == F::Monthly || f == F::Yearly) ? MonthlyPage
                                                                     : PlainPage);
    // The month check boxes share one group box, which is shown only for Yearly. Monthly uses the
    // same page without it.
    m_months.first()->parentWidget()->setVisible(f == F::Yearly);
    for (QWidget *w :
         {static_cast<QWidget *>(m_noEnd), static_cast<QWidget *>(m_endAfter), static_cast<QWidget *>(m_endBy),
          static_cast<QWidget *>(m_count), static_cast<QWidget *>(m_until)})
        w->setEnabled(f != F::None);
}

void TPlannerRecurrencyEditor::setRecurrency(const QString &text)
{
    m_rule = TRecurrenceRule::fromText(text);
    // The button id equals the enum value. Setting the button here emits no idClicked signal.
    m_frequency->button(int(m_rule.frequency))->setChecked(true);
    m_interval->setValue(m_rule.interval);
    for (QCheckBox *box : m_weekDays)
        box->setChecked(false);
    for (QCheckBox *box : m_months)
        box->setChecked(false);
    m_sameDay->setChecked(true);
    m_position->setCurrentIndex(0);
    m_positionDay->setCurrentIndex(0);
    bool positioned = false;
    for (const TRecurrenceRule::WeekDay &d : m_rule.days) {
        if (d.position == 0) {
            // Entries without a position tick the weekday boxes, whatever the frequency.
            m_weekDays[d.day - 1]->setChecked(true);
        } else if (!positioned) {
            positioned = true;
            m_byPosition->setChecked(true);
            // Only the first positioned entry is shown. Positions 1–4 map to indexes 0–3, higher
            // positions show as Fourth, and any negative one shows as Last. For example, -2 is
            // shown as Last.
            m_position->setCurrentIndex(d.position < 0 ? 4 : std::min(d.position, 4) - 1);
            m_positionDay->setCurrentIndex(d.day - 1);
        }
    }
    for (int m : m_rule.months)
        m_months[m - 1]->setChecked(true);
    // When both COUNT and UNTIL are set, "End after" is chosen, and recurrency() then writes only
    // COUNT.
    if (m_rule.count > 0) {
        m_endAfter->setChecked(true);
        m_count->setValue(m_rule.count);
    } else if (m_rule.until.isValid()) {
        m_endBy->setChecked(true);
    } else {
        m_noEnd->setChecked(true);
    }
    // Without UNTIL, the date box offers a day three months from today.
    m_until->setDate(m_rule.until.isValid() ? m_rule.until.date() : QDate::currentDate().addMonths(3));
    m_exceptions->clear();
    for (int i = 0; i < m_rule.exceptions.size(); ++i) {
        auto *item = new QListWidgetItem(periodText(m_rule.exceptions[i]), m_exceptions);
        // Each row stores its index in m_rule.exceptions, so removing rows does not change which
        // period a row stands for.
        item->setData(Qt::UserRole, i);
    }
    frequencyChanged();
}

QString TPlannerRecurrencyEditor::recurrency() const
{
    // Starts from the loaded rule so that hours and the listed exceptions carry over.
    TRecurrenceRule rule = m_rule;
    rule.frequency = chosenFrequency();
    if (!rule.recurs())
        return {};
    rule.interval = m_interval->value();
    // Only for Hourly and Daily are the loaded days kept, and only when the frequency is
    // unchanged. The branches below rebuild days for the other frequencies.
    if (rule.frequency != m_rule.frequency)
        rule.days.clear();
    if (rule.frequency == F::Weekly) {
        rule.days.clear();
        for (int d = 1; d <= 7; ++d)
            if (m_weekDays[d - 1]->isChecked())
                rule.days.append({d, 0});
    } else if (rule.frequency == F::Monthly || rule.frequency == F::Yearly) {
        rule.days.clear();
        if (m_byPosition->isChecked()) {
            const int index = m_position->currentIndex();
            // Combo index 4 is written as position -1, and indexes 0–3 as positions 1–4.
            rule.days.append({m_positionDay->currentIndex() + 1, index == 4 ? -1 : index + 1});
        }
    }
    // Months are written only for Yearly.
    rule.months.clear();
    if (rule.frequency == F::Yearly)
        for (int m = 1; m <= 12; ++m)
            if (m_months[m - 1]->isChecked())
                rule.months << m;
    rule.count = m_endAfter->isChecked() ? m_count->value() : 0;
    // UNTIL is the last second of the chosen day.
    rule.until = m_endBy->isChecked() ? QDateTime(m_until->date(), QTime(23, 59, 59)) : QDateTime();
    rule.exceptions.clear();
    // Rebuilds the exceptions from the rows that remain, in list order.
    for (int i = 0; i < m_exceptions->count(); ++i)
        rule.exceptions.append(m_rule.exceptions[m_exceptions->item(i)->data(Qt::UserRole).toInt()]);
    return rule.toText();
}

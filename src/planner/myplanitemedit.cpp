/*
 * Implements the appointment editor dialog. The constructor builds the controls and connects the
 * time and date edits to handlers that keep the end at least a quarter hour after the start and
 * refresh the past-appointment warning. loadFromItem fills the controls from a planner item under
 * the m_updating guard, and storeToItem writes them back while keeping values the dialog cannot
 * show: a "Both" alarm position, an out-of-range shape and whichever alarm time (lead or lag) is
 * not on screen. TMyDefaultItemEditor only creates this form.
 */
#include "myplanitemedit.h"

#include "core/clock.h"
#include "core/interaction.h"
#include "planner/widgets/plannercolor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

const QString TMyDefaultPlannerItemEditForm::pastWarning =
    QStringLiteral("Warning: this appointment occurs in the past");

namespace {

// 900 seconds; fromChanged and toChanged both enforce it as the minimum gap between start and end.
constexpr int quarter = 15 * 60; // the shortest appointment, in seconds
// 23:45 is the latest start that still leaves a quarter hour before midnight, and 00:15 is the
// earliest end a quarter hour after it.
const QTime latestStart(23, 45);
const QTime earliestEnd(0, 15);
// The order matches m_colors and the item's colour fields: base, track, selected, selected font;
// the ampersand marks each button's shortcut letter.
const char *const colorCaptions[] = {"&Base", "&Track", "S&elected", "Se&lected font"};

// Rounds to the nearest second and clamps to 0..86399 because QTime cannot hold 24:00: 0.5 gives
// 43200 s, 12:00:00; 1.0 gives 86400, clamped to 23:59:59; a negative fraction gives 00:00:00.
QTime spanTime(double fractionOfDay)
{
    const int seconds = std::clamp(int(fractionOfDay * 86400 + 0.5), 0, 86399);
    return QTime(0, 0).addSecs(seconds);
}

// Inverse of spanTime: seconds since midnight over 86400, so 06:00 gives 21600 / 86400 = 0.25.
double fractionOf(const QTime &t)
{
    return QTime(0, 0).secsTo(t) / 86400.0;
}

} // namespace

TMyDefaultPlannerItemEditForm::TMyDefaultPlannerItemEditForm(QWidget *parent) : TBasePlannerItemEditForm(parent)
{
    setObjectName(QStringLiteral("TMyDefaultPlannerItemEditForm"));

    m_subject = new QLineEdit;
    m_date = new QDateEdit;
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    m_from = new QTimeEdit;
    m_from->setDisplayFormat(QStringLiteral("HH:mm"));
    m_to = new QTimeEdit;
    m_to->setDisplayFormat(QStringLiteral("HH:mm"));
    m_spanLabel = new QLabel;
    m_warning = new QLabel(pastWarning);
    m_warning->setStyleSheet(QStringLiteral("background: #ffe08a; color: #7a3b00; padding: 3px;"));
    m_warning->hide();

    m_notes = new QTextEdit;
    m_notes->setAcceptRichText(false);
    auto *left = new QPushButton(QStringLiteral("&Left"));
    auto *center = new QPushButton(QStringLiteral("&Center"));
    auto *right = new QPushButton(QStringLiteral("&Right"));
    // The whole text is selected to align every paragraph, then the saved cursor is put back so
    // the user's caret and selection stay where they were; m_alignment is kept for storeToItem
    // because the plain-text notes do not carry it.
    const auto align = [this](Qt::Alignment a) {
        m_alignment = a;
        QTextCursor all = m_notes->textCursor();
        m_notes->selectAll();
        m_notes->setAlignment(a);
        m_notes->setTextCursor(all);
    };
    connect(left, &QPushButton::clicked, this, [=] { align(Qt::AlignLeft); });
    connect(center, &QPushButton::clicked, this, [=] { align(Qt::AlignHCenter); });
    connect(right, &QPushButton::clicked, this, [=] { align(Qt::AlignRight); });

    m_shape = new QComboBox;
    m_shape->addItems({QStringLiteral("Rectangular"), QStringLiteral("Rounded"), QStringLiteral("Hexagon"),
                       QStringLiteral("Custom")});
    m_flashing = new QCheckBox(QStringLiteral("Flash&ing"));
    m_url = new QLineEdit;
    m_fontButton = new QPushButton(QStringLiteral("&Font"));
    m_fontSample = new QLabel(QStringLiteral("AaBbYyZz"));
    m_fontSample->setFrameShape(QFrame::StyledPanel);
    // The sample label's font is what storeToItem saves, so a cancelled font dialog leaves the
    // stored font unchanged.
    connect(m_fontButton, &QPushButton::clicked, this, [this] {
        QFont f = m_fontSample->font();
        if (Interaction::current().chooseFont(f))
            m_fontSample->setFont(f);
    });
    m_image = new QSpinBox;

    auto *colors = new QGroupBox(QStringLiteral("Colors"));
    auto *colorsLayout = new QGridLayout(colors);
    // Lays the four buttons out two by two: i / 2 is the row and i % 2 the column, so button 3
    // lands at (1, 1).
    for (int i = 0; i < 4; ++i) {
        m_colorButtons[i] = new QPushButton(QString::fromLatin1(colorCaptions[i]));
        connect(m_colorButtons[i], &QPushButton::clicked, this, [this, i] { chooseColor(i); });
        colorsLayout->addWidget(m_colorButtons[i], i / 2, i % 2);
    }

    auto *reminderBox = new QGroupBox;
    m_reminder = new QCheckBox(QStringLiteral("&Reminder"));
    m_reminderTime = new QTimeEdit;
    m_reminderTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_before = new QRadioButton(QStringLiteral("Before"));
    m_after = new QRadioButton(QStringLiteral("After"));
    m_position = new QButtonGroup(this);
    m_position->addButton(m_before, 0);
    m_position->addButton(m_after, 1);
    // Records that the user picked Before or After, so storeToItem can tell a loaded "Both" left
    // alone from an explicit choice of Before.
    connect(m_position, &QButtonGroup::idClicked, this, [this] { m_positionTouched = true; });
    m_message = new QLineEdit;
    m_address = new QLineEdit;
    // Only a click re-runs updateControls; the address field is not tied to the checkbox.
    connect(m_reminder, &QCheckBox::clicked, this, &TMyDefaultPlannerItemEditForm::updateControls);
    auto *reminderLayout = new QGridLayout(reminderBox);
    reminderLayout->addWidget(m_reminder, 0, 0);
    reminderLayout->addWidget(m_reminderTime, 0, 1);
    reminderLayout->addWidget(m_before, 0, 2);
    reminderLayout->addWidget(m_after, 0, 3);
    reminderLayout->addWidget(new QLabel(QStringLiteral("&Message")), 1, 0);
    reminderLayout->addWidget(m_message, 1, 1, 1, 3);
    reminderLayout->addWidget(new QLabel(QStringLiteral("&Address")), 2, 0);
    reminderLayout->addWidget(m_address, 2, 1, 1, 3);
    // The two labels were created inline, so they are fetched back by grid position to set their
    // buddies; moving them in the grid breaks these lookups.
    static_cast<QLabel *>(reminderLayout->itemAtPosition(1, 0)->widget())->setBuddy(m_message);
    static_cast<QLabel *>(reminderLayout->itemAtPosition(2, 0)->widget())->setBuddy(m_address);

    auto *when = new QHBoxLayout;
    const auto labelled = [when](const QString &text, QWidget *w) {
        auto *label = new QLabel(text);
        label->setBuddy(w);
        when->addWidget(label);
        when->addWidget(w);
    };
    labelled(QStringLiteral("&Date"), m_date);
    labelled(QStringLiteral("&From"), m_from);
    labelled(QStringLiteral("&To"), m_to);
    when->addWidget(m_spanLabel);
    when->addStretch();

    auto *alignButtons = new QHBoxLayout;
    alignButtons->addWidget(left);
    alignButtons->addWidget(center);
    alignButtons->addWidget(right);
    alignButtons->addStretch();

    auto *look = new QGridLayout;
    auto *shapeLabel = new QLabel(QStringLiteral("S&hape"));
    shapeLabel->setBuddy(m_shape);
    look->addWidget(shapeLabel, 0, 0);
    look->addWidget(m_shape, 0, 1);
    look->addWidget(m_flashing, 0, 2);
    auto *urlLabel = new QLabel(QStringLiteral("&URL"));
    urlLabel->setBuddy(m_url);
    look->addWidget(urlLabel, 1, 0);
    look->addWidget(m_url, 1, 1, 1, 2);
    look->addWidget(m_fontButton, 2, 0);
    look->addWidget(m_fontSample, 2, 1, 1, 2);
    auto *imageLabel = new QLabel(QStringLiteral("&Image"));
    imageLabel->setBuddy(m_image);
    look->addWidget(imageLabel, 3, 0);
    look->addWidget(m_image, 3, 1);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Subject"), m_subject);
    form->addRow(when);
    form->addRow(m_warning);
    form->addRow(QStringLiteral("&Notes"), m_notes);
    form->addRow(alignButtons);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *side = new QHBoxLayout;
    side->addLayout(look);
    side->addWidget(colors);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(side);
    layout->addWidget(reminderBox);
    layout->addWidget(buttons);

    // Connected only after every control exists, so the setup above never runs the handlers.
    connect(m_from, &QTimeEdit::timeChanged, this, &TMyDefaultPlannerItemEditForm::fromChanged);
    connect(m_to, &QTimeEdit::timeChanged, this, &TMyDefaultPlannerItemEditForm::toChanged);
    connect(m_date, &QDateEdit::dateChanged, this, &TMyDefaultPlannerItemEditForm::updateWarning);
}

QPushButton *TMyDefaultPlannerItemEditForm::colorButton(int which) const
{
    // An index outside 0..3 yields null instead of reading past the array.
    return which >= 0 && which < 4 ? m_colorButtons[which] : nullptr;
}

QDateTime TMyDefaultPlannerItemEditForm::startTime() const
{
    return QDateTime(m_date->date(), m_from->time());
}

QDateTime TMyDefaultPlannerItemEditForm::endTime() const
{
    // The end keeps the appointment's span: date 03/10, span 2 and "To" 09:00 give 03/12 09:00.
    return QDateTime(m_date->date().addDays(m_span), m_to->time());
}

void TMyDefaultPlannerItemEditForm::setTimes(const QDateTime &start, const QDateTime &end)
{
    // The previous guard value is restored rather than cleared, so an outer guard stays in force;
    // while it is set, the edits made here do not re-enter fromChanged or toChanged.
    const bool updating = m_updating;
    m_updating = true;
    m_from->setTime(start.time());
    m_to->setTime(end.time());
    // The span is recomputed from the dates passed in; an end dated before the start gives 0, not
    // a negative span.
    m_span = int(std::max<qint64>(0, start.date().daysTo(end.date())));
    m_updating = updating;
    showSpan();
}

void TMyDefaultPlannerItemEditForm::showSpan()
{
    // The end date is shown only when the appointment crosses midnight.
    m_spanLabel->setText(m_span > 0
                             ? QStringLiteral("ends %1").arg(endTime().date().toString(QStringLiteral("MM/dd/yyyy")))
                             : QString());
}

void TMyDefaultPlannerItemEditForm::fromChanged()
{
    if (m_updating)
        return;
    // A start after 23:45 is pulled back to 23:45 with the end left unchanged; then an end not
    // more than a quarter after the start is pushed to start + 15 min. Typing 23:50 with end 23:55
    // gives start 23:45 and end 00:00 of the next day, so the span becomes 1.
    if (m_from->time() > latestStart) {
        setTimes(QDateTime(m_date->date(), latestStart), endTime());
    }
    const QDateTime start = startTime();
    if (endTime() <= start.addSecs(quarter))
        setTimes(start, start.addSecs(quarter));
    updateWarning();
}

void TMyDefaultPlannerItemEditForm::toChanged()
{
    if (m_updating)
        return;
    // An end before 00:15 is raised to 00:15 on the end's own date.
    if (m_to->time() < earliestEnd)
        setTimes(startTime(), QDateTime(m_date->date().addDays(m_span), earliestEnd));
    const QDateTime end = endTime();
    // The start is pulled back to a quarter before the end and set under the guard, so fromChanged
    // does not push the end forward again; the date and span stay as they are. End 09:00 with
    // start 08:50 gives start 08:45.
    if (end <= startTime().addSecs(quarter)) {
        const QDateTime start = end.addSecs(-quarter);
        const bool updating = m_updating;
        m_updating = true;
        m_from->setTime(start.time());
        m_updating = updating;
    }
    updateWarning();
}

void TMyDefaultPlannerItemEditForm::chooseColor(int which)
{
    // A cancelled colour dialog returns before anything changes; the button swatch is redrawn only
    // for a chosen colour.
    QColor c = plannercolor::toColor(m_colors[which]);
    if (!Interaction::current().chooseColor(c))
        return;
    m_colors[which] = plannercolor::fromColor(c);
    showColor(which);
}

void TMyDefaultPlannerItemEditForm::showColor(int which)
{
    m_colorButtons[which]->setIcon(plannercolor::swatch(m_colors[which], QSize(18, 12)));
}

void TMyDefaultPlannerItemEditForm::loadFromItem(const TPlannerItem &item)
{
    // The guard is set directly so filling "From" and "To" does not run the handlers, which would
    // alter the loaded times.
    m_updating = true;
    m_subject->setText(item.caption);
    m_date->setDate(item.start.date());
    m_from->setTime(item.start.time());
    m_to->setTime(item.end.time());
    m_span = int(std::max<qint64>(0, item.start.date().daysTo(item.end.date())));
    m_updating = false;
    showSpan();

    m_alignment = item.alignment;
    m_notes->setPlainText(item.notes);
    m_notes->selectAll();
    m_notes->setAlignment(m_alignment);
    m_notes->moveCursor(QTextCursor::Start);

    m_loadedShape = item.shape;
    // A shape outside 0..3 shows no selection (-1) and is kept in m_loadedShape so storeToItem
    // writes it back unchanged.
    m_shape->setCurrentIndex(item.shape >= 0 && item.shape <= 3 ? item.shape : -1);
    m_flashing->setChecked(item.flashing);
    m_url->setText(item.url);

    m_reminder->setChecked(item.alarmEnabled);
    // Both alarm times and the loaded position are kept because the dialog shows only one time;
    // storeToItem restores the one not shown.
    m_loadedPosition = item.alarmPosition;
    m_positionTouched = false;
    m_leadTime = item.alarmTimeBefore;
    m_lagTime = item.alarmTimeAfter;
    // Only AfterEnd selects "After"; any other position, "Both" included, shows "Before" with the
    // lead time.
    const bool after = item.alarmPosition == int(TAlarmPosition::AfterEnd);
    (after ? m_after : m_before)->setChecked(true);
    m_reminderTime->setTime(spanTime(after ? item.alarmTimeAfter : item.alarmTimeBefore));
    m_message->setText(item.alarmMessage);
    m_address->setText(item.alarmAddress);

    const qint32 colors[4] = {item.color, item.trackColor, item.selectedColor, item.selectedFontColor};
    for (int i = 0; i < 4; ++i) {
        m_colors[i] = colors[i];
        showColor(i);
    }
    m_fontSample->setFont(item.font);
}

void TMyDefaultPlannerItemEditForm::storeToItem(TPlannerItem &item)
{
    // "After" stores AfterEnd; otherwise "Both" survives only if it was loaded and neither radio
    // button was clicked, and any other case stores BeforeStart.
    if (m_after->isChecked())
        item.alarmPosition = int(TAlarmPosition::AfterEnd);
    else
        item.alarmPosition = m_loadedPosition == int(TAlarmPosition::Both) && !m_positionTouched
                                 ? int(TAlarmPosition::Both)
                                 : int(TAlarmPosition::BeforeStart);
    item.caption = m_subject->text();
    const QDateTime start = startTime();
    QDateTime end = endTime();
    // An end at or before the start rolls one day forward: a start of 23:45 and an end of 00:00
    // with span 0 is stored as ending at 00:00 of the next day.
    if (end <= start)
        end = end.addDays(1);
    item.start = start;
    item.end = end;
    item.notes = m_notes->toPlainText();
    item.alignment = m_alignment;
    // Index -1 means the loaded shape was out of range, so that value is written back.
    item.shape = m_shape->currentIndex() >= 0 ? m_shape->currentIndex() : m_loadedShape;
    item.flashing = m_flashing->isChecked();
    item.url = m_url->text();
    item.alarmEnabled = m_reminder->isChecked();
    // The shown reminder time goes into the field matching the stored position (the lead time for
    // BeforeStart and Both); the other field keeps its loaded value.
    const double time = fractionOf(m_reminderTime->time());
    item.alarmTimeBefore = m_leadTime;
    item.alarmTimeAfter = m_lagTime;
    if (item.alarmPosition == int(TAlarmPosition::AfterEnd))
        item.alarmTimeAfter = time;
    else
        item.alarmTimeBefore = time;
    item.alarmMessage = m_message->text();
    item.alarmAddress = m_address->text();
    item.color = m_colors[0];
    item.trackColor = m_colors[1];
    item.selectedColor = m_colors[2];
    item.selectedFontColor = m_colors[3];
    item.font = m_fontSample->font();
}

void TMyDefaultPlannerItemEditForm::updateControls()
{
    m_reminderTime->setEnabled(m_reminder->isChecked());
    m_message->setEnabled(m_reminder->isChecked());
    // The planner's grids have no image list and allow no flashing items.
    m_image->setRange(0, 0);
    m_image->setEnabled(false);
    m_flashing->setEnabled(false);
}

void TMyDefaultPlannerItemEditForm::updateWarning()
{
    const QDate today = Clock::today();
    const QDate date = m_date->date();
    // An appointment is in the past if its date is before today, or it is today and starts before
    // the current time; the end is not considered.
    const bool past = date < today || (date == today && m_from->time() < Clock::now().time());
    m_warning->setVisible(past);
}

TMyDefaultItemEditor::TMyDefaultItemEditor(QObject *parent) : TCustomItemEditor(parent)
{
    setCaption(QStringLiteral("Appointment Editor"));
    setFormPosition(0, 0);
    setCenterOnScreen(true);
}

TBasePlannerItemEditForm *TMyDefaultItemEditor::createEditor(QWidget *parent)
{
    // The form is created with the parent that was passed in.
    return new TMyDefaultPlannerItemEditForm(parent);
}

// The appointment editor: loading and storing an item, the time rules, days spanned, the past
// warning, the reminder's controls and position, and the editor component on a grid.
#include "core/clock.h"
#include "core/interaction.h"
#include "planner/myplanitemedit.h"
#include "planner/widgets/dbplanner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>

namespace {

// The clock is fixed at this moment by Fixture, so the past warning treats 12:00 on 2024-03-04 as
// now: at(0, 11) lies before it and at(0, 13) after.
const QDateTime noon(QDate(2024, 3, 4), QTime(12, 0));

// Day is an offset from 2024-03-04, so at(1, 9) is 2024-03-05 09:00 and at(-1, 15) is 2024-03-03
// 15:00.
QDateTime at(int day, int h, int m = 0)
{
    return QDateTime(QDate(2024, 3, 4).addDays(day), QTime(h, m));
}

// Each test starts from this item and changes only what it checks; stored() also takes a fresh
// copy of it, so fields the form does not touch keep these values.
TPlannerItem appointment(const QDateTime &start, const QDateTime &end)
{
    TPlannerItem item;
    item.key = QStringLiteral("K");
    item.resource = 1;
    item.start = start;
    item.end = end;
    item.caption = QStringLiteral("Hearing");
    item.notes = QStringLiteral("Room 4");
    // Reminder times are fractions of a day: 15 / 1440 is 15 minutes, which the form shows as
    // 00:15.
    item.alarmTimeBefore = 15 / 1440.0;
    return item;
}

// Answers the colour dialog with one colour.
class ColourAnswer : public ScriptedInteraction {
public:
    // The colour handed back by the next colour question; tests set it before each colour button
    // is clicked.
    QColor colour;
    bool chooseColor(QColor &c) override
    {
        // The scripted base still sees the question before the colour is replaced and the dialog
        // reported as accepted.
        ScriptedInteraction::chooseColor(c);
        c = colour;
        return true;
    }
};

// The form is built before the constructor body runs, but it reads nothing until edit(), by which
// time the clock is fixed and the colour answer installed.
struct Fixture {
    std::shared_ptr<ColourAnswer> ui = std::make_shared<ColourAnswer>();
    TMyDefaultPlannerItemEditForm form;
    Fixture()
    {
        Clock::setFixed(noon);
        Interaction::install(ui);
    }
    ~Fixture()
    {
        // Undone in the reverse order of the constructor: the interaction first, then the clock.
        Interaction::install(nullptr);
        Clock::release();
    }
    // Loads the item, then refreshes the enabled states and the past warning as the editor does
    // when it opens; the item comes back unchanged.
    TPlannerItem edit(const TPlannerItem &item)
    {
        form.loadFromItem(item);
        form.updateControls();
        form.updateWarning();
        return item;
    }
    // Takes the item by value and writes the controls into that copy, so fields without a control,
    // such as key and resource, keep what the caller passed.
    TPlannerItem stored(TPlannerItem item)
    {
        form.storeToItem(item);
        return item;
    }
};

// A grid of one resource and one day over a source held in memory.
class OneDay : public TPlannerItemSource {
public:
    QList<TPlannerItem> rows;
    // Counts updateItem calls, so a test can tell whether the grid wrote back through the source.
    int writes = 0;
    Axis axis() const override { return Axis::DayTime; }
    // One resource on one day, so the single item in rows is grid item 0.
    QList<TPlannerPosition> positions() const override { return {{1, "R1", QDate(2024, 3, 4)}}; }
    QList<TPlannerItem> readItems() override { return rows; }
    void insertItem(TPlannerItem &item) override { rows << item; }
    void updateItem(TPlannerItem &item) override
    {
        // The source only ever holds one row, so an update always replaces the first.
        rows[0] = item;
        ++writes;
    }
    void deleteItem(const TPlannerItem &) override {}
};

} // namespace

class TestAppointmentEditor : public QObject {
    Q_OBJECT

private slots:
    // Shape 2 shows as "Hexagon", and the 15-minute lead shows as 00:15 with Before checked.
    // Flashing and image stay disabled, and the image spinner's maximum is 0.
    void loadsTheItem()
    {
        Fixture f;
        TPlannerItem item = appointment(at(1, 9), at(1, 10, 30));
        item.shape = 2;
        item.alarmEnabled = true;
        item.alarmMessage = QStringLiteral("Leave now");
        f.edit(item);
        QCOMPARE(f.form.subject()->text(), QStringLiteral("Hearing"));
        QCOMPARE(f.form.date()->date(), QDate(2024, 3, 5));
        QCOMPARE(f.form.from()->time(), QTime(9, 0));
        QCOMPARE(f.form.to()->time(), QTime(10, 30));
        QCOMPARE(f.form.notes()->toPlainText(), QStringLiteral("Room 4"));
        QCOMPARE(f.form.shape()->currentText(), QStringLiteral("Hexagon"));
        QCOMPARE(f.form.reminderTime()->time(), QTime(0, 15));
        QVERIFY(f.form.before()->isChecked());
        QCOMPARE(f.form.message()->text(), QStringLiteral("Leave now"));
        QVERIFY(!f.form.flashing()->isEnabled());
        QVERIFY(!f.form.image()->isEnabled());
        QCOMPARE(f.form.image()->maximum(), 0);
    }

    // Each row loads 09:00–10:00 on 2024-03-05 and sets one time. From 23:50 is held at 23:45, and
    // To becomes 00:00 of the next day, so the span is 1. From at 10:00 pushes To to 10:15. To at
    // 09:00 pulls From back to 08:45. To at 00:05 is raised to 00:15 with From 00:00. In every row
    // From and To stay at least 15 minutes apart.
    void timeRules_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QTime>("value");
        QTest::addColumn<QTime>("expectedFrom");
        QTest::addColumn<QTime>("expectedTo");
        QTest::addColumn<int>("span");

        QTest::newRow("From after 23:45")
            << QTime(9, 0) << QTime(10, 0) << "From" << QTime(23, 50) << QTime(23, 45) << QTime(0, 0) << 1;
        QTest::newRow("From at To pushes To")
            << QTime(9, 0) << QTime(10, 0) << "From" << QTime(10, 0) << QTime(10, 0) << QTime(10, 15) << 0;
        QTest::newRow("From leaving room keeps To")
            << QTime(9, 0) << QTime(10, 0) << "From" << QTime(9, 30) << QTime(9, 30) << QTime(10, 0) << 0;
        QTest::newRow("To at From pulls From")
            << QTime(9, 0) << QTime(10, 0) << "To" << QTime(9, 0) << QTime(8, 45) << QTime(9, 0) << 0;
        QTest::newRow("To before 00:15") << QTime(9, 0) << QTime(10, 0) << "To" << QTime(0, 5) << QTime(0, 0)
                                         << QTime(0, 15) << 0;
    }
    void timeRules()
    {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(QString, changed);
        QFETCH(QTime, value);
        QFETCH(QTime, expectedFrom);
        QFETCH(QTime, expectedTo);
        QFETCH(int, span);
        Fixture f;
        f.edit(appointment(QDateTime(QDate(2024, 3, 5), from), QDateTime(QDate(2024, 3, 5), to)));
        (changed == "From" ? f.form.from() : f.form.to())->setTime(value);
        QCOMPARE(f.form.from()->time(), expectedFrom);
        QCOMPARE(f.form.to()->time(), expectedTo);
        QCOMPARE(f.form.span(), span);
        // Whatever the edit, the stored item keeps an end at least 15 minutes after its start.
        const TPlannerItem item = f.stored(appointment(at(1, 9), at(1, 10)));
        QVERIFY(item.end >= item.start.addSecs(15 * 60));
    }

    // A start of 23:45 on 2024-03-05 leaves no room on that day, so the stored end is midnight of
    // 2024-03-06, at(2, 0).
    void aLateStartEndsAtTheNextMidnight()
    {
        Fixture f;
        f.edit(appointment(at(1, 23), at(1, 23, 30)));
        f.form.from()->setTime(QTime(23, 45));
        const TPlannerItem item = f.stored(appointment(at(1, 23), at(1, 23, 30)));
        QCOMPARE(item.start, at(1, 23, 45));
        QCOMPARE(item.end, at(2, 0));
    }

    // The item runs from 22:00 on day 0 to 02:00 on day 2, a span of 2. A subject change keeps
    // both ends. The date 2024-03-07 is day 3, so both ends move by three days. To 00:05 is raised
    // to 00:15 on day 2. From 23:59 is held to 23:45 while the end stays at 02:00 on day 2.
    void aMultiDayAppointmentKeepsItsDays_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::newRow("subject only") << "subject" << at(0, 22) << at(2, 2);
        QTest::newRow("a later date") << "date" << at(3, 22) << at(5, 2);
        QTest::newRow("an early end hour") << "to" << at(0, 22) << at(2, 0, 15);
        QTest::newRow("a late start") << "from" << at(0, 23, 45) << at(2, 2);
    }
    void aMultiDayAppointmentKeepsItsDays()
    {
        QFETCH(QString, change);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        Fixture f;
        f.edit(appointment(at(0, 22), at(2, 2)));
        QCOMPARE(f.form.span(), 2);
        if (change == "subject")
            f.form.subject()->setText(QStringLiteral("Trial"));
        else if (change == "date")
            f.form.date()->setDate(QDate(2024, 3, 7));
        else if (change == "to")
            f.form.to()->setTime(QTime(0, 5));
        else
            f.form.from()->setTime(QTime(23, 59));
        const TPlannerItem item = f.stored(appointment(at(0, 22), at(2, 2)));
        QCOMPARE(item.start, start);
        QCOMPARE(item.end, end);
    }

    // The warning shows only for starts before noon on 2024-03-04: 11:00 that day warns, 13:00
    // does not.
    void pastWarning_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<bool>("shown");
        QTest::newRow("yesterday") << at(-1, 15) << true;
        QTest::newRow("today, earlier") << at(0, 11) << true;
        QTest::newRow("today, later") << at(0, 13) << false;
        QTest::newRow("tomorrow") << at(1, 9) << false;
    }
    void pastWarning()
    {
        QFETCH(QDateTime, start);
        QFETCH(bool, shown);
        Fixture f;
        f.edit(appointment(start, start.addSecs(3600)));
        QCOMPARE(!f.form.warning()->isHidden(), shown);
        // The text is the same whether or not the warning is shown.
        QCOMPARE(f.form.warning()->text(), QStringLiteral("Warning: this appointment occurs in the past"));
    }

    // The warning follows each date and time change without a new edit(). The date is set back to
    // 2024-03-04 and From moved to 14:00, past noon, before the warning is expected to hide.
    void choosingAPastDateWarnsAtOnce()
    {
        Fixture f;
        f.edit(appointment(at(1, 9), at(1, 10)));
        QVERIFY(f.form.warning()->isHidden());
        f.form.date()->setDate(QDate(2024, 3, 1));
        QVERIFY(!f.form.warning()->isHidden());
        f.form.date()->setDate(QDate(2024, 3, 4));
        f.form.from()->setTime(QTime(14, 0));
        QVERIFY(f.form.warning()->isHidden());
    }

    // Loaded with no reminder set, the reminder time and message are disabled; clicking the check
    // box enables both.
    void reminderControlsFollowTheCheckBox()
    {
        Fixture f;
        f.edit(appointment(at(1, 9), at(1, 10)));
        QVERIFY(!f.form.reminderTime()->isEnabled());
        QVERIFY(!f.form.message()->isEnabled());
        f.form.reminder()->click();
        QVERIFY(f.form.reminderTime()->isEnabled());
        QVERIFY(f.form.message()->isEnabled());
    }

    // Positions are 0 before, 1 after and 2 both. Before writes 45 to the lead and leaves the lag
    // at 20. After writes 45 to the lag and leaves the lead at 15. Loaded as both and left alone,
    // the shown time is the lead, so 45 goes there and position 2 stays. Choosing Before from both
    // stores position 0.
    void reminderPosition_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<QString>("choice"); // "", "Before" or "After"
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("leadMinutes");
        QTest::addColumn<int>("lagMinutes");
        // Loaded with a lead of 15 and a lag of 20 minutes; the time is set to 45 minutes.
        QTest::newRow("before") << 0 << "Before" << 0 << 45 << 20;
        QTest::newRow("after stores a lag time") << 0 << "After" << 1 << 15 << 45;
        QTest::newRow("both, untouched") << 2 << "" << 2 << 45 << 20;
        QTest::newRow("both, then before") << 2 << "Before" << 0 << 45 << 20;
    }
    void reminderPosition()
    {
        QFETCH(int, loaded);
        QFETCH(QString, choice);
        QFETCH(int, position);
        QFETCH(int, leadMinutes);
        QFETCH(int, lagMinutes);
        Fixture f;
        TPlannerItem item = appointment(at(1, 9), at(1, 10));
        item.alarmEnabled = true;
        item.alarmPosition = loaded;
        item.alarmTimeAfter = 20 / 1440.0;
        f.edit(item);
        if (!choice.isEmpty())
            (choice == "After" ? f.form.after() : f.form.before())->click();
        f.form.reminderTime()->setTime(QTime(0, 45));
        const TPlannerItem stored = f.stored(item);
        QCOMPARE(stored.alarmPosition, position);
        // Day fractions turn back into minutes: 45 / 1440 × 1440 rounds to 45.
        QCOMPARE(qRound(stored.alarmTimeBefore * 1440), leadMinutes);
        QCOMPARE(qRound(stored.alarmTimeAfter * 1440), lagMinutes);
    }

    // An after-only reminder opens with After checked and the lag shown: 30 / 1440 becomes 00:30.
    void anAfterReminderOpensAsAfter()
    {
        Fixture f;
        TPlannerItem item = appointment(at(1, 9), at(1, 10));
        item.alarmPosition = 1;
        item.alarmTimeAfter = 30 / 1440.0;
        f.edit(item);
        QVERIFY(f.form.after()->isChecked());
        QCOMPARE(f.form.reminderTime()->time(), QTime(0, 30));
    }

    // Button 0 sets trackColor and button 1 sets color, as the red 0xFF0000 and blue 0x0000FF
    // checks show. URL and address go to url and alarmAddress.
    void storesShapeColoursAndTheRest()
    {
        Fixture f;
        f.edit(appointment(at(1, 9), at(1, 10)));
        f.form.subject()->setText(QStringLiteral("Trial"));
        f.form.notes()->setPlainText(QStringLiteral("Bring the binder"));
        f.form.shape()->setCurrentIndex(1);
        f.ui->colour = QColor(255, 0, 0);
        f.form.colorButton(0)->click();
        f.ui->colour = QColor(0, 0, 255);
        f.form.colorButton(1)->click();
        f.form.url()->setText(QStringLiteral("https://courts.example"));
        f.form.address()->setText(QStringLiteral("desk 4"));
        const TPlannerItem item = f.stored(appointment(at(1, 9), at(1, 10)));
        QCOMPARE(item.caption, QStringLiteral("Trial"));
        QCOMPARE(item.notes, QStringLiteral("Bring the binder"));
        QCOMPARE(item.shape, 1);
        QCOMPARE(item.color, 0x0000FF);
        QCOMPARE(item.trackColor, 0xFF0000);
        QCOMPARE(item.url, QStringLiteral("https://courts.example"));
        QCOMPARE(item.alarmAddress, QStringLiteral("desk 4"));
    }

    // Shape 4 has no entry in the combo, so nothing is selected (-1). Storing keeps 4 instead of
    // writing the empty selection.
    void aSkinShapeHasNoChoiceAndIsKept()
    {
        Fixture f;
        TPlannerItem item = appointment(at(1, 9), at(1, 10));
        item.shape = 4;
        f.edit(item);
        QCOMPARE(f.form.shape()->currentIndex(), -1);
        QCOMPARE(f.stored(item).shape, 4);
    }

    // The editor component on a grid: OK stores the item through the grid, Cancel stores nothing.
    void theEditorStoresOnOkOnly_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    // editorCreated hands over the form before it is answered. The zero-delay timer changes the
    // subject and then accepts or rejects once the form is waiting. OK writes once through
    // updateItem and the grid shows "Changed". Cancel writes nothing and "Hearing" stays.
    void theEditorStoresOnOkOnly()
    {
        QFETCH(bool, ok);
        Fixture f;
        OneDay source;
        source.rows = {appointment(at(0, 14), at(0, 15))};
        source.setActive(true);
        TDBPlanner grid;
        grid.setItemSource(&source);
        TMyDefaultItemEditor editor;
        QString title;
        connect(&editor, &TCustomItemEditor::editorCreated, this, [&](TBasePlannerItemEditForm *form) {
            title = form->windowTitle();
            QTimer::singleShot(0, form, [form, ok] {
                static_cast<TMyDefaultPlannerItemEditForm *>(form)->subject()->setText(QStringLiteral("Changed"));
                ok ? form->accept() : form->reject();
            });
        });
        // edit() works on grid item 0, the single row, and returns whether the form was accepted.
        QCOMPARE(editor.edit(grid, 0), ok);
        QCOMPARE(title, QStringLiteral("Appointment Editor"));
        QCOMPARE(source.writes, ok ? 1 : 0);
        QCOMPARE(grid.items()[0].caption, ok ? QStringLiteral("Changed") : QStringLiteral("Hearing"));
    }
};

QTEST_MAIN(TestAppointmentEditor)
#include "tst_appointmenteditor.moc"

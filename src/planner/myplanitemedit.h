#pragma once

#include "planner/widgets/itemeditor.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTextEdit;
class QTimeEdit;

// The appointment editor's dialog: subject, date, times, notes, shape, colours, font, link and
// reminder of one appointment of a planner grid. It never touches the database: storing into the
// item makes the grid's item source write the row.
//
// An appointment that spans days keeps its span (the end falls as many days after the date as it
// did); an end that comes out at or before the start rolls to the next day (a 23:45 start ends at
// 00:00 of the next day). With "After" chosen the reminder time is the lag time after the end.
class TMyDefaultPlannerItemEditForm : public TBasePlannerItemEditForm {
    Q_OBJECT

public:
    static const QString pastWarning;

    explicit TMyDefaultPlannerItemEditForm(QWidget *parent = nullptr);

    void loadFromItem(const TPlannerItem &item) override;
    void storeToItem(TPlannerItem &item) override;
    void updateControls() override;
    void updateWarning() override;

    // The controls, by their captions.
    QLineEdit *subject() const { return m_subject; }
    QDateEdit *date() const { return m_date; }
    QTimeEdit *from() const { return m_from; }
    QTimeEdit *to() const { return m_to; }
    QTextEdit *notes() const { return m_notes; }
    QComboBox *shape() const { return m_shape; }
    QCheckBox *flashing() const { return m_flashing; }
    QLineEdit *url() const { return m_url; }
    QPushButton *fontButton() const { return m_fontButton; }
    QLabel *fontSample() const { return m_fontSample; }
    QPushButton *colorButton(int which) const; // 0 base, 1 track, 2 selected, 3 selected font
    qint32 color(int which) const { return m_colors[which]; }
    QSpinBox *image() const { return m_image; }
    QCheckBox *reminder() const { return m_reminder; }
    QTimeEdit *reminderTime() const { return m_reminderTime; }
    QRadioButton *before() const { return m_before; }
    QRadioButton *after() const { return m_after; }
    QLineEdit *message() const { return m_message; }
    QLineEdit *address() const { return m_address; }
    QLabel *warning() const { return m_warning; }
    // Days between the start's date and the end's.
    int span() const { return m_span; }

private:
    void fromChanged();
    void toChanged();
    void setTimes(const QDateTime &start, const QDateTime &end);
    QDateTime startTime() const;
    QDateTime endTime() const;
    void chooseColor(int which);
    void showColor(int which);
    void showSpan();

    QLineEdit *m_subject;
    QDateEdit *m_date;
    QTimeEdit *m_from;
    QTimeEdit *m_to;
    QLabel *m_spanLabel;
    QLabel *m_warning;
    QTextEdit *m_notes;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QComboBox *m_shape;
    QCheckBox *m_flashing;
    QLineEdit *m_url;
    QPushButton *m_fontButton;
    QLabel *m_fontSample;
    QPushButton *m_colorButtons[4];
    qint32 m_colors[4] = {};
    QSpinBox *m_image;
    QCheckBox *m_reminder;
    QTimeEdit *m_reminderTime;
    QButtonGroup *m_position;
    QRadioButton *m_before;
    QRadioButton *m_after;
    QLineEdit *m_message;
    QLineEdit *m_address;

    int m_span = 0;
    int m_loadedPosition = 0;
    bool m_positionTouched = false;
    int m_loadedShape = 0;
    double m_leadTime = 0;
    double m_lagTime = 0;
    bool m_updating = false;
};

// The editor component: opens the dialog above, titled "Appointment Editor", centred.
class TMyDefaultItemEditor : public TCustomItemEditor {
    Q_OBJECT

public:
    explicit TMyDefaultItemEditor(QObject *parent = nullptr);

protected:
    TBasePlannerItemEditForm *createEditor(QWidget *parent) override;
};

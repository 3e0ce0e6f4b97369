#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class Dataset;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TCommandSet;
class TDataAcc;
class TUpDown;

// "Profile Setup": the list of profiles, their name, the profile commands, a row navigator, and
// "Set As Default".
class TConfigProfileSetupPage : public QWidget {
    Q_OBJECT
public:
    TConfigProfileSetupPage(TDataAcc &data, TCommandSet &commands, QWidget *parent = nullptr);

    QTableView *profileList() const { return m_list; }
    QPushButton *setAsDefault() const { return m_setDefault; }

private:
    Dataset &m_profiles;
    QTableView *m_list;
    QPushButton *m_setDefault;
};

// A page over columns of the current profile that locks the profile while it is shown: the
// configuration puts the profile into edit mode and disables the page's boxes when it cannot.
class TConfigProfileLockPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The boxes and buttons that edit the profile.
    QList<QWidget *> lockedFields() const { return m_fields; }

protected:
    QList<QWidget *> m_fields;
};

// "General": letterhead margin, billing options, names and taxes of the current profile, with the
// bounded up/down buttons.
class TConfigGeneralPage : public TConfigProfileLockPage {
    Q_OBJECT
public:
    struct Bound {
        const char *column;
        int upper;
    };
    // The columns with up/down buttons and their upper bounds (the lower bound is 0).
    static const QList<Bound> &bounds();

    explicit TConfigGeneralPage(TDataAcc &data, QWidget *parent = nullptr);

    // The up/down buttons of a column.
    TUpDown *upDown(const QString &column) const;
    // One click of a column's button: within 0 and the column's upper bound.
    void step(const QString &column, int upper, int delta);

private:
    QWidget *withUpDown(QWidget *edit, const Bound &bound);

    Dataset &m_profile;
    QList<QPair<QString, TUpDown *>> m_upDowns;
};

// "Header" and "Footer": one text of the current profile.
class TConfigProfileTextPage : public TConfigProfileLockPage {
    Q_OBJECT
public:
    TConfigProfileTextPage(TDataAcc &data, const QString &column, QWidget *parent = nullptr);

    QPlainTextEdit *text() const { return m_text; }

private:
    QPlainTextEdit *m_text;
};

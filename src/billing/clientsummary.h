#pragma once

#include <QDialog>
#include <QWidget>

class Dataset;
class FieldBinding;
class QLabel;
class QLineEdit;
class QToolButton;
class TDataAcc;
class TDocketPicker;
class TSummaryQuery;

// A group whose contents fold away under its header.
class TCollapsibleGroup : public QWidget {
    Q_OBJECT

public:
    TCollapsibleGroup(const QString &title, QWidget *content, QWidget *parent = nullptr);

    QToolButton *header() const { return m_header; }
    QWidget *content() const { return m_content; }
    bool isExpanded() const;
    void setExpanded(bool expanded);

private:
    QToolButton *m_header;
    QWidget *m_content;
};

// The client summary: the current client's contact data and a quick financial view of one of the
// client's dockets, on one screen. Shows the shared datasets and edits nothing.
class TClientSum : public QDialog {
    Q_OBJECT

public:
    TClientSum(TDataAcc &data, TSummaryQuery &summary, QWidget *parent = nullptr);

    // Runs the summary for the current docket again and shows its counts, the hours remaining and
    // the client's name in the caption. Runs on show; while shown, the dialog follows every new
    // result of the summary (another docket chosen runs it once).
    void updateSummary();

    TDocketPicker *docketPicker() const { return m_picker; }
    QLineEdit *timeEntryCount() const { return m_timeCount; }
    QLineEdit *disbursementCount() const { return m_disbursementCount; }
    QLineEdit *hoursRemaining() const { return m_hoursRemaining; }
    QLabel *picture() const { return m_picture; }

    // "Hours Remaining": assigned less used, in the shortest decimal form; "N/A" without assigned
    // hours (empty or 0).
    static QString hoursRemainingText(const QVariant &assigned, const QVariant &billed, const QVariant &unbilled);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Field {
        Dataset *dataset;
        QWidget *widget;
        QString column;
    };

    // A read-only box showing a column of the current client or docket.
    QWidget *field(Dataset *dataset, const QString &column, bool multiLine = false);
    void showPicture();
    void showSummary();

    TDataAcc &m_data;
    TSummaryQuery &m_summary;
    QList<Field> m_fields;
    FieldBinding *m_client = nullptr;
    FieldBinding *m_docket = nullptr;
    TDocketPicker *m_picker = nullptr;
    QLineEdit *m_timeCount = nullptr;
    QLineEdit *m_disbursementCount = nullptr;
    QLineEdit *m_hoursRemaining = nullptr;
    QLabel *m_picture = nullptr;
};

#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;
class QTableWidget;
class TInvoiceTitles;

// The configuration's "Invoice Options": the invoice's fifteen column titles ("Line" and "Title")
// and "Use Letterhead", the same table the Invoice Options dialog edits before a final report.
class TConfigInvoiceOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit TConfigInvoiceOptionsPage(QWidget *parent = nullptr);

    // "Load Defaults": the table as the settings store holds it.
    void load();
    // "Save as Default": the table into the settings store.
    void save() const;

    TInvoiceTitles titles() const;
    void show(const TInvoiceTitles &titles);

    QTableWidget *table() const { return m_table; }
    QCheckBox *useLetterHead() const { return m_useLetterHead; }
    QPushButton *loadDefaults() const { return m_load; }
    QPushButton *saveAsDefault() const { return m_save; }

private:
    QTableWidget *m_table;
    QCheckBox *m_useLetterHead;
    QPushButton *m_load;
    QPushButton *m_save;
};

/*
 * Builds the Invoice Options page: a two-column table with one row per invoice title, plus a
 * letterhead check box, and moves values between these widgets and a TInvoiceTitles. load reads
 * the stored titles and pushes them into the widgets through show. save rebuilds a TInvoiceTitles
 * from the widgets through titles and stores it. Both buttons run their action through
 * runUserOperation, and the constructor calls load once at its end so the page opens filled.
 */
#include "configinvoiceoptions.h"

#include "billing/invoicetitles.h"
#include "main/useroperation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TConfigInvoiceOptionsPage::TConfigInvoiceOptionsPage(QWidget *parent)
    : QWidget(parent), m_table(new QTableWidget(TInvoiceTitles::Count, 2)),
      m_useLetterHead(new QCheckBox(QStringLiteral("Use Letterhead"))),
      m_load(new QPushButton(QStringLiteral("Load Defaults"))),
      m_save(new QPushButton(QStringLiteral("Save as Default")))
{
    m_table->setObjectName(QStringLiteral("ColumnTitles"));
    m_useLetterHead->setObjectName(QStringLiteral("UseLetterHead"));
    m_load->setObjectName(QStringLiteral("LoadDefaults"));
    m_save->setObjectName(QStringLiteral("SaveAsDefault"));

    // Here both columns are edited: this is where the rows' labels are named.
    m_table->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Title")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 150);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    // Every cell gets an item here because titles() and show() call item(row, column) and use the
    // result with no null check.
    for (int row = 0; row < TInvoiceTitles::Count; ++row)
        for (int column = 0; column < 2; ++column)
            m_table->setItem(row, column, new QTableWidgetItem);

    auto *titles = new QGroupBox(QStringLiteral("Column Titles"));
    auto *titlesLayout = new QVBoxLayout(titles);
    titlesLayout->addWidget(m_table);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_useLetterHead);
    buttons->addStretch(1);
    buttons->addWidget(m_load);
    buttons->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titles, 1);
    layout->addLayout(buttons);

    connect(m_load, &QPushButton::clicked, this, [this] { runUserOperation([this] { load(); }); });
    connect(m_save, &QPushButton::clicked, this, [this] { runUserOperation([this] { save(); }); });
    // This must come last, after every cell has its item, since show writes straight into the
    // items.
    load();
}

void TConfigInvoiceOptionsPage::load()
{
    show(TInvoiceTitles::load());
}

void TConfigInvoiceOptionsPage::save() const
{
    titles().save();
}

TInvoiceTitles TConfigInvoiceOptionsPage::titles() const
{
    TInvoiceTitles titles;
    for (int row = 0; row < TInvoiceTitles::Count; ++row)
        titles.rows[row] = {m_table->item(row, 0)->text(), m_table->item(row, 1)->text()};
    titles.useLetterHead = m_useLetterHead->isChecked();
    return titles;
}

void TConfigInvoiceOptionsPage::show(const TInvoiceTitles &titles)
{
    // Only rows below both Count and the loaded list's size are written. If the list held fewer
    // rows than Count, say 10, then rows 10 and up keep their previous text.
    for (int row = 0; row < TInvoiceTitles::Count && row < titles.rows.size(); ++row) {
        m_table->item(row, 0)->setText(titles.rows[row].line);
        m_table->item(row, 1)->setText(titles.rows[row].title);
    }
    m_useLetterHead->setChecked(titles.useLetterHead);
}

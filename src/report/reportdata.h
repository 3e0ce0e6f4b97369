#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace report {

// A dataset a template reads by name. Bands bound to it walk its rows; everything else sees its
// current row (the row a user has selected, for the program's live datasets).
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;

    virtual QString name() const = 0;
    // Called once before a run reads the rows (a query runs here).
    virtual void open() {}
    virtual QStringList columnNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;
    // The row seen outside a band that walks the rows; -1 without rows.
    virtual int currentRow() const { return rowCount() > 0 ? 0 : -1; }

    // Column by name, any letter case; -1 when absent.
    int columnIndex(const QString &column) const;
};

// Rows held in memory: fixtures of tests, results of template queries.
class TableDataSource : public ReportDataSource {
public:
    TableDataSource(const QString &name, const QStringList &columns, QList<QVariantList> rows = {})
        : m_name(name), m_columns(columns), m_rows(std::move(rows))
    {
    }

    QString name() const override { return m_name; }
    QStringList columnNames() const override { return m_columns; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int column) const override;
    int currentRow() const override { return m_current >= 0 ? m_current : ReportDataSource::currentRow(); }

    void setRows(const QStringList &columns, QList<QVariantList> rows);
    void setCurrentRow(int row) { m_current = row; }

private:
    QString m_name;
    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_current = -1;
};

} // namespace report

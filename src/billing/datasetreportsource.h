#pragma once

#include "report/reportdata.h"

#include <QPointer>

class Dataset;

// A dataset of the data module offered to report templates under a name ("frxIBO_WTimeEntry").
// Outside a band that walks its rows a template sees the dataset's current row; a band that walks
// it reads every row of the result first (the dataset reads on demand otherwise), so a template
// that only prints the current client never reads the whole client list.
class DatasetReportSource : public report::ReportDataSource {
public:
    DatasetReportSource(const QString &name, Dataset &dataset);

    QString name() const override { return m_name; }
    QStringList columnNames() const override;
    int rowCount() const override;
    QVariant value(int row, int column) const override;
    int currentRow() const override;

    Dataset *dataset() const { return m_dataset; }

private:
    QString m_name;
    QPointer<Dataset> m_dataset;
};

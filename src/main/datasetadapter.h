/*
 * Declares the adapter that lets dataset commands drive one Dataset through the TDatasetLink
 * interface.
 */
#pragma once

#include "datasetlink.h"

#include <QPointer>

class Dataset;

// Binds dataset commands to one of the data module's datasets.
class TDatasetAdapter : public TDatasetLink {
    Q_OBJECT
public:
    // The dataset is neither reparented nor deleted here; parent owns only the adapter.
    explicit TDatasetAdapter(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }

    QString datasetName() const override;
    bool isActive() const override;
    bool isEditing() const override;
    bool isSearching() const override;
    bool hasCurrentRow() const override;
    bool canInsert() const override;
    bool canModify() const override;
    bool isFirstRow() const override;
    bool isLastRow() override;

    void first() override;
    void prior() override;
    void next() override;
    void last() override;
    void insert() override;
    void edit() override;
    void post() override;
    void cancel() override;
    void deleteRow() override;
    void refresh() override;
    void enterSearch() override;
    void runSearch() override;
    QStringList orderingNames() const override;
    QString ordering() const override;
    void setOrdering(const QString &name) override;
    qint64 recordCount() override;

private:
    // A QPointer turns null when the Dataset is destroyed, and the queries test for that before
    // using it.
    QPointer<Dataset> m_dataset;
};

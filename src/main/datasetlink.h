#pragma once

#include <QObject>
#include <QStringList>

// What a dataset command asks of the dataset it is bound to. The data module's datasets are bound
// through an adapter (datasetadapter.h); the interface keeps the commands free of the engine.
class TDatasetLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString datasetName() const = 0;
    virtual bool isActive() const = 0;
    virtual bool isEditing() const = 0; // editing or inserting a row
    virtual bool isSearching() const = 0;
    virtual bool hasCurrentRow() const = 0;
    virtual bool canInsert() const = 0;
    virtual bool canModify() const = 0;
    virtual bool isFirstRow() const = 0;
    virtual bool isLastRow() = 0;

    virtual void first() = 0;
    virtual void prior() = 0;
    virtual void next() = 0;
    virtual void last() = 0;
    virtual void insert() = 0;
    virtual void edit() = 0;
    virtual void post() = 0;
    virtual void cancel() = 0;
    // Deletes the current row; the dataset asks its own confirmation first.
    virtual void deleteRow() = 0;
    virtual void refresh() = 0;
    virtual void enterSearch() = 0;
    // Runs the search typed in search mode.
    virtual void runSearch() = 0;
    virtual QStringList orderingNames() const = 0;
    virtual QString ordering() const = 0;
    virtual void setOrdering(const QString &name) = 0;
    // The exact number of rows, counted by the server when not all are read.
    virtual qint64 recordCount() = 0;

signals:
    // State, current row or rows changed: commands re-check whether they are enabled.
    void changed();
};

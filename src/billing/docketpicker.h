#pragma once

#include <QComboBox>
#include <QPointer>

class Dataset;
class DatasetModel;

// The docket picker of the invoice panel and the client summary: lists the current client's
// dockets by id and always shows the current docket; choosing an entry makes that docket current.
class TDocketPicker : public QComboBox {
    Q_OBJECT

public:
    explicit TDocketPicker(Dataset &dockets, QWidget *parent = nullptr);

    // Makes the docket in the given row current, as a choice of the user does.
    void choose(int row);

private:
    void followDataset();

    QPointer<Dataset> m_dockets;
    DatasetModel *m_model;
};

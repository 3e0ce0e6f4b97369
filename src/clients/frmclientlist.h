#pragma once

#include <QWidget>

class FieldBinding;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class TClientSort;
class TDataAcc;
class TGridIncrementalSearch;
class TIncrementalSearchBox;
struct ClientSortField;

// The client list panel "Client List": the incremental search box labelled with the sort name,
// the grid of the clients of the current profile (selecting a row makes it the current client,
// typing into it searches too), and the fold-out strip with the current client's codes.
class TDFrmClientList : public QWidget {
    Q_OBJECT
public:
    TDFrmClientList(TDataAcc &data, TClientSort &sort, QWidget *parent = nullptr);

    QWidget *SearchStrip = nullptr;
    QLabel *SearchLabel = nullptr;
    TIncrementalSearchBox *SearchBox = nullptr;
    QTableView *Grid = nullptr;
    TGridIncrementalSearch *GridSearch = nullptr;
    QToolButton *InfoToggle = nullptr; // "Client Info <click>"
    QWidget *InfoStrip = nullptr;
    QLineEdit *GivenName = nullptr;
    QLineEdit *Surname = nullptr;
    QLineEdit *ClientCode = nullptr;
    QLineEdit *ClientNo = nullptr;
    QLineEdit *PostalZip = nullptr;
    QLineEdit *Company = nullptr;

private:
    void sortFieldChanged(const ClientSortField &field);
    QWidget *infoStrip(TDataAcc &data);

    FieldBinding *m_binding = nullptr;
};

#pragma once

#include "clientfields.h"

#include <QWidget>

class DatasetModel;
class FieldBinding;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QToolBar;
class TCommand;
class TDataAcc;
class TMainInterface;
class TPictureView;

// The client details panel "Client Information": the client commands' tool bar, the current
// client's fields (criteria while the client list is in search mode), the address labels, notes,
// photograph and stored documents. It never writes the client.
class TDFrmClientMain : public QWidget {
    Q_OBJECT
public:
    TDFrmClientMain(TMainInterface &main, TDataAcc &data, QWidget *parent = nullptr);

    // Rebuilds the address labels, the notes and the photograph from the current client.
    void refreshDetails();

private:
    FieldBinding *m_binding; // before the boxes it binds

public:
    QToolBar *ToolBar = nullptr;
    ClientInfoBoxes Info;
    QTabWidget *AddressTabs = nullptr;
    QPlainTextEdit *AddressLabel = nullptr;
    QPlainTextEdit *AlternateAddressLabel = nullptr;
    QPlainTextEdit *Notes = nullptr;
    TPictureView *Picture = nullptr;
    QTableView *DocumentList = nullptr;
    // The documents group's buttons, run on the selected document of DocumentList. They have no
    // operation of their own: the document store gives them theirs (setOperation).
    TCommand *DocumentView = nullptr;
    TCommand *DocumentSaveAs = nullptr;
    TCommand *DocumentDelete = nullptr;

private:
    QWidget *clientInfo();
    QWidget *addressInfo();
    QWidget *picture();
    QWidget *documents();

    TDataAcc &m_data;
};

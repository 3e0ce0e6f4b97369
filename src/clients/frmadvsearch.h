#pragma once

#include <QHash>
#include <QWidget>

class FieldBinding;
class QAction;
class QLineEdit;
class QToolBar;
class TDataAcc;
class TDatasetAdapter;
class TDatasetCommand;

// The advanced search panel: boxes bound to the client list that take criteria while it is in
// search mode; applying restricts the list (and with it the current client) to the clients of the
// current profile matching every criterion.
class TDFrmAdvSearch : public QWidget {
    Q_OBJECT
public:
    explicit TDFrmAdvSearch(TDataAcc &data, QWidget *parent = nullptr);

    QToolBar *SearchBar = nullptr; // order, search, clear, count
    QToolBar *UpdateBar = nullptr; // apply, cancel
    TDatasetCommand *Order = nullptr;
    TDatasetCommand *Search = nullptr;
    QAction *ClearCriteria = nullptr;
    TDatasetCommand *Count = nullptr;
    TDatasetCommand *Apply = nullptr;
    TDatasetCommand *Cancel = nullptr;
    // The criteria boxes by column (CONTACTLASTNAME, ALTCITY, ...).
    QHash<QString, QLineEdit *> Boxes;

private:
    QWidget *group(const QString &title, const QList<QPair<const char *, const char *>> &fields);

    TDataAcc &m_data;
    FieldBinding *m_binding;
    TDatasetAdapter *m_adapter;
};

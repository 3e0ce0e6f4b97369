#pragma once

#include <QWidget>

class QPushButton;
class TClientSort;
class TDataAcc;
class TIncrementalSearchBox;
class TMainInterface;

// The incremental search panel: a search box over the client list like the client list's own,
// with "Clear", "Paste", "Copy" and "Settings" (the configuration dialog).
class TDFrmIncrementalSearch : public QWidget {
    Q_OBJECT
public:
    TDFrmIncrementalSearch(TMainInterface &main, TDataAcc &data, TClientSort &sort, QWidget *parent = nullptr);

    TIncrementalSearchBox *SearchBox = nullptr;
    QPushButton *Clear = nullptr;
    QPushButton *Paste = nullptr;
    QPushButton *Copy = nullptr;
    QPushButton *Settings = nullptr;

signals:
    // "Settings" ran the configuration command and its dialog has closed: the dialog turns to its
    // first page ("Program Options") so that it opens there next time.
    void settingsClosed();

private:
    void settings();

    TMainInterface &m_main;
};

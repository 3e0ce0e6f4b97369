#pragma once

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>

class Dataset;
class QAbstractItemView;

// Incremental search over the client list: the list moves to the first client, in the order of
// the searched column, whose value begins with the text (ignoring case), else to the nearest
// client after it. One bounded query on the column's index does it, whatever the list's size; the
// list is first put in the searched column's order when it is in another.
class TClientSeek {
public:
    // A seek slower than this gives up with a beep, the list left where it got to. A seek is one
    // query that cannot be stopped half-way, so the beep comes when it returns.
    static constexpr int GiveUpMs = 1800;

    explicit TClientSeek(Dataset &client) : m_client(&client) {}

    void setOrdering(const QString &ordering) { m_ordering = ordering; }
    QString ordering() const { return m_ordering; }
    // Puts the list in the searched column's order if it is in another.
    void applyOrdering();
    // An empty text leaves the current client where it is.
    void seek(const QString &text);

private:
    QPointer<Dataset> m_client;
    QString m_ordering;
};

// A search box bound to the client list: each key seeks, and receiving the focus re-applies the
// box's column order.
class TIncrementalSearchBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TIncrementalSearchBox(Dataset &client, QWidget *parent = nullptr);

    void setSearchOrdering(const QString &ordering) { m_seek.setOrdering(ordering); }
    QString searchOrdering() const { return m_seek.ordering(); }

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    TClientSeek m_seek;
};

// Typing into a grid over the client list seeks too: the keys typed form the search text, and a
// key typed more than NewTextAfterMs after the one before starts a new text.
class TGridIncrementalSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int NewTextAfterMs = 3500;

    TGridIncrementalSearch(QAbstractItemView *grid, Dataset &client);

    void setSearchOrdering(const QString &ordering) { m_seek.setOrdering(ordering); }
    QString searchText() const { return m_text; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TClientSeek m_seek;
    QString m_text;
    QDateTime m_lastKey;
};

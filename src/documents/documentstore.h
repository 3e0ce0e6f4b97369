#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTemporaryDir;
class QWidget;
class TDataAcc;
class TTransferGate;

// The operations on stored documents that the document manager and the client panel share. They
// act on the current row of `DocManage` (the documents of the current client) and stream the
// document column segment by segment both ways, so a large file is never held whole in memory.
class TDocumentStore : public QObject {
    Q_OBJECT
public:
    // Opens a file with the desktop's handler for its type; false when none took it.
    using Opener = std::function<bool(const QString &path)>;

    TDocumentStore(TDataAcc &data, QWidget *dialogParent, QObject *parent = nullptr);
    ~TDocumentStore() override; // removes the copies made for viewing

    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // ---- storing
    // Starts a new document row (or takes the one still pending from a failed attempt) with the
    // names, and opens the file to be streamed when the row is posted; `gate`, when given, runs
    // between its segments. Throws when the file cannot be read: the row stays pending.
    void prepare(const QString &path, const QString &fileName, const QString &description,
                 TTransferGate *gate = nullptr);
    enum class Outcome { Stored, Failed, Cancelled };
    // Posts the prepared row. A failed or stopped post is cancelled and says nothing.
    Outcome post(const TTransferGate *gate = nullptr);

    // ---- the current document
    // Writes a copy into this user's own temporary folder under a plain file name and opens it
    // with the desktop's handler, after asking when that could run it. Returns the copy's path.
    QString view();
    // Asks for a file to write the document to; false when the user cancels.
    bool saveAs();
    // Asks, then deletes the document row; false when the user keeps it.
    bool remove();
    // Writes the document to `target`, replacing it only once every byte arrived. Shows a
    // progress window with "Cancel" when it takes a while.
    void restoreTo(const QString &target);

    // The folder of the copies made for viewing (made at first use, mode 0700).
    QString tempFolder();

    static const QString RunQuestion; // %1: the file name
    static const QString DeleteQuestion;

private:
    void requireDocument() const;

    TDataAcc &m_data;
    QWidget *m_dialogParent;
    Opener m_opener;
    std::unique_ptr<QTemporaryDir> m_temp;
};

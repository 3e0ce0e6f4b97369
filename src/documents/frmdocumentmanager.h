#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QTreeView;
class TDataAcc;
class TDocumentStore;
class TTransferGate;
struct TFileInfo;

// The "Filename" box of the store form: it takes a drop only when the drag comes from the file
// list it was given; every other source is refused while hovering.
class TFilenameDropEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFilenameDropEdit(QWidget *acceptedSource, QWidget *parent = nullptr);

signals:
    void fileDropped(const QString &path);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool accepts(const QDropEvent *event) const;
    QPointer<QWidget> m_source;
};

// The "Document Manager" panel: a local file browser with the selected file's information above;
// below, the form that stores a dropped file with the current client, the client's stored
// documents, and a status line.
//
// The form is idle or posting: a drop starts posting (the stored list and its buttons disabled)
// and "Commit File" or "Cancel" ends it. The file stored is the one dropped, whatever is selected
// in the browser by then.
class TDFrmDocumentManager : public QWidget {
    Q_OBJECT
public:
    TDFrmDocumentManager(TDataAcc &data, TDocumentStore &store, QWidget *parent = nullptr);

    // What a drop from the file list does: fills the form from the file and starts posting.
    // Nothing happens when the file does not exist.
    void startPost(const QString &path);
    // "Commit File": streams the dropped file into a new document row of the current client.
    void commitFile();
    // "Cancel": drops the pending row, or stops a transfer under way.
    void cancelPost();
    // Fills "File Information" (selecting a file in the list does).
    void showFileInformation(const QString &path);
    // Shows the folder in the tree and its files in the list.
    void browse(const QString &folder);

    bool isPosting() const { return m_posting; }
    QString postedPath() const { return m_postPath; }
    QString status() const;

    static const QString AddedText;
    static const QString FailedText;
    static const QString AbortedText;
    static const QString BeginText;
    static const QString ViewText;
    static const QString SavedText;

    // Browser
    QComboBox *PlacesBox = nullptr;
    QTreeView *FolderTree = nullptr;
    QListView *FileList = nullptr;
    QComboBox *FilterBox = nullptr;
    // File information
    QLabel *FileIcon = nullptr;
    QLabel *FileType = nullptr;
    QLabel *FileDescription = nullptr;
    QLabel *FileSize = nullptr;
    QLabel *FileCreated = nullptr;
    QLabel *FileName = nullptr;
    QCheckBox *ReadOnlyBox = nullptr;
    QCheckBox *HiddenBox = nullptr;
    // Store form
    QLabel *ClientLabel = nullptr;
    TFilenameDropEdit *FilenameEdit = nullptr;
    QLineEdit *DescriptionEdit = nullptr;
    QProgressBar *PostProgress = nullptr;
    QPushButton *CommitButton = nullptr;
    QPushButton *CancelButton = nullptr;
    // Stored documents
    QListView *StoredList = nullptr;
    QPushButton *ViewButton = nullptr;
    QPushButton *SaveAsButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QLabel *StatusLine = nullptr;

private:
    QWidget *browser();
    QWidget *fileInformation();
    QWidget *storeForm();
    QWidget *storedDocuments();
    void setPosting(bool posting);
    void clearForm();
    void setStatus(const QString &text);
    void showClient(const QString &name);

    TDataAcc &m_data;
    TDocumentStore &m_store;
    QFileSystemModel *m_folders = nullptr;
    QFileSystemModel *m_files = nullptr;
    QString m_postPath;
    bool m_posting = false;
    TTransferGate *m_gate = nullptr; // while a file is being stored
};

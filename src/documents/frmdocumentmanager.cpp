/*
 * Builds and drives the document manager panel: a file browser whose list feeds drops into the
 * store form, a file-information box, and the current client's stored documents. The constructor
 * assembles the parts in a set order, because the store form needs the file list and the progress
 * connection needs the bar. A drop calls startPost, which fills the form and enters posting.
 * commitFile then runs the transfer through a TTransferGate held in m_gate, and cancelPost either
 * flags that gate or discards the pending row.
 */
#include "frmdocumentmanager.h"

#include "data/datalinker.h"
#include "data/datasetmodel.h"
#include "data/ui/datasetgridlink.h"
#include "documentnames.h"
#include "documentstore.h"
#include "fileinfo.h"
#include "main/useroperation.h"
#include "transfergate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSplitter>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

// Each text is shown whole by setStatus, except BeginText, which startPost follows with the native
// path of the dropped file.
const QString TDFrmDocumentManager::AddedText = QStringLiteral("File added to database.");
const QString TDFrmDocumentManager::FailedText = QStringLiteral("Error adding file to database.");
const QString TDFrmDocumentManager::AbortedText = QStringLiteral("File post aborted, reset.");
const QString TDFrmDocumentManager::BeginText = QStringLiteral("Begin database post for ");
const QString TDFrmDocumentManager::ViewText = QStringLiteral("File extracted to temp file for viewing only.");
const QString TDFrmDocumentManager::SavedText =
    QStringLiteral("File saved to disk. Delete entry re-add to commit changes to db.");

// ---------------------------------------------------------------------------------------------
// TFilenameDropEdit

TFilenameDropEdit::TFilenameDropEdit(QWidget *acceptedSource, QWidget *parent)
    : QLineEdit(parent), m_source(acceptedSource)
{
    setAcceptDrops(true);
}

bool TFilenameDropEdit::accepts(const QDropEvent *event) const
{
    // The drop is refused when no source was given, when that source widget has been destroyed
    // (the QPointer then reads null), when the drag starts elsewhere, or when it carries no data.
    if (!m_source || event->source() != m_source.data() || !event->mimeData())
        return false;
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL counts, and only when it names a local file.
    return !urls.isEmpty() && urls.first().isLocalFile();
}

void TFilenameDropEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (accepts(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFilenameDropEdit::dragMoveEvent(QDragMoveEvent *event)
{
    // The test is repeated on each move, so a refused drag keeps showing as refused while it
    // crosses the box.
    if (accepts(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFilenameDropEdit::dropEvent(QDropEvent *event)
{
    // The same rules are applied at the drop itself, so fileDropped is emitted only for a drop
    // that passes them.
    if (!accepts(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The base QLineEdit drop is not called, so the drop inserts no text itself; the signal
    // carries the local path, and startPost fills the fields.
    emit fileDropped(event->mimeData()->urls().first().toLocalFile());
}

// ---------------------------------------------------------------------------------------------
// TDFrmDocumentManager

TDFrmDocumentManager::TDFrmDocumentManager(TDataAcc &data, TDocumentStore &store, QWidget *parent)
    : QWidget(parent), m_data(data), m_store(store)
{
    QWidget *upper = browser(); // first: the "Filename" box takes drops from its file list
    auto *lower = new QWidget;
    auto *lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    // The store form takes three fifths of the lower width and the stored list two fifths.
    lowerLayout->addWidget(storeForm(), 3);
    lowerLayout->addWidget(storedDocuments(), 2);

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(upper);
    splitter->addWidget(lower);
    // When space is shared, the browser gets 3 parts of the height to the lower part's 2.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    StatusLine = new QLabel;
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setFrameShape(QFrame::StyledPanel);
    StatusLine->setFrameShadow(QFrame::Sunken);
    StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Scrolled rather than squeezed: docked beside other panels it may get little room.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(splitter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll, 1);
    layout->addWidget(StatusLine);

    // PostProgress exists only once storeForm has run above. The bar then follows the dataset's
    // documentProgress values.
    connect(&data, &TDataAcc::documentProgress, PostProgress, &QProgressBar::setValue);
    // Later client changes relabel the form through the signal. The explicit call labels the
    // client already current when the panel is built.
    connect(&data, &TDataAcc::documentClientChanged, this, &TDFrmDocumentManager::showClient);
    showClient(data.currentClientName());
    // Opens on the home folder, which also fills the file list.
    browse(QDir::homePath());
}

QWidget *TDFrmDocumentManager::browser()
{
    PlacesBox = new QComboBox;
    PlacesBox->setObjectName(QStringLiteral("PlacesBox"));
    PlacesBox->addItem(QStringLiteral("Home"), QDir::homePath());
    PlacesBox->addItem(QStringLiteral("Computer"), QDir::rootPath());
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Beyond Home and Computer, only valid, ready volumes backed by a /dev/ device are listed.
        // The root volume is left out because Computer already points at it.
        if (volume.isValid() && volume.isReady() && volume.device().startsWith("/dev/") && !volume.isRoot())
            PlacesBox->addItem(volume.displayName(), volume.rootPath());
    }

    m_folders = new QFileSystemModel(this);
    // The folder model lists directories and drives only; files appear in the separate list model.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Rooted at the file system root so that browse can resolve any folder below it, home
    // included.
    m_folders->setRootPath(QDir::rootPath());
    FolderTree = new QTreeView;
    FolderTree->setObjectName(QStringLiteral("FolderTree"));
    FolderTree->setModel(m_folders);
    // Only the name column stays; the model's other columns are hidden.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        FolderTree->hideColumn(c);
    FolderTree->header()->hide();
    FolderTree->setMinimumHeight(60);

    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    // Files that do not match the filter are hidden rather than shown greyed out.
    m_files->setNameFilterDisables(false);
    FileList = new QListView;
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setModel(m_files);
    FileList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is a drag source only; its drags are what TFilenameDropEdit accepts.
    FileList->setDragEnabled(true);
    FileList->setDragDropMode(QAbstractItemView::DragOnly);
    FileList->setMinimumHeight(60);

    FilterBox = new QComboBox;
    FilterBox->setObjectName(QStringLiteral("FilterBox"));
    FilterBox->addItem(QStringLiteral("All files (*)"), QStringList{QStringLiteral("*")});

    // Each place stores its path as item data. activated fires even when the current place is
    // chosen again, so a repeat choice browses there once more.
    connect(PlacesBox, &QComboBox::activated, this,
            [this](int index) { browse(PlacesBox->itemData(index).toString()); });
    connect(FolderTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        // The file list is rerooted at whichever folder becomes current in the tree, whether by
        // click, keyboard or browse.
        const QString folder = m_folders->filePath(index);
        FileList->setRootIndex(m_files->setRootPath(folder));
    });
    // Moving the current file in the list refreshes the information box; showFileInformation
    // ignores an empty path.
    connect(FileList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) { showFileInformation(m_files->filePath(index)); });
    connect(FilterBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_files->setNameFilters(FilterBox->itemData(index).toStringList()); });
    // Applied by hand because the first item became current when it was added, before the signal
    // was connected, so no change signal delivers it.
    m_files->setNameFilters(FilterBox->itemData(0).toStringList());

    auto *left = new QVBoxLayout;
    left->addWidget(PlacesBox);
    left->addWidget(FolderTree, 1);
    auto *middle = new QVBoxLayout;
    middle->addWidget(FileList, 1);
    middle->addWidget(FilterBox);
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Tree, list and information box share the width equally.
    layout->addLayout(left, 2);
    layout->addLayout(middle, 2);
    layout->addWidget(fileInformation(), 2);
    return box;
}

QWidget *TDFrmDocumentManager::fileInformation()
{
    auto label = [](const char *name) {
        auto *l = new QLabel;
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    FileIcon = label("FileIcon");
    // Sized to hold the 32 by 32 pixmap that showFileInformation sets.
    FileIcon->setFixedSize(36, 36);
    FileType = label("FileType");
    FileType->setWordWrap(true);
    FileDescription = label("FileDescription");
    FileDescription->setWordWrap(true);
    FileSize = label("FileSize");
    FileCreated = label("FileCreated");
    FileName = label("FileName");
    FileName->setWordWrap(true);
    ReadOnlyBox = new QCheckBox(QStringLiteral("ReadOnly"));
    ReadOnlyBox->setObjectName(QStringLiteral("ReadOnlyBox"));
    HiddenBox = new QCheckBox(QStringLiteral("Hidden"));
    HiddenBox->setObjectName(QStringLiteral("HiddenBox"));
    for (QCheckBox *b : {ReadOnlyBox, HiddenBox})
        b->setAttribute(Qt::WA_TransparentForMouseEvents); // they show attributes, they set none
    // Without focus they cannot be toggled from the keyboard either.
    for (QCheckBox *b : {ReadOnlyBox, HiddenBox})
        b->setFocusPolicy(Qt::NoFocus);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Type of File:"), FileType);
    form->addRow(QStringLiteral("Description:"), FileDescription);
    form->addRow(QStringLiteral("Size"), FileSize);
    form->addRow(QStringLiteral("Created:"), FileCreated);
    auto *checks = new QHBoxLayout;
    checks->addWidget(ReadOnlyBox);
    checks->addWidget(HiddenBox);
    checks->addStretch();

    auto *box = new QGroupBox(QStringLiteral("File Information"));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(FileIcon);
    layout->addLayout(form);
    layout->addWidget(FileName);
    layout->addLayout(checks);
    layout->addStretch();
    return box;
}

QWidget *TDFrmDocumentManager::storeForm()
{
    ClientLabel = new QLabel;
    ClientLabel->setObjectName(QStringLiteral("ClientLabel"));
    QFont bold = ClientLabel->font();
    bold.setBold(true);
    ClientLabel->setFont(bold);

    // Relies on browser() having run first. The drop box only accepts drags whose source is this
    // list.
    Q_ASSERT(FileList);
    FilenameEdit = new TFilenameDropEdit(FileList);
    FilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
    // The edit refuses typing beyond documentnames::fileNameChars; the description edit below has
    // its own limit.
    FilenameEdit->setMaxLength(documentnames::fileNameChars);
    FilenameEdit->setToolTip(QStringLiteral("Filename to Store in DB (max 30 chars)"));
    DescriptionEdit = new QLineEdit;
    DescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
    DescriptionEdit->setMaxLength(documentnames::descriptionChars);
    DescriptionEdit->setToolTip(QStringLiteral("Brief Description (max 50 chars)"));
    PostProgress = new QProgressBar;
    PostProgress->setObjectName(QStringLiteral("PostProgress"));
    // QProgressBar::setValue ignores values outside this 0 to 100 range.
    PostProgress->setRange(0, 100);
    PostProgress->setValue(0);
    CommitButton = new QPushButton(QStringLiteral("Commit File"));
    CommitButton->setObjectName(QStringLiteral("CommitButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    connect(FilenameEdit, &TFilenameDropEdit::fileDropped, this,
            [this](const QString &path) { runUserOperation([&] { startPost(path); }); });
    connect(CommitButton, &QPushButton::clicked, this, [this] { runUserOperation([this] { commitFile(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { runUserOperation([this] { cancelPost(); }); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Filename"), FilenameEdit);
    form->addRow(QStringLiteral("Description"), DescriptionEdit);
    form->addRow(QStringLiteral("Post Progress"), PostProgress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommitButton);
    buttons->addWidget(CancelButton);

    auto *box = new QGroupBox(QStringLiteral("Store a Document"));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(ClientLabel);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
    return box;
}

QWidget *TDFrmDocumentManager::storedDocuments()
{
    // The model presents only the FILENAME column of the DocManage dataset, headed "File Name".
    auto *model = new DatasetModel(&m_data.DocManage, this);
    model->setColumns({QStringLiteral("FILENAME")}, {QStringLiteral("File Name")});
    StoredList = new QListView;
    StoredList->setObjectName(QStringLiteral("StoredList"));
    StoredList->setModel(model);
    StoredList->setSelectionMode(QAbstractItemView::SingleSelection);
    StoredList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StoredList->setMinimumHeight(40);
    // Parented to the panel, so the link object lives as long as the panel does.
    new DatasetGridLink(StoredList, model, this);

    ViewButton = new QPushButton(QStringLiteral("View"));
    ViewButton->setObjectName(QStringLiteral("ViewButton"));
    SaveAsButton = new QPushButton(QStringLiteral("Save As"));
    SaveAsButton->setObjectName(QStringLiteral("SaveAsButton"));
    DeleteButton = new QPushButton(QStringLiteral("Delete"));
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    connect(ViewButton, &QPushButton::clicked, this, [this] {
        runUserOperation([this] {
            m_store.view();
            // Set whenever view() returns normally.
            setStatus(ViewText);
        });
    });
    connect(SaveAsButton, &QPushButton::clicked, this, [this] {
        runUserOperation([this] {
            // A false result leaves the status unchanged.
            if (m_store.saveAs())
                setStatus(SavedText);
        });
    });
    // Delete sets no status of its own.
    connect(DeleteButton, &QPushButton::clicked, this, [this] { runUserOperation([this] { m_store.remove(); }); });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {ViewButton, SaveAsButton, DeleteButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *box = new QGroupBox(QStringLiteral("Stored Documents"));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(StoredList, 1);
    layout->addLayout(buttons);
    return box;
}

void TDFrmDocumentManager::browse(const QString &folder)
{
    // A folder the model cannot resolve, such as a path that does not exist, leaves the tree and
    // list unchanged.
    const QModelIndex index = m_folders->index(folder);
    if (!index.isValid())
        return;
    FolderTree->setCurrentIndex(index);
    FolderTree->scrollTo(index);
    // setRootPath starts loading the folder and returns its index, which the list then uses as its
    // root.
    FileList->setRootIndex(m_files->setRootPath(folder));
}

void TDFrmDocumentManager::showFileInformation(const QString &path)
{
    if (path.isEmpty())
        return;
    // The leading :: reaches the free function in fileinfo.h, not this class's fileInformation()
    // builder.
    const TFileInfo info = ::fileInformation(path);
    FileIcon->setPixmap(info.Icon.pixmap(32, 32));
    FileType->setText(info.TypeName);
    // The Description row shows the file name; the full native path goes in the label below.
    FileDescription->setText(info.DisplayName);
    FileSize->setText(info.SizeText);
    // The "Created:" row shows the date part of FileTime, which is the last-modified time or, when
    // that cannot be read, the current time.
    FileCreated->setText(QLocale().toString(info.FileTime.date(), QLocale::ShortFormat));
    FileName->setText(QDir::toNativeSeparators(path));
    ReadOnlyBox->setChecked(info.ReadOnly);
    HiddenBox->setChecked(info.Hidden);
}

void TDFrmDocumentManager::startPost(const QString &path)
{
    // Ignored during a transfer and for anything that is not an existing regular file. A second
    // drop while posting but not transferring replaces the pending path and both fields.
    if (m_gate || !QFileInfo(path).isFile())
        return;
    // commitFile reads this path, not the browser's current selection.
    m_postPath = path;
    setPosting(true);
    const QString name = QFileInfo(path).fileName();
    // Both fields are suggested from the file name alone and stay editable until the commit.
    FilenameEdit->setText(documentnames::storedFileName(name));
    DescriptionEdit->setText(documentnames::storedDescription(name));
    setStatus(BeginText + QDir::toNativeSeparators(path));
}

void TDFrmDocumentManager::commitFile()
{
    // A second commit is refused while m_gate is set.
    if (m_gate)
        return;
    // The gate lives on this stack frame for the whole transfer. Meanwhile only CancelButton and
    // any modal dialog receive user input.
    TTransferGate gate(CancelButton);
    m_gate = &gate;
    // The guard clears m_gate on every exit, including exceptions, so cancelPost never flags a
    // destroyed gate.
    const auto leave = qScopeGuard([this] { m_gate = nullptr; });
    // A file that cannot be read leaves the row pending and the form posting, until "Cancel".
    m_store.prepare(m_postPath, FilenameEdit->text(), DescriptionEdit->text(), &gate);
    // Each of the three outcomes sets its own status. Then the form is emptied and posting ends.
    switch (m_store.post(&gate)) {
    case TDocumentStore::Outcome::Stored:
        setStatus(AddedText);
        break;
    case TDocumentStore::Outcome::Failed:
        setStatus(FailedText);
        break;
    case TDocumentStore::Outcome::Cancelled:
        setStatus(AbortedText);
        break;
    }
    // Reached only when post returns normally; an exception from prepare or post skips this reset.
    clearForm();
    setPosting(false);
}

void TDFrmDocumentManager::cancelPost()
{
    if (m_gate) {
        m_gate->requestCancel(); // the transfer stops at its next segment and resets the form
        return;
    }
    // Only a row still in insert state is cancelled. Without a pending row, the form is just
    // cleared.
    if (m_data.DocManage.state() == Dataset::State::Insert)
        m_data.DocManage.cancel();
    clearForm();
    // Shown even when nothing was pending.
    setStatus(AbortedText);
    setPosting(false);
}

void TDFrmDocumentManager::setPosting(bool posting)
{
    // Commit and Cancel stay enabled in both states; only the stored list and its three buttons
    // follow the flag.
    m_posting = posting;
    for (QWidget *w : {static_cast<QWidget *>(ViewButton), static_cast<QWidget *>(SaveAsButton),
                       static_cast<QWidget *>(DeleteButton), static_cast<QWidget *>(StoredList)})
        w->setEnabled(!posting);
}

void TDFrmDocumentManager::clearForm()
{
    FilenameEdit->clear();
    DescriptionEdit->clear();
    // Also forgets the dropped path, so postedPath() reads empty afterwards.
    m_postPath.clear();
}

void TDFrmDocumentManager::setStatus(const QString &text)
{
    StatusLine->setText(text);
}

QString TDFrmDocumentManager::status() const
{
    // Reads back whatever setStatus last wrote.
    return StatusLine->text();
}

void TDFrmDocumentManager::showClient(const QString &name)
{
    // The name is appended as given; an empty name leaves only the prefix.
    ClientLabel->setText(QStringLiteral("Documents For: ") + name);
}

/*
 * Builds the report-picking dialog from two file-system models: one lists only folders for the
 * tree, and the other lists only .fr3 and .xml files for the list. setFolder moves all three views
 * together: it sets the file list's root, the tree's current node and the drive whose root is the
 * longest prefix of the folder. Each change of file then calls fileChosen, which reads the
 * template's <report> attributes into the read-only boxes. showEvent refills the drive list and
 * reopens the user_reports folder every time the dialog is shown. accept passes the chosen path to
 * the run callback inside a user operation and then closes.
 */
#include "userreports.h"

#include "core/apppath.h"
#include "main/useroperation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>
#include <QXmlStreamReader>

namespace {

// The name, author and description a template gives itself on its <report> element.
struct TemplateInfo {
    QString name, author, description;
};

// Only the first start element is examined. If it is <report>, its name, author and description
// attributes are taken; a file that cannot be opened, is not XML, or begins with any other element
// gives three empty strings.
TemplateInfo readInfo(const QString &path)
{
    TemplateInfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (xml.name() == u"report") {
                const auto a = xml.attributes();
                info = {a.value(QStringLiteral("name")).toString(), a.value(QStringLiteral("author")).toString(),
                        a.value(QStringLiteral("description")).toString()};
            }
            // The loop stops at the first element of any kind, so a <report> nested deeper is
            // never seen and the rest of the file is not read.
            break;
        }
    return info;
}

} // namespace

TUserReports::TUserReports(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TUserReports"));
    setWindowTitle(QStringLiteral("Load User Reports"));

    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("DriveList"));
    m_dirModel = new QFileSystemModel(this);
    // The tree model lists folders only, without "." and "..", so the tree never shows files.
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // An empty root path lets the tree model start from the top of the file system, so every drive
    // appears in the tree.
    m_dirModel->setRootPath(QString());
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("DirectoryTree"));
    m_tree->setModel(m_dirModel);
    // Only the name column stays visible; the size, type and date columns are hidden.
    for (int c = 1; c < m_dirModel->columnCount(); ++c)
        m_tree->hideColumn(c);
    m_tree->setHeaderHidden(true);

    m_fileModel = new QFileSystemModel(this);
    m_fileModel->setFilter(QDir::Files);
    m_fileModel->setNameFilters({QStringLiteral("*.fr3"), QStringLiteral("*.xml")});
    // Files that do not match the filters are hidden rather than shown greyed out.
    m_fileModel->setNameFilterDisables(false);
    m_files = new QListView(this);
    m_files->setObjectName(QStringLiteral("FileList"));
    m_files->setModel(m_fileModel);

    m_name = new QLineEdit(this);
    m_author = new QLineEdit(this);
    m_description = new QLineEdit(this);
    for (QLineEdit *e : {m_name, m_author, m_description})
        e->setReadOnly(true);
    m_isUserReport = new QCheckBox(QStringLiteral("Is User Report "), this);
    // The check box is display-only; fileChosen is what sets it.
    m_isUserReport->setEnabled(false);

    connect(m_drives, &QComboBox::activated, this, [this](int i) { setFolder(m_drives->itemData(i).toString()); });
    connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex &i) { setFolder(m_dirModel->filePath(i)); });
    // The folder model reads a level at a time: the tree can open the path down to the chosen folder
    // only as its parents arrive.
    connect(m_dirModel, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        const QString want = folder();
        // The handler acts when the loaded folder is the wanted folder itself or one of its
        // parents. Appending "/" keeps "/data/rep" from matching "/data/reports"; for example,
        // with "/data/reports/x" wanted, a load of "/data" matches through "/data/".
        if (want == loaded || want.startsWith(loaded.endsWith(QLatin1Char('/')) ? loaded : loaded + QLatin1Char('/'))) {
            const QModelIndex node = m_dirModel->index(want);
            m_tree->setCurrentIndex(node);
            m_tree->scrollTo(node);
        }
    });
    connect(m_files->selectionModel(), &QItemSelectionModel::currentChanged, this, &TUserReports::fileChosen);
    connect(m_files, &QListView::doubleClicked, this, &TUserReports::accept);

    auto *browse = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(m_drives);
    left->addWidget(m_tree, 1);
    browse->addLayout(left, 1);
    browse->addWidget(m_files, 1);
    auto *props = new QFormLayout;
    props->addRow(QStringLiteral("Report Name"), m_name);
    props->addRow(QStringLiteral("Author"), m_author);
    props->addRow(QStringLiteral("Description"), m_description);
    props->addRow(QString(), m_isUserReport);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TUserReports::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(browse, 1);
    layout->addLayout(props);
    layout->addWidget(buttons);
    resize(640, 460);
}

QString TUserReports::userReportsFolder()
{
    return QDir(appFile(QStringLiteral("user_reports"))).absolutePath();
}

void TUserReports::fillDrives()
{
    m_drives->clear();
    // Local disks, network shares and optical discs, as the system mounts them.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Volumes that are not mounted or not ready, such as an empty optical drive, are skipped.
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QByteArray type = volume.fileSystemType();
        // Virtual and container file systems are left out of the drive list.
        if (type == "tmpfs" || type == "devtmpfs" || type == "proc" || type == "sysfs" || type == "overlay" ||
            type.startsWith("cgroup"))
            continue;
        // The label reads "name (root)", for example "Data (/mnt/data)", unless the display name
        // is the root path itself.
        const QString label = volume.displayName() == volume.rootPath()
                                  ? volume.rootPath()
                                  : QStringLiteral("%1 (%2)").arg(volume.displayName(), volume.rootPath());
        m_drives->addItem(label, volume.rootPath());
    }
    // If no volume qualifies, the list falls back to the file-system root, so it is never empty.
    if (m_drives->count() == 0)
        m_drives->addItem(QDir::rootPath(), QDir::rootPath());
}

QString TUserReports::folder() const
{
    return m_fileModel->rootPath();
}

void TUserReports::setFolder(const QString &path)
{
    // The path is made absolute so that it compares correctly with the drive roots and with the
    // models' paths.
    const QString dir = QDir(path).absolutePath();
    m_fileModel->setRootPath(dir);
    m_files->setRootIndex(m_fileModel->index(dir));
    const QModelIndex node = m_dirModel->index(dir);
    m_tree->setCurrentIndex(node);
    m_tree->scrollTo(node);
    // The drive holding the folder.
    int best = -1, bestLength = -1;
    for (int i = 0; i < m_drives->count(); ++i) {
        const QString root = m_drives->itemData(i).toString();
        if (dir.startsWith(root) && root.size() > bestLength) {
            best = i;
            bestLength = int(root.size());
        }
    }
    if (best >= 0)
        m_drives->setCurrentIndex(best);
    // Re-rooting the list can change the current file, so the boxes are refreshed here.
    fileChosen();
}

QString TUserReports::selectedFile() const
{
    const QModelIndex i = m_files->currentIndex();
    // An invalid index, or one that points to a folder, gives an empty path.
    if (!i.isValid() || m_fileModel->isDir(i))
        return QString();
    return m_fileModel->filePath(i);
}

void TUserReports::selectFile(const QString &path)
{
    const QFileInfo info(path);
    // The folder changes only when the file lies in another folder. Comparing QDir objects lets
    // two spellings of one path count as the same.
    if (QDir(info.absolutePath()) != QDir(folder()))
        setFolder(info.absolutePath());
    m_files->setCurrentIndex(m_fileModel->index(info.absoluteFilePath()));
    // Called directly as well, because the boxes must also refresh when the current index does not
    // change and currentChanged is not emitted.
    fileChosen();
}

void TUserReports::fileChosen()
{
    const QString path = selectedFile();
    const TemplateInfo info = path.isEmpty() ? TemplateInfo() : readInfo(path);
    m_name->setText(info.name);
    m_author->setText(info.author);
    m_description->setText(info.description);
    // The box is ticked only for a file directly in user_reports; a file in one of its subfolders
    // leaves it unticked.
    m_isUserReport->setChecked(!path.isEmpty() &&
                               QFileInfo(path).absolutePath() == QDir(userReportsFolder()).absolutePath());
}

void TUserReports::accept()
{
    const QString path = selectedFile();
    if (path.isEmpty())
        return; // nothing chosen yet: the dialog stays
    // Without a run callback, OK simply closes the dialog.
    runUserOperation([&] {
        if (m_run)
            m_run(path);
    });
    QDialog::accept();
}

void TUserReports::showEvent(QShowEvent *event)
{
    fillDrives();
    // The folder is created if it is missing, so that the dialog can open it.
    QDir().mkpath(userReportsFolder());
    setFolder(userReportsFolder());
    // The file selection is cleared, so every showing starts with no template chosen and with
    // empty boxes.
    m_files->setCurrentIndex(QModelIndex());
    fileChosen();
    QDialog::showEvent(event);
}

#include "documentstore.h"

#include "core/errors.h"
#include "core/interaction.h"
#include "data/datalinker.h"
#include "db/blobsource.h"
#include "documentnames.h"
#include "main/useroperation.h"
#include "transfergate.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>
#include <filesystem>
#include <sys/stat.h>

const QString TDocumentStore::RunQuestion =
    QStringLiteral("\"%1\" is a program or a script: opening it may run it on this computer.\n\nOpen it anyway?");
const QString TDocumentStore::DeleteQuestion =
    QStringLiteral("Are you sure you wish to remove this document from the database?");

namespace {

const QString fileNameColumn = QStringLiteral("FILENAME");

// The progress window of a restore: shown only when the transfer takes a while; while it shows
// it keeps the windows painting and its "Cancel" stops the transfer.
class RestoreProgress {
public:
    RestoreProgress(QWidget *parent, const QString &name)
        : m_dialog(QStringLiteral("Restoring \"%1\"...").arg(name), QStringLiteral("Cancel"), 0, 1000, parent)
    {
        m_dialog.setWindowTitle(applicationTitle());
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(500);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }
    void operator()(qint64 done, qint64 total)
    {
        // Each update of a shown dialog handles the pending events and repaints: a few times a
        // second is smooth, once per segment would cost more than the transfer.
        if (m_sinceUpdate.isValid() && m_sinceUpdate.elapsed() < updateIntervalMs)
            return;
        m_sinceUpdate.start();
        m_dialog.setValue(total > 0 ? int(done * 1000 / total) : 0);
        if (m_dialog.wasCanceled())
            throw TransferCancelled();
    }

private:
    static constexpr qint64 updateIntervalMs = 40;
    QProgressDialog m_dialog;
    QElapsedTimer m_sinceUpdate;
};

// What a file made now gets: read and write for all, less the user's umask.
QFileDevice::Permissions newFilePermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR)
        p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH)
        p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        p |= QFileDevice::WriteOther;
    return p;
}

} // namespace

TDocumentStore::TDocumentStore(TDataAcc &data, QWidget *dialogParent, QObject *parent)
    : QObject(parent), m_data(data), m_dialogParent(dialogParent),
      m_opener([](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
}

TDocumentStore::~TDocumentStore() = default;

void TDocumentStore::prepare(const QString &path, const QString &fileName, const QString &description,
                             TTransferGate *gate)
{
    Dataset &docs = m_data.DocManage;
    if (!docs.isActive())
        return;
    if (docs.state() != Dataset::State::Insert)
        docs.insert();
    docs.setValue(fileNameColumn, fileName);
    docs.setValue(QStringLiteral("DESC_SHORT"), description);
    if (path.isEmpty())
        throw AppError(QStringLiteral("There is no file to store: drag one from the file list onto \"Filename\"."));
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("Cannot read the file \"%1\": %2").arg(QDir::toNativeSeparators(path), file->errorString()));
    db::BlobSource source{file, file->size(), {}};
    if (gate)
        source.progress = [gate](qint64, qint64) { gate->step(); };
    docs.setValue(QStringLiteral("DOCUMENT"), QVariant::fromValue(source));
}

TDocumentStore::Outcome TDocumentStore::post(const TTransferGate *gate)
{
    Dataset &docs = m_data.DocManage;
    if (docs.state() != Dataset::State::Insert)
        return Outcome::Failed;
    bool stored = false;
    try {
        docs.post();
        stored = true;
        // The new row in its place in the name order, still current.
        docs.refresh();
        return Outcome::Stored;
    } catch (...) {
        if (stored)
            throw; // stored; only the list could not be read again
    }
    try {
        docs.cancel();
    } catch (...) {
    }
    emit m_data.documentProgress(0);
    return gate && gate->cancelRequested() ? Outcome::Cancelled : Outcome::Failed;
}

void TDocumentStore::requireDocument() const
{
    const Dataset &docs = m_data.DocManage;
    if (docs.isEditing())
        throw AppError(QStringLiteral("A document is being stored: commit or cancel it first."));
    if (!docs.isActive() || !docs.hasCurrentRow())
        throw AppError(QStringLiteral("There is no stored document selected."));
}

void TDocumentStore::restoreTo(const QString &target)
{
    requireDocument();
    Dataset &docs = m_data.DocManage;
    // Written beside the target and renamed over it once complete, so a failed or stopped
    // transfer leaves an earlier file of that name as it was. (Not QSaveFile: its flush to disk
    // before the rename costs more than the whole transfer on a busy disk.)
    const QFileInfo targetInfo(target);
    QTemporaryFile out(targetInfo.absoluteDir().filePath(QStringLiteral(".brindlemark-XXXXXX.part")));
    if (!out.open())
        throw AppError(QStringLiteral("Cannot write the file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(target), out.errorString()));
    // A transaction of its own, so the document is read whole from one state of the database
    // whatever the browsing transaction does meanwhile.
    db::Transaction tra(m_data.DocketDB(), db::Isolation::Snapshot, db::LockWait::Wait, true);
    db::Statement st(tra, QStringLiteral("SELECT DOCUMENT FROM DOCMANAGE WHERE PROF_NUM = :PROF_NUM AND "
                                         "FILENAME = :FILENAME AND AUTOCLIENTNO = :AUTOCLIENTNO"));
    for (const char *column : {"PROF_NUM", "FILENAME", "AUTOCLIENTNO"})
        st.bind(QLatin1String(column), docs.value(QLatin1String(column)));
    st.open();
    if (!st.fetch())
        throw AppError(QStringLiteral("The document no longer exists; another user may have deleted it."));
    const db::BlobId id = st.blobId(0);
    if (!id.isNull()) {
        RestoreProgress progress(m_dialogParent, docs.text(fileNameColumn));
        tra.readBlobTo(id, out, std::ref(progress));
    }
    st.close();
    tra.commit();
    // The permissions a new file gets from the user's umask, not the temporary file's 0600.
    const QFileDevice::Permissions permissions = targetInfo.exists() ? targetInfo.permissions() : newFilePermissions();
    const bool flushed = out.flush();
    const QString writeError = out.errorString();
    out.close();
    std::error_code error;
    if (flushed)
        std::filesystem::rename(QFile::encodeName(out.fileName()).toStdString(),
                                QFile::encodeName(targetInfo.absoluteFilePath()).toStdString(), error);
    if (!flushed || error)
        throw AppError(
            QStringLiteral("Cannot write the file \"%1\": %2")
                .arg(QDir::toNativeSeparators(target), flushed ? QString::fromStdString(error.message()) : writeError));
    out.setAutoRemove(false);
    QFile::setPermissions(target, permissions);
}

QString TDocumentStore::tempFolder()
{
    if (!m_temp) {
        auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/brindlemark-documents-XXXXXX"));
        if (!dir->isValid())
            throw AppError(QStringLiteral("Cannot make a temporary folder: ") + dir->errorString());
        // mkdtemp makes it this user's alone; say so whatever the platform's default.
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_temp = std::move(dir);
    }
    return m_temp->path();
}

QString TDocumentStore::view()
{
    requireDocument();
    const QString name = documentnames::plainFileName(m_data.DocManage.text(fileNameColumn));
    const QString path = QDir(tempFolder()).filePath(name);
    restoreTo(path);
    if (documentnames::mayRunWhenOpened(path) &&
        Interaction::current().message(applicationTitle(), RunQuestion.arg(name), Interaction::Icon::Warning,
                                       Interaction::Yes | Interaction::No, Interaction::No) != Interaction::Yes) {
        QFile::remove(path);
        throw SilentAbort();
    }
    if (!m_opener(path))
        throw AppError(QStringLiteral("No program is set up to open \"%1\". Use \"Save As\" to write the document to a "
                                      "folder of your own and open it from there.")
                           .arg(name));
    return path;
}

bool TDocumentStore::saveAs()
{
    requireDocument();
    const QString name = documentnames::plainFileName(m_data.DocManage.text(fileNameColumn));
    const QString target =
        Interaction::current().saveFileName(QStringLiteral("Save As"), name, QStringLiteral("All files (*)"));
    if (target.isEmpty())
        return false;
    restoreTo(target);
    return true;
}

bool TDocumentStore::remove()
{
    requireDocument();
    if (Interaction::current().message(QStringLiteral("Confirm"), DeleteQuestion, Interaction::Icon::Question,
                                       Interaction::Ok | Interaction::Cancel, Interaction::Ok) != Interaction::Ok)
        return false;
    m_data.DocManage.deleteRow();
    return true;
}

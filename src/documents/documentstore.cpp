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
#include <QFile>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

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
        const int value = total > 0 ? int(done * 1000 / total) : 0;
        if (value != m_dialog.value())
            m_dialog.setValue(value);
        if (m_dialog.wasCanceled())
            throw TransferCancelled();
    }

private:
    QProgressDialog m_dialog;
};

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
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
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
    if (!out.commit())
        throw AppError(QStringLiteral("Cannot write the file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(target), out.errorString()));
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
        throw AppError(QStringLiteral("No program is set up to open \"%1\".").arg(name));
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

#include "layoutman.h"

#include "core/errors.h"
#include "dockarrangement.h"
#include "inifile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include <QFile>
#include <QLockFile>
#include <QRegularExpression>

namespace {

const QString kSection = QStringLiteral("Layouts");
const QString kCount = QStringLiteral("LayoutCount");
const QString kName = QStringLiteral("LayoutName");
const QString kFile = QStringLiteral("LayoutFile");
const QString kCurrent = QStringLiteral("Current");

QString alreadyExists(const QString &name)
{
    return QStringLiteral("Layout \"%1\" already exists").arg(name);
}

// The only file names a layout may have: a name read from the list is joined to the folder, so
// anything else ("../x") could point outside it.
bool isLayoutFileName(const QString &file)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,9}\\.docking$"));
    return re.match(file).hasMatch();
}

// The list's entries as written, or empty when the list cannot be read completely.
struct ListEntries {
    QList<QPair<QString, QString>> layouts; // name, file
    bool damaged = false;
};

ListEntries readList(const TIniFile &ini)
{
    ListEntries out;
    const int count = ini.intValue(kSection, kCount, 0);
    for (int i = 0; i < count; ++i) {
        const QString name = ini.value(kSection, kName + QString::number(i));
        const QString file = ini.value(kSection, kFile + QString::number(i));
        if (name.isEmpty() || file.isEmpty() || !isLayoutFileName(file)) {
            out.damaged = true;
            break;
        }
        out.layouts.push_back({name, file});
    }
    return out;
}

} // namespace

TLayoutManager::TLayoutManager(TDockArrangement &docking, const QString &programDir, const QString &appDir)
    : m_docking(docking), m_programDir(programDir), m_appDir(appDir)
{
}

QString TLayoutManager::listFilePath() const
{
    return m_programDir + QStringLiteral("ini/dockstruct.ini");
}
QString TLayoutManager::layoutFilePath(int index) const
{
    return m_programDir + QStringLiteral("ini/") + FileName(index);
}
QString TLayoutManager::noLayoutFilePath() const
{
    return m_programDir + QStringLiteral("ini/1.docking");
}
QString TLayoutManager::defaultDocksPath() const
{
    return m_appDir + QStringLiteral("ini/default.docking");
}

QString TLayoutManager::lockFilePath() const
{
    return m_programDir + QStringLiteral("ini/dockstruct.lock");
}

void TLayoutManager::LoadLayouts(bool apply)
{
    m_layouts.clear();
    m_removedFiles.clear();
    const TIniFile ini = TIniFile::load(listFilePath());
    const ListEntries list = readList(ini);
    for (const auto &[name, file] : list.layouts)
        m_layouts.push_back({name, file});

    if (apply) {
        // The program goes on with the layouts read so far; after a damaged list no layout is
        // current, so that none is saved over with an arrangement that was never its own.
        m_fileCounter = Count();
        notifyListChanged();
        const int stored = ini.intValue(kSection, kCurrent, None);
        m_current = !list.damaged && isValid(stored) ? stored : None;
        m_currentLoaded = false;
        notifyCurrentChanged();
    }
    if (list.damaged)
        throw AppError(QStringLiteral("Configuration file is damaged"));

    try {
        if (isValid(m_current)) {
            m_docking.loadFromFile(layoutFilePath(m_current));
            m_currentLoaded = true;
        } else if (QFile::exists(noLayoutFilePath())) {
            m_docking.loadFromFile(noLayoutFilePath());
        }
    } catch (const AppError &) {
        // An arrangement that cannot be restored leaves the default one and no layout current; the
        // other layouts and the unreadable file itself stay as they were.
        if (isValid(m_current)) {
            m_current = None;
            notifyCurrentChanged();
        }
        if (QFile::exists(defaultDocksPath())) {
            try {
                LoadDefaultDocks();
            } catch (const AppError &) {
                // The error reported is the layout's; the panels keep their built-in places.
            }
        }
        throw;
    }
}

void TLayoutManager::SaveLayouts() const
{
    // Another program may have added layouts since this one read the list: they stay.
    ListLock lock(*this);
    TIniFile ini = TIniFile::load(listFilePath());
    QList<Layout> layouts = m_layouts;
    for (const auto &[name, file] : readList(ini).layouts) {
        const bool known = m_removedFiles.contains(file) ||
                           std::any_of(layouts.begin(), layouts.end(), [&](const Layout &l) { return l.file == file; });
        if (known)
            continue;
        QString unique = name;
        for (int n = 2; std::any_of(layouts.begin(), layouts.end(),
                                    [&](const Layout &l) { return l.name.compare(unique, Qt::CaseInsensitive) == 0; });
             ++n)
            unique = QStringLiteral("%1 (%2)").arg(name).arg(n);
        layouts.push_back({unique, file});
    }
    TIniFile::Entries entries;
    entries.push_back({kCount, QString::number(layouts.size())});
    for (int i = 0; i < layouts.size(); ++i) {
        entries.push_back({kName + QString::number(i), layouts.at(i).name});
        entries.push_back({kFile + QString::number(i), layouts.at(i).file});
    }
    entries.push_back({kCurrent, QString::number(isValid(m_current) ? m_current : None)});
    ini.setSection(kSection, entries);
    ini.save(listFilePath());
}

TLayoutManager::ListLock::ListLock(const TLayoutManager &manager) : m_lock(manager.lockFilePath())
{
    QDir().mkpath(QFileInfo(manager.lockFilePath()).absolutePath());
    // A lock left by a program that ended without removing it is taken over after a while.
    m_lock.setStaleLockTime(10000);
    if (!m_lock.tryLock(10000))
        throw AppError(QStringLiteral("The layout list is in use by another program (\"%1\").")
                           .arg(QDir::toNativeSeparators(manager.lockFilePath())));
}

QString TLayoutManager::nextFileName(const QStringList &listed)
{
    // Numbers continue from the count read at start; one used by a layout of this program or of
    // the list on disk (another program's) is skipped.
    for (;;) {
        const QString file = QString::number(++m_fileCounter) + QStringLiteral(".docking");
        bool used = listed.contains(file, Qt::CaseInsensitive);
        for (const Layout &l : m_layouts)
            used = used || l.file.compare(file, Qt::CaseInsensitive) == 0;
        if (!used)
            return file;
    }
}

int TLayoutManager::AddLayout(const QString &name)
{
    if (IndexOf(name) >= 0)
        throw AppError(alreadyExists(name));
    // Two programs adding layouts at once take different numbers: the number is taken and the list
    // written under the lock, after reading what the other may have added.
    ListLock lock(*this);
    QStringList listed;
    for (const auto &entry : readList(TIniFile::load(listFilePath())).layouts)
        listed << entry.second;
    const QString file = nextFileName(listed);
    m_docking.saveToFile(m_programDir + QStringLiteral("ini/") + file);
    m_layouts.push_back({name, file});
    m_current = Count() - 1;
    m_currentLoaded = true;
    lock.release();
    SaveLayouts();
    notifyListChanged();
    notifyCurrentChanged();
    return m_current;
}

void TLayoutManager::SaveLayout(int index)
{
    if (isValid(index))
        m_docking.saveToFile(layoutFilePath(index));
}

void TLayoutManager::SaveCurrent()
{
    // A layout whose arrangement was never loaded (its file failed) keeps its file.
    if (m_currentLoaded)
        SaveLayout(m_current);
}

void TLayoutManager::SetCurrent(int index, bool load)
{
    if (!isValid(index))
        index = None;
    if (index == m_current)
        return;
    m_current = index;
    // The workspace holds this layout's arrangement when it was just saved into it or loads now.
    m_currentLoaded = !load;
    // Observers follow the new current layout even when its file fails to load.
    struct Notify {
        TLayoutManager *m;
        ~Notify() { m->notifyCurrentChanged(); }
    } notify{this};
    if (load && isValid(index)) {
        m_docking.loadFromFile(layoutFilePath(index));
        m_currentLoaded = true;
    }
}

void TLayoutManager::DeleteLayout(int index)
{
    if (!isValid(index))
        return;
    SetCurrent(None);
    m_removedFiles << m_layouts.at(index).file;
    m_layouts.removeAt(index);
    notifyListChanged();
}

void TLayoutManager::RenameLayout(int index, const QString &name)
{
    if (!isValid(index) || name.isEmpty() || name == m_layouts.at(index).name)
        return;
    const int taken = IndexOf(name);
    if (taken >= 0 && taken != index) // a change of letter case only is a rename of its own
        throw AppError(alreadyExists(name));

    const QString currentName = index == m_current ? name : (isValid(m_current) ? Name(m_current) : QString());
    const Layout renamed{name, m_layouts.at(index).file};
    m_layouts.removeAt(index);
    m_layouts.push_back(renamed);
    m_current = currentName.isEmpty() ? None : IndexOf(currentName);
    notifyListChanged();
    notifyCurrentChanged();
}

void TLayoutManager::LoadDefaultDocks()
{
    m_docking.loadFromFile(defaultDocksPath());
}

QString TLayoutManager::CurrentName() const
{
    return isValid(m_current) ? Name(m_current) : QStringLiteral("<None>");
}

int TLayoutManager::IndexOf(const QString &name) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_layouts.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<QPair<QString, int>> TLayoutManager::Names() const
{
    QList<QPair<QString, int>> out;
    for (int i = 0; i < Count(); ++i)
        out.push_back({Name(i), i});
    return out;
}

void TLayoutManager::AddLink(TLayoutManagerLink *link)
{
    if (!m_links.contains(link))
        m_links << link;
}

void TLayoutManager::RemoveLink(TLayoutManagerLink *link)
{
    m_links.removeAll(link);
}

void TLayoutManager::notifyCurrentChanged()
{
    if (OnCurrentChanged)
        OnCurrentChanged();
    for (TLayoutManagerLink *link : QList(m_links))
        if (link->OnCurrentChanged)
            link->OnCurrentChanged();
}

void TLayoutManager::notifyListChanged()
{
    if (OnListChanged)
        OnListChanged();
    for (TLayoutManagerLink *link : QList(m_links))
        if (link->OnListChanged)
            link->OnListChanged();
}

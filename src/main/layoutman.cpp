#include "layoutman.h"

#include "core/errors.h"
#include "dockarrangement.h"
#include "inifile.h"

#include <QFile>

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

void TLayoutManager::LoadLayouts(bool apply)
{
    m_layouts.clear();
    const TIniFile ini = TIniFile::load(listFilePath());
    const int count = ini.intValue(kSection, kCount, 0);
    bool damaged = false;
    for (int i = 0; i < count; ++i) {
        const QString name = ini.value(kSection, kName + QString::number(i));
        const QString file = ini.value(kSection, kFile + QString::number(i));
        if (name.isEmpty() || file.isEmpty()) {
            damaged = true;
            break;
        }
        m_layouts.push_back({name, file});
    }

    if (apply) {
        // The program goes on with the layouts read so far, so the list and the current layout
        // are set up even when the file turned out damaged.
        m_fileCounter = Count();
        notifyListChanged();
        const int stored = ini.intValue(kSection, kCurrent, None);
        m_current = isValid(stored) ? stored : None;
        notifyCurrentChanged();
    }
    if (damaged)
        throw AppError(QStringLiteral("Configuration file is damaged"));

    if (isValid(m_current))
        m_docking.loadFromFile(layoutFilePath(m_current));
    else if (QFile::exists(noLayoutFilePath()))
        m_docking.loadFromFile(noLayoutFilePath());
}

void TLayoutManager::SaveLayouts() const
{
    TIniFile ini = TIniFile::load(listFilePath());
    TIniFile::Entries entries;
    entries.push_back({kCount, QString::number(Count())});
    for (int i = 0; i < Count(); ++i) {
        entries.push_back({kName + QString::number(i), m_layouts.at(i).name});
        entries.push_back({kFile + QString::number(i), m_layouts.at(i).file});
    }
    entries.push_back({kCurrent, QString::number(isValid(m_current) ? m_current : None)});
    ini.setSection(kSection, entries);
    ini.save(listFilePath());
}

QString TLayoutManager::nextFileName()
{
    // Numbers continue from the count read at start; one still used by a listed layout is skipped.
    for (;;) {
        const QString file = QString::number(++m_fileCounter) + QStringLiteral(".docking");
        bool used = false;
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
    const QString file = nextFileName();
    m_docking.saveToFile(m_programDir + QStringLiteral("ini/") + file);
    m_layouts.push_back({name, file});
    m_current = Count() - 1;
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
    SaveLayout(m_current);
}

void TLayoutManager::SetCurrent(int index, bool load)
{
    if (!isValid(index))
        index = None;
    if (index == m_current)
        return;
    m_current = index;
    // Observers follow the new current layout even when its file fails to load.
    struct Notify {
        TLayoutManager *m;
        ~Notify() { m->notifyCurrentChanged(); }
    } notify{this};
    if (load && isValid(index))
        m_docking.loadFromFile(layoutFilePath(index));
}

void TLayoutManager::DeleteLayout(int index)
{
    if (!isValid(index))
        return;
    SetCurrent(None);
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

#pragma once

#include <QList>
#include <QLockFile>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class TDockArrangement;

// An observer of the layout manager (the layouts page, for one).
class TLayoutManagerLink {
public:
    std::function<void()> OnCurrentChanged; // the current layout changed
    std::function<void()> OnListChanged;    // layouts were added, removed or renamed
};

// Named arrangements of the workspace ("layouts"). The list lives in "ini/dockstruct.ini" of the
// program's own folder; each layout's arrangement in a numbered ".docking" file beside it.
class TLayoutManager {
public:
    static constexpr int None = -2; // no layout is current (any negative index counts as none)

    // programDir: the folder of the running program (layout files); appDir: the application
    // folder ("ini/default.docking"). Both end with "/".
    TLayoutManager(TDockArrangement &docking, const QString &programDir, const QString &appDir);

    // Reads the layout list; with apply also makes the stored current layout current. Loads the
    // current layout's arrangement ("ini/1.docking" when none is current). Throws AppError on a
    // damaged list (the layouts read so far are kept) or an arrangement that cannot be loaded (the
    // workspace then shows "ini/default.docking" and no layout is current).
    void LoadLayouts(bool apply);
    // Rewrites the "Layouts" section of the list file. Layouts another program added to the file
    // since this one read it stay in it (under the lock file "ini/dockstruct.lock").
    void SaveLayouts() const;

    // A new layout holding the current arrangement; it becomes current. Returns its index.
    int AddLayout(const QString &name);
    // Writes the current arrangement into the layout's file.
    void SaveLayout(int index);
    // SaveLayout for the current layout, when the workspace holds its arrangement (loaded, added
    // or saved into it).
    void SaveCurrent();
    // Makes the layout current and loads its arrangement (none: nothing is loaded). Without load
    // the workspace keeps its arrangement (it has just been saved into that layout).
    void SetCurrent(int index, bool load = true);
    // Removes the layout from the list (no layout is current afterwards); its file stays.
    void DeleteLayout(int index);
    void RenameLayout(int index, const QString &name);
    // Loads "ini/default.docking" of the application folder; the current layout stays.
    void LoadDefaultDocks();

    int Current() const { return m_current; }
    QString CurrentName() const;
    int Count() const { return int(m_layouts.size()); }
    QString Name(int index) const { return m_layouts.at(index).name; }
    QString FileName(int index) const { return m_layouts.at(index).file; }
    // Index of the name compared without regard to case; -1 when absent.
    int IndexOf(const QString &name) const;
    // The names in list order, each with its index, for filling lists.
    QList<QPair<QString, int>> Names() const;

    QString listFilePath() const;
    QString layoutFilePath(int index) const;
    QString noLayoutFilePath() const;
    QString defaultDocksPath() const;
    QString lockFilePath() const;

    void AddLink(TLayoutManagerLink *link);
    void RemoveLink(TLayoutManagerLink *link);

    // The manager's own notifications (the main window's "Layout:" list).
    std::function<void()> OnCurrentChanged;
    std::function<void()> OnListChanged;

private:
    struct Layout {
        QString name;
        QString file;
    };

    // Holds the lock file while the list file is read and written.
    class ListLock {
    public:
        explicit ListLock(const TLayoutManager &manager);
        void release() { m_lock.unlock(); }

    private:
        QLockFile m_lock;
    };

    void notifyCurrentChanged();
    void notifyListChanged();
    QString nextFileName(const QStringList &listed);
    bool isValid(int index) const { return index >= 0 && index < m_layouts.size(); }

    TDockArrangement &m_docking;
    QString m_programDir;
    QString m_appDir;
    QList<Layout> m_layouts;
    int m_current = None;
    bool m_currentLoaded = false;
    QSet<QString> m_removedFiles; // layouts this program deleted, so a re-read list does not restore them
    int m_fileCounter = 0;
    QList<TLayoutManagerLink *> m_links;
};

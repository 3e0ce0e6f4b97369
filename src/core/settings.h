#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QSettings;

// A value of the settings store: its key path (backslash-separated, as the program names it) and
// the default a reader gets when the value is missing.
struct StringSetting {
    QString path;
    QString def;
};
struct IntSetting {
    QString path;
    int def = 0;
};
struct BoolSetting {
    QString path;
    bool def = false;
};
struct StringListSetting {
    QString path; // stored as path\Count and path\Item0, path\Item1, ...
};

// The per-user settings store: one INI file per user whose root stands for the key
// Software\Brindlemark2006. Key paths are written with backslashes ("FormState\State"); a leading
// backslash ("\logins\login0") means the same as none. Booleans are stored as the text True/False
// and read as TRUE/YES/Y or FALSE/NO/N in any case. Reading never writes.
//
// Objects are cheap: every Settings on the same file shares one in-memory copy, so a value written
// through one is seen at once through another.
class Settings {
public:
    Settings();
    ~Settings();
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    // The file behind the store. useFile() redirects every Settings created afterwards (tests);
    // an empty name returns to the user's own file in the per-user configuration folder.
    static void useFile(const QString &fileName);
    static QString fileName();

    QString readString(const QString &key, const QString &def) const;
    int readInteger(const QString &key, int def) const;
    bool readBool(const QString &key, bool def) const;
    QStringList readStrings(const QString &key, const QStringList &def = {}) const;
    bool contains(const QString &key) const;

    void writeString(const QString &key, const QString &value);
    void writeInteger(const QString &key, int value);
    void writeBool(const QString &key, bool value);
    void writeStrings(const QString &key, const QStringList &values);

    // Removes a value, or a sub-key with everything below it.
    void deleteKey(const QString &key);
    // Writes pending changes to the file (also done when the last Settings on the file goes).
    void sync();

    QString read(const StringSetting &s) const { return readString(s.path, s.def); }
    int read(const IntSetting &s) const { return readInteger(s.path, s.def); }
    bool read(const BoolSetting &s) const { return readBool(s.path, s.def); }
    QStringList read(const StringListSetting &s) const { return readStrings(s.path); }
    void write(const StringSetting &s, const QString &value) { writeString(s.path, value); }
    void write(const IntSetting &s, int value) { writeInteger(s.path, value); }
    void write(const BoolSetting &s, bool value) { writeBool(s.path, value); }
    void write(const StringListSetting &s, const QStringList &values) { writeStrings(s.path, values); }

    // "\logins\login0" -> "logins/login0": the store's own key form.
    static QString storeKey(const QString &path);
    // Reads a boolean text: true/false for the known words, nothing otherwise.
    static std::optional<bool> parseBool(const QString &text);

private:
    std::unique_ptr<QSettings> m_store;
};

// Every key of the store with its type and default.
namespace keys {

inline const StringSetting Path{QStringLiteral("Path"), {}};

namespace FormState {
inline const IntSetting State{QStringLiteral("FormState\\State"), 0}; // 0 maximised, 1 normal
inline const IntSetting Width{QStringLiteral("FormState\\Width"), 800};
inline const IntSetting Height{QStringLiteral("FormState\\Height"), 600};
inline const IntSetting Left{QStringLiteral("FormState\\Left"), 0};
inline const IntSetting Top{QStringLiteral("FormState\\Top"), 0};
inline const BoolSetting HideTask{QStringLiteral("FormState\\HideTask"), false};
} // namespace FormState

inline const IntSetting StyleManager{QStringLiteral("StyleManager"), 4};
inline const BoolSetting Skinned{QStringLiteral("Skinned"), true};
inline const IntSetting ClientSortField{QStringLiteral("ClientSortField"), 0};
inline const BoolSetting firstrun{QStringLiteral("firstrun"), false};
inline const IntSetting ProfileNum{QStringLiteral("ProfileNum"), 1};

namespace logins {
constexpr int rememberedCount = 5;
// \logins\login0 (most recent) ... \logins\login4
inline StringSetting login(int i)
{
    return {QStringLiteral("\\logins\\login") + QString::number(i), {}};
}
inline const BoolSetting local{QStringLiteral("\\logins\\local"), true};
inline const BoolSetting remote{QStringLiteral("\\logins\\remote"), false};
inline const IntSetting role{QStringLiteral("\\logins\\role"), 0}; // -1: a typed role
} // namespace logins

// Sections of the two windows' form storage.
inline const QString LoginForm = QStringLiteral("Login");
inline const QString PositionalData = QStringLiteral("PositionalData");

namespace Docket {
// Invoice title table, rows 1 to 15; both columns default to the row number.
inline StringSetting Titles(int n)
{
    return {QStringLiteral("Docket\\Titles\\") + QString::number(n), QString::number(n)};
}
inline StringSetting Values(int n)
{
    return {QStringLiteral("Docket\\Values\\") + QString::number(n), QString::number(n)};
}
inline const BoolSetting UseLetterHead{QStringLiteral("Docket\\UseLetterHead"), true};
} // namespace Docket

// The quick timer's moments (ISO date-time with milliseconds; empty: not set), written as they
// change so that a running or paused timer survives a crash and is restored at start-up.
namespace QuickTimer {
inline const StringSetting Start{QStringLiteral("QuickTimer\\Start"), {}};
inline const StringSetting Pause{QStringLiteral("QuickTimer\\Pause"), {}};
} // namespace QuickTimer

namespace DayPlanner {
inline const IntSetting Orientation{QStringLiteral("DayPlanner\\Orientation"), 0};
inline const IntSetting Unit{QStringLiteral("DayPlanner\\Unit"), 4};
inline const BoolSetting HourFormat{QStringLiteral("DayPlanner\\HourFormat"), true};
inline const BoolSetting EditDirect{QStringLiteral("DayPlanner\\EditDirect"), false};
inline const BoolSetting Scale{QStringLiteral("DayPlanner\\Scale"), false};
inline const IntSetting StartDisplay{QStringLiteral("DayPlanner\\StartDisplay"), 1};
inline const IntSetting EndDisplay{QStringLiteral("DayPlanner\\EndDisplay"), 47};
inline const StringListSetting CheckedItems{QStringLiteral("DayPlanner\\CheckedItems")};
inline const QString List = QStringLiteral("DayPlanner\\List"); // sub-key deleted and rewritten whole
inline const IntSetting GridCount{QStringLiteral("DayPlanner\\List\\GridCount"), 0};
inline BoolSetting ListItem(int i)
{
    return {QStringLiteral("DayPlanner\\List\\") + QString::number(i), true};
}
// The resource id of each line of CheckedItems, so that the check marks follow the resources.
inline const StringListSetting CheckedIds{QStringLiteral("DayPlanner\\CheckedIds")};
// The reminders already shown (each is shown once, also across restarts).
inline const StringListSetting Reminders{QStringLiteral("DayPlanner\\Reminders")};
} // namespace DayPlanner

} // namespace keys

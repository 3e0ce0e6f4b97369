/*
 * Keeps settings in an INI file through QSettings: the per-user file, or the file named by
 * useFile(). Every method converts the key path with storeKey() before touching the store. Values
 * are kept as text: integers as digits, booleans as True/False, and string lists as a Count key
 * plus numbered Item keys. Readers return the caller's default when a key is missing or its text
 * does not parse.
 */
#include "settings.h"

#include <QSettings>

namespace {

QString &redirectedFile()
{
    // Empty means the per-user file. It is read only when a Settings is constructed, so useFile()
    // affects objects created later.
    static QString file;
    return file;
}

QString keyOf(const QString &key, const char *suffix)
{
    // ("DayPlanner\\CheckedItems", "Count") gives "DayPlanner/CheckedItems/Count".
    return Settings::storeKey(key) + QLatin1Char('/') + QLatin1String(suffix);
}

} // namespace

Settings::Settings()
{
    if (redirectedFile().isEmpty())
        // Organisation only: the user's Brindlemark2006.ini in the per-user configuration folder.
        m_store =
            std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brindlemark2006"));
    else
        m_store = std::make_unique<QSettings>(redirectedFile(), QSettings::IniFormat);
}

Settings::~Settings() = default;

void Settings::useFile(const QString &fileName)
{
    redirectedFile() = fileName;
}

QString Settings::fileName()
{
    // A temporary Settings, so the name follows the current redirection.
    return Settings().m_store->fileName();
}

QString Settings::storeKey(const QString &path)
{
    QString key = path;
    // "\a\b\" and "/a/b/" both become "a/b"; repeated leading or trailing separators are all
    // removed.
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (key.startsWith(QLatin1Char('/')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('/')))
        key.chop(1);
    return key;
}

std::optional<bool> Settings::parseBool(const QString &text)
{
    // " yes " reads as true; "1" or "on" gives no value.
    const QString word = text.trimmed().toUpper();
    if (word == u"TRUE" || word == u"YES" || word == u"Y")
        return true;
    if (word == u"FALSE" || word == u"NO" || word == u"N")
        return false;
    return std::nullopt;
}

QString Settings::readString(const QString &key, const QString &def) const
{
    const QVariant v = m_store->value(storeKey(key));
    return v.isValid() ? v.toString() : def;
}

int Settings::readInteger(const QString &key, int def) const
{
    const QVariant v = m_store->value(storeKey(key));
    if (!v.isValid())
        return def;
    bool ok = false;
    // " 42 " reads as 42; "4.5" or "abc" gives the default.
    const int value = v.toString().trimmed().toInt(&ok);
    return ok ? value : def;
}

bool Settings::readBool(const QString &key, bool def) const
{
    const QVariant v = m_store->value(storeKey(key));
    if (!v.isValid())
        return def;
    return parseBool(v.toString()).value_or(def);
}

QStringList Settings::readStrings(const QString &key, const QStringList &def) const
{
    const QVariant count = m_store->value(keyOf(key, "Count"));
    if (!count.isValid())
        return def;
    // A Count that is not a number gives 0 and an empty list, not the default. A missing item
    // reads as an empty string.
    const int n = count.toString().trimmed().toInt();
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << m_store->value(keyOf(key, "Item") + QString::number(i)).toString();
    return out;
}

bool Settings::contains(const QString &key) const
{
    return m_store->contains(storeKey(key));
}

void Settings::writeString(const QString &key, const QString &value)
{
    m_store->setValue(storeKey(key), value);
}

void Settings::writeInteger(const QString &key, int value)
{
    m_store->setValue(storeKey(key), QString::number(value));
}

void Settings::writeBool(const QString &key, bool value)
{
    m_store->setValue(storeKey(key), value ? QStringLiteral("True") : QStringLiteral("False"));
}

void Settings::writeStrings(const QString &key, const QStringList &values)
{
    // The old items go first, so a shorter list leaves no stale entries behind.
    deleteKey(key);
    // The count is written even for an empty list, so reading back gives an empty list rather than
    // the default.
    m_store->setValue(keyOf(key, "Count"), QString::number(values.size()));
    for (int i = 0; i < values.size(); ++i)
        m_store->setValue(keyOf(key, "Item") + QString::number(i), values[i]);
}

void Settings::deleteKey(const QString &key)
{
    m_store->remove(storeKey(key));
}

void Settings::sync()
{
    m_store->sync();
}

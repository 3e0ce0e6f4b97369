/*
 * Reads an INI file into ordered sections, answers lookups, and writes it back whole. load fills
 * sections through find and append, which keep m_index, the case-folded name to position map, in
 * step with m_sections. Every lookup and setter goes through find. append must only be called for
 * a name that find did not return.
 */
#include "inifile.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TIniFile TIniFile::load(const QString &path, Missing missing)
{
    TIniFile ini;
    QFile file(path);
    // Only Missing::Empty skips a missing file. With Refused, open fails and the error is thrown.
    if (missing == Missing::Empty && !file.exists())
        return ini;
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));

    Section *current = nullptr;
    const QString text = QString::fromUtf8(file.readAll());
    // Splitting on '\n' leaves a '\r' on CRLF lines. trimmed() removes it, so both line endings
    // read the same.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        // "[ Main ]" gives the section "Main". A header seen twice continues the first section
        // with that name instead of starting a second one.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = ini.find(name);
            if (!current)
                current = ini.append(name);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line with no '=' or with nothing before it, and any key line before the first header,
        // is dropped.
        if (eq <= 0 || !current)
            continue;
        // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c". Repeated keys
        // are all kept, and lookups return the first.
        current->entries.push_back({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return ini;
}

void TIniFile::save(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a throw
    // before commit leaves the old file intact.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    QByteArray out;
    bool first = true;
    for (const Section &s : m_sections) {
        // A blank line separates sections; none comes before the first or after the last.
        if (!first)
            out += '\n';
        first = false;
        out += '[' + s.name.toUtf8() + "]\n";
        for (const auto &[key, value] : s.entries)
            out += key.toUtf8() + '=' + value.toUtf8() + '\n';
    }
    file.write(out);
    if (!file.commit())
        throw AppError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

const TIniFile::Section *TIniFile::find(const QString &section) const
{
    // By index, not by walking the sections: files with many sections are read in linear time.
    const auto it = m_index.constFind(section.toCaseFolded());
    return it == m_index.cend() ? nullptr : &m_sections.at(*it);
}

TIniFile::Section *TIniFile::append(const QString &section)
{
    // The index records the position before the push, which then becomes the new section's
    // position. A name already present would have its index entry overwritten.
    m_index.insert(section.toCaseFolded(), m_sections.size());
    m_sections.push_back({section, {}});
    return &m_sections.last();
}

TIniFile::Section *TIniFile::find(const QString &section)
{
    // Reuses the const lookup; the object itself is non-const here, so the cast is sound.
    return const_cast<Section *>(std::as_const(*this).find(section));
}

bool TIniFile::hasSection(const QString &section) const
{
    return find(section) != nullptr;
}

bool TIniFile::hasKey(const QString &section, const QString &key) const
{
    if (const Section *s = find(section))
        for (const auto &entry : s->entries)
            if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString TIniFile::value(const QString &section, const QString &key, const QString &def) const
{
    if (const Section *s = find(section))
        for (const auto &entry : s->entries)
            if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
                return entry.second;
    return def;
}

int TIniFile::intValue(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    // A missing key gives an empty string, toInt fails, and def is returned; so does a value like
    // "12x".
    const int v = value(section, key).toInt(&ok);
    return ok ? v : def;
}

void TIniFile::setSection(const QString &section, const Entries &entries)
{
    Section *s = find(section);
    if (!s)
        s = append(section);
    // Replaces all keys of the section; keys not in entries are gone.
    s->entries = entries;
}

void TIniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *s = find(section);
    if (!s)
        s = append(section);
    // The first case-insensitive match is updated and keeps the key's spelling as stored; a new
    // key is appended at the end.
    for (auto &entry : s->entries)
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    s->entries.push_back({key, value});
}

TIniFile::Entries TIniFile::section(const QString &section) const
{
    const Section *s = find(section);
    return s ? s->entries : Entries{};
}

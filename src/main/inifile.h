#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// A small INI file kept in memory in file order: sections of "key=value" lines. Section and key
// names compare without regard to case, as Windows INI readers do; values are kept as written
// (surrounding blanks trimmed). Lines that are neither a section header nor a key are dropped.
// Written back as UTF-8 with sections and keys in the order they are held.
class TIniFile {
public:
    using Entries = QList<QPair<QString, QString>>;

    // What reading a file that does not exist gives.
    enum class Missing { Empty, Refused };

    // Reads the file; a missing file gives an empty INI unless refused. Throws AppError when the file
    // cannot be read (or is missing and refused).
    static TIniFile load(const QString &path, Missing missing = Missing::Empty);
    // Writes the whole file, creating its folder if needed. Throws AppError on failure.
    void save(const QString &path) const;

    bool hasSection(const QString &section) const;
    // The value, or def when the section or key is missing.
    QString value(const QString &section, const QString &key, const QString &def = QString()) const;
    bool hasKey(const QString &section, const QString &key) const;
    int intValue(const QString &section, const QString &key, int def) const;

    // Replaces a section with the given keys in that order (appended when new).
    void setSection(const QString &section, const Entries &entries);
    void setValue(const QString &section, const QString &key, const QString &value);
    Entries section(const QString &section) const;

private:
    struct Section {
        QString name;
        Entries entries;
    };
    const Section *find(const QString &section) const;
    Section *find(const QString &section);
    Section *append(const QString &section);

    QList<Section> m_sections;
    QHash<QString, qsizetype> m_index; // case-folded name -> position in m_sections
};

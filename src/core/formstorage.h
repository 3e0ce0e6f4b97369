#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

// Keeps a few properties of a window's controls in the settings store under one section
// ("Login", "PositionalData"): restored each time the window is shown, before the window's own
// show handler runs, and saved each time it is hidden, and when it goes without having been saved.
//
// Make it a member of the window (not a child), so it is destroyed while the controls still exist,
// and call watch(window) once: it then follows the window's show and hide events.
class FormStorage : public QObject {
    Q_OBJECT
public:
    explicit FormStorage(const QString &section);
    ~FormStorage() override;

    // Keeps object's property under section\valueName. Strings, integers and booleans are stored;
    // the value the property has when added is the default for a fresh user.
    void add(QObject *object, const char *property, const QString &valueName);
    void watch(QObject *window);

    void restore();
    void save();
    // Saves when restored and not saved since. A window whose stored properties are members of
    // its own calls this in its destructor: they are gone by the time this object is destroyed.
    void saveIfUnsaved();

    QString section() const { return m_section; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QObject> object;
        QByteArray property;
        QString valueName;
        QVariant def;
    };
    QString key(const Entry &e) const;

    QString m_section;
    QList<Entry> m_entries;
    QPointer<QObject> m_window;
    bool m_unsaved = false;
};

/*
 * Keeps a window's chosen control properties in the settings store. add records each property
 * together with its current value, which serves as both the default and the stored type. restore
 * reads each key with that default and sets the property, then marks the storage unsaved; save
 * writes the current values back and clears the mark. The event filter ties restore to
 * program-made show events and save to hide events, and the destructor saves anything restored but
 * not saved since.
 */
#include "formstorage.h"

#include "settings.h"

#include <QEvent>
#include <QVariant>

FormStorage::FormStorage(const QString &section) : m_section(section) {}

FormStorage::~FormStorage()
{
    saveIfUnsaved();
}

void FormStorage::saveIfUnsaved()
{
    if (m_unsaved)
        save();
}

void FormStorage::add(QObject *object, const char *property, const QString &valueName)
{
    // The value read now fixes both the fresh-user default and whether restore and save treat the
    // entry as a boolean, an integer or a string.
    m_entries.push_back({object, property, valueName, object->property(property)});
}

void FormStorage::watch(QObject *window)
{
    m_window = window;
    window->installEventFilter(this);
}

QString FormStorage::key(const Entry &e) const
{
    // For example, section "Login" and valueName "User" give the key "Login\User".
    return m_section + QLatin1Char('\\') + e.valueName;
}

void FormStorage::restore()
{
    Settings settings;
    for (const Entry &e : std::as_const(m_entries)) {
        // The QPointer becomes null once the control is destroyed, so entries for controls that
        // are gone are skipped.
        if (!e.object)
            continue;
        QVariant value;
        switch (e.def.typeId()) {
        case QMetaType::Bool:
            value = settings.readBool(key(e), e.def.toBool());
            break;
        case QMetaType::Int:
        // An unsigned property is read and written through int.
        case QMetaType::UInt:
            value = settings.readInteger(key(e), e.def.toInt());
            break;
        // Every other type, a double for example, goes through its string form.
        default:
            value = settings.readString(key(e), e.def.toString());
            break;
        }
        e.object->setProperty(e.property.constData(), value);
    }
    // Marks the values as restored, so the destructor saves them if no hide event comes first.
    m_unsaved = true;
}

void FormStorage::save()
{
    Settings settings;
    for (const Entry &e : std::as_const(m_entries)) {
        if (!e.object)
            continue;
        const QVariant value = e.object->property(e.property.constData());
        switch (e.def.typeId()) {
        case QMetaType::Bool:
            settings.writeBool(key(e), value.toBool());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
            settings.writeInteger(key(e), value.toInt());
            break;
        default:
            settings.writeString(key(e), value.toString());
            break;
        }
    }
    m_unsaved = false;
}

bool FormStorage::eventFilter(QObject *watched, QEvent *event)
{
    // Spontaneous show and hide events come from minimising and restoring, not from the program.
    if (watched == m_window && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            restore();
        else if (event->type() == QEvent::Hide)
            save();
    }
    // The event is always passed on; the filter never consumes it.
    return QObject::eventFilter(watched, event);
}

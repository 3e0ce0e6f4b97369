#pragma once

#include <QDateTime>
#include <QFont>
#include <QString>
#include <QVariant>
#include <QtGlobal>

// Shapes of an item's box, as stored.
enum class TPlannerShape { Rectangle = 0, Rounded = 1, Hexagon = 2, Tool = 3, Skin = 4 };

// When a reminder fires, as stored.
enum class TAlarmPosition { BeforeStart = 0, AfterEnd = 1, Both = 2 };

// One appointment as the planner's views hold it. An appointment that recurs is shown as one
// item per occurrence: each carries the occurrence's own times and remembers where the series
// starts, so that moving or deleting one occurrence can be written back to the series.
struct TPlannerItem {
    // Colours are stored as 0x00BBGGRR values (or system-colour codes, see plannercolor.h).
    static constexpr qint32 DefaultColor = 0xFFFFFF;         // white
    static constexpr qint32 DefaultTrackColor = 0xFF0000;    // blue
    static constexpr qint32 DefaultSelectedColor = 0xE0FFFF; // light yellow
    static constexpr qint32 DefaultSelectedFontColor = 0x000000;

    QString key; // the stored row's key; empty until the item is stored
    QDateTime start;
    QDateTime end;
    QVariant resource; // resource id of the item's owner (null: none)
    QString caption;   // subject
    QString notes;
    QString recurrency; // rule text; empty for a single appointment

    // Only for an occurrence of a recurring appointment: the start this occurrence was generated
    // with, and the series' own stored start and end.
    QDateTime occurrence;
    QDateTime seriesStart;
    QDateTime seriesEnd;

    int shape = int(TPlannerShape::Rectangle);
    qint32 color = DefaultColor;
    qint32 trackColor = DefaultTrackColor;
    qint32 selectedColor = DefaultSelectedColor;
    qint32 selectedFontColor = DefaultSelectedFontColor;

    bool alarmEnabled = false;
    int alarmPosition = int(TAlarmPosition::BeforeStart);
    double alarmTimeBefore = 0; // fraction of a day
    double alarmTimeAfter = 0;  // fraction of a day
    QString alarmMessage;

    // Held by the item only; never stored.
    QString alarmAddress;
    bool flashing = false;
    QString url;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    int imageIndex = -1;

    bool isRecurring() const { return !recurrency.isEmpty() && occurrence.isValid(); }
    // Identifies the item within a view: the key, and the occurrence for a recurring one.
    QString id() const;
    // What the series' stored start and end become when this occurrence is stored with its
    // current times: shifted by as much as the occurrence moved, lasting as long as it does.
    QDateTime storedStart() const;
    QDateTime storedEnd() const;

    // A new key in the registry's braced form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
    static QString newKey();
};

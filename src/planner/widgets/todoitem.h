#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVariant>

// One task of a to-do list as the list holds it: read from a row of its dataset, written back
// to it column by column.
struct TTodoItem {
    QString key; // a GUID in braced text form
    QString subject;
    QString notes;
    bool finished = false;
    int completion = 0; // percent, 0 to 100
    QDateTime creationDate;
    QDateTime dueDate;
    QDateTime completionDate;
    int priority = 0; // 0 lowest .. 4 highest
    QVariant resource;

    bool operator==(const TTodoItem &other) const = default;
};

// How the list shows and stores an item's properties.
namespace todoformat {

// "M/d/yyyy"; an empty date is "None".
QString dateText(const QDateTime &date);
// "Lowest", "Low", "Normal", "High", "Highest"; out of range: the nearest.
QString priorityText(int priority);
// Stored as the letter T or F; read as finished when the text begins with T, t, Y or y.
bool finishedFromText(const QString &text);
QString finishedToText(bool finished);
// The percentage bar's colour: it changes at 70 and at 90 percent.
QColor completionColor(int percent);

} // namespace todoformat

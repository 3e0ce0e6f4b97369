/*
 * Converts the stored 32-bit colour codes of appointments to QColor and back. A code whose high
 * byte is a system flag is resolved through a fixed table to a role of the current application
 * palette. Any other code is read as red, green and blue bytes, with red lowest. namedColors
 * builds the list of colour names once from the plain colours and the same table. nameOf and
 * swatch serve colour pickers: nameOf looks a code up in that list, and swatch draws a code's
 * colour.
 */
#include "plannercolor.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace plannercolor {

namespace {

// Either flag in the high byte marks a system colour when reading. systemColor only ever writes
// the 0xFF000000 form.
constexpr quint32 systemFlag = 0xFF000000u;
constexpr quint32 oldSystemFlag = 0x80000000u;

// One row of the system-colour table: a display name and the palette group and role whose colour
// is shown for it.
struct SystemEntry {
    const char *name;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The desktop scheme's colours by their index, with the palette colour that stands for each here.
const SystemEntry systemEntries[] = {
    {"Scroll bar", QPalette::Active, QPalette::Button},
    {"Desktop", QPalette::Active, QPalette::Dark},
    {"Active caption", QPalette::Active, QPalette::Highlight},
    {"Inactive caption", QPalette::Inactive, QPalette::Mid},
    {"Menu background", QPalette::Active, QPalette::Window},
    {"Window background", QPalette::Active, QPalette::Base},
    {"Window frame", QPalette::Active, QPalette::Shadow},
    {"Menu text", QPalette::Active, QPalette::WindowText},
    {"Window text", QPalette::Active, QPalette::Text},
    {"Active caption text", QPalette::Active, QPalette::HighlightedText},
    {"Active border", QPalette::Active, QPalette::Window},
    {"Inactive border", QPalette::Inactive, QPalette::Window},
    {"Application workspace", QPalette::Active, QPalette::Dark},
    {"Selection background", QPalette::Active, QPalette::Highlight},
    {"Selection text", QPalette::Active, QPalette::HighlightedText},
    {"Button face", QPalette::Active, QPalette::Button},
    {"Button shadow", QPalette::Active, QPalette::Dark},
    {"Gray text", QPalette::Disabled, QPalette::Text},
    {"Button text", QPalette::Active, QPalette::ButtonText},
    {"Inactive caption text", QPalette::Inactive, QPalette::Text},
    {"Button highlight", QPalette::Active, QPalette::Light},
    {"3D dark shadow", QPalette::Active, QPalette::Shadow},
    {"3D light", QPalette::Active, QPalette::Midlight},
    {"Info text", QPalette::Active, QPalette::ToolTipText},
    {"Info background", QPalette::Active, QPalette::ToolTipBase},
};
// The number of rows in the table (25). Valid system indexes therefore run from 0 to 24.
constexpr int systemCount = int(sizeof(systemEntries) / sizeof(systemEntries[0]));

} // namespace

bool isSystemColor(qint32 code)
{
    // Only the high byte is checked. For example, 0xFF00000F gives 0xFF000000 and is a system
    // colour. A plain 0x00BBGGRR code has a high byte of 0 and is not one.
    const quint32 flag = quint32(code) & 0xFF000000u;
    return flag == systemFlag || flag == oldSystemFlag;
}

qint32 systemColor(int index)
{
    // The index is not range-checked here. toColor reads back only the low byte and falls back to
    // white for indexes beyond the table.
    return qint32(systemFlag | quint32(index));
}

QColor toColor(qint32 code)
{
    if (isSystemColor(code)) {
        // Only the low byte selects the row. For example, 0x80000005 gives index 5, "Window
        // background", which is read as the active Base colour.
        const int index = int(quint32(code) & 0xFFu);
        if (index >= systemCount)
            return QColor(Qt::white);
        const SystemEntry &e = systemEntries[index];
        // The palette is read on every call, so a system colour follows palette changes without
        // being stored again.
        return QGuiApplication::palette().color(e.group, e.role);
    }
    const quint32 v = quint32(code);
    // Red is the lowest byte. For example, 0x0000FF gives pure red, and 0xFF0000 gives pure blue.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 fromColor(const QColor &color)
{
    // Converts HSV, CMYK and other specs to RGB first, so the channel getters return meaningful
    // values.
    const QColor c = color.toRgb();
    // The high byte is always 0, so a code made here is never taken for a system colour.
    return qint32(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

const QList<Named> &namedColors()
{
    // The static local is built on first use only. Later calls return the same list.
    static const QList<Named> list = [] {
        QList<Named> l{
            {QStringLiteral("Black"), 0x000000},       {QStringLiteral("Maroon"), 0x000080},
            {QStringLiteral("Green"), 0x008000},       {QStringLiteral("Olive green"), 0x008080},
            {QStringLiteral("Navy blue"), 0x800000},   {QStringLiteral("Purple"), 0x800080},
            {QStringLiteral("Teal"), 0x808000},        {QStringLiteral("Gray"), 0x808080},
            {QStringLiteral("Silver"), 0xC0C0C0},      {QStringLiteral("Red"), 0x0000FF},
            {QStringLiteral("Lime"), 0x00FF00},        {QStringLiteral("Yellow"), 0x00FFFF},
            {QStringLiteral("Blue"), 0xFF0000},        {QStringLiteral("Fuchsia"), 0xFF00FF},
            {QStringLiteral("Aqua"), 0xFFFF00},        {QStringLiteral("White"), 0xFFFFFF},
            {QStringLiteral("Money green"), 0xC0DCC0}, {QStringLiteral("Sky blue"), 0xF0CAA6},
            {QStringLiteral("Cream"), 0xF0FBFF},       {QStringLiteral("Medium gray"), 0xA4A0A0},
        };
        // The system colours follow the 20 plain ones, with codes 0xFF000000 plus their table
        // index.
        for (int i = 0; i < systemCount; ++i)
            l.append({QString::fromLatin1(systemEntries[i].name), systemColor(i)});
        return l;
    }();
    return list;
}

QString nameOf(qint32 code)
{
    // Linear search in which the first match wins. A code stored with the 0x80000000 flag finds no
    // name, because the list holds only the 0xFF000000 forms.
    for (const Named &n : namedColors())
        if (n.code == code)
            return n.name;
    return {};
}

QIcon swatch(qint32 code, const QSize &size)
{
    QPixmap pm(size);
    pm.fill(toColor(code));
    QPainter p(&pm);
    p.setPen(Qt::darkGray);
    // The frame is drawn at width-1 and height-1 so that its right and bottom edges fall inside
    // the pixmap.
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return QIcon(pm);
}

} // namespace plannercolor

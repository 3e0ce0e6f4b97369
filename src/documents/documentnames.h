#pragma once

#include <QString>

namespace documentnames {

constexpr int fileNameChars = 30;
constexpr int descriptionChars = 50;

// The name a dropped file is stored under: its own name when it has at most 30 characters,
// otherwise its first characters followed by its extension, 30 in all.
QString storedFileName(const QString &fileName);
// The description offered for a dropped file: its name, cut to 50 characters.
QString storedDescription(const QString &fileName);
// A stored name made safe to create in a folder: its last part after any '/' or '\', without
// control characters; "document" when nothing usable is left ("", ".", "..").
QString plainFileName(const QString &storedName);
// Whether opening the file through the desktop's handler may run it: programs, scripts,
// launchers and installers, by name or by content.
bool mayRunWhenOpened(const QString &path);

} // namespace documentnames

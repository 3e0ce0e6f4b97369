#pragma once

#include <QString>

// The application folder, with a trailing "/": the `Path` setting when it is set, else the folder of
// the running program. Report templates, the role list, skins, help and the getting-started text
// live below it.
QString GetAppPath();

// A file below the application folder. Relative names may be written the Windows way
// ("ini\role.ini"); they are joined with "/".
QString appFile(const QString &relative);

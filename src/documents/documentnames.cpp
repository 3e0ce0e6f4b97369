/*
 * Works out the names under which dropped files are stored and restored, and whether opening a
 * file could run it. storedFileName and storedDescription cut names to fixed lengths through
 * leftChars. plainFileName reduces a stored name to one usable file name. mayRunWhenOpened checks
 * the extension list, then the MIME type and its parents, then a leading "#!".
 */
#include "documentnames.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

namespace documentnames {

namespace {

// The first n characters, never splitting a character outside the basic plane.
QString leftChars(const QString &text, int n)
{
    if (n <= 0)
        return {};
    QString cut = text.left(n);
    // With n = 30 and a surrogate pair at positions 30–31, the cut ends on the high half; dropping
    // it leaves 29 characters.
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

} // namespace

QString storedFileName(const QString &fileName)
{
    if (fileName.size() <= fileNameChars)
        return fileName;
    const QString suffix = QFileInfo(fileName).suffix();
    // The count includes the dot: "pdf" gives 4.
    const int extension = suffix.isEmpty() ? 0 : int(suffix.size()) + 1;
    // When the dot and suffix alone fill 30 characters, the name is simply cut.
    if (extension >= fileNameChars)
        return leftChars(fileName, fileNameChars);
    // A 40-character "….pdf" keeps its first 26 characters plus ".pdf", 30 in all, or 29 if a
    // surrogate pair was split.
    return leftChars(fileName, fileNameChars - extension) + fileName.right(extension);
}

QString storedDescription(const QString &fileName)
{
    return leftChars(fileName, descriptionChars);
}

QString plainFileName(const QString &storedName)
{
    QString name = storedName;
    // Backslashes count as separators too, so only the text after the last separator of either
    // kind remains.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    QString plain;
    for (const QChar c : std::as_const(name)) {
        // Drops control characters below 0x20 and DEL; everything else is kept.
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            plain += c;
    }
    // A name of only spaces is also replaced.
    if (plain.trimmed().isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        return QStringLiteral("document");
    return plain;
}

bool mayRunWhenOpened(const QString &path)
{
    static const QSet<QString> extensions{
        "exe", "com", "bat", "cmd", "scr",  "pif",     "vbs",      "vbe", "js",  "jse", "wsf", "wsh", "msi",
        "ps1", "lnk", "jar", "sh",  "bash", "csh",     "ksh",      "zsh", "py",  "pl",  "rb",  "php", "tcl",
        "run", "bin", "hta", "cpl", "reg",  "desktop", "appimage", "elf", "out", "so",  "msp", "apk",
    };
    // The suffix is lowercased, so "EXE" matches.
    if (extensions.contains(QFileInfo(path).suffix().toLower()))
        return true;
    static const char *const runnable[] = {
        "application/x-executable",
        "application/x-sharedlib",
        "application/x-pie-executable",
        "application/x-ms-dos-executable",
        "application/x-msdownload",
        "application/vnd.microsoft.portable-executable",
        "application/x-msi",
        "application/x-ms-shortcut",
        "application/x-shellscript",
        "application/x-desktop",
        "application/x-perl",
        "text/x-python",
        "text/x-python3",
        "application/x-ruby",
        "application/javascript",
        "text/javascript",
        "application/x-java-archive",
        "text/x-msdos-batch",
        "application/x-php",
        "text/x-tcl",
        "application/vnd.appimage",
        "application/x-executable-script",
    };
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    for (const char *name : runnable) {
        // inherits also matches types derived from a listed one.
        if (type.inherits(QLatin1String(name)))
            return true;
    }
    // A script the handler may hand to its interpreter, whatever its name.
    QFile file(path);
    // Only the first two bytes are read; a file that cannot be opened counts as not runnable here.
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

} // namespace documentnames

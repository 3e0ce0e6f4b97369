#pragma once

#include <QColor>
#include <QMap>
#include <QObject>
#include <QPalette>
#include <QString>

class QWidget;

// A skin: the program's colours. Stored as a ".skn" file, an INI file with the sections [Skin]
// (Name, Description), [Palette] (one "#rrggbb" per palette role: Window, WindowText, Base, ...)
// and [Workspace] (Background of the docking site; BarTop, BarBottom, BarBorder, BarText of the
// tool bars). Missing colours are derived from the others.
class TSkin {
public:
    static TSkin builtInDefault();
    // Throws AppError when the file cannot be read or holds no colours.
    static TSkin fromFile(const QString &path);
    void save(const QString &path) const;

    QString name() const { return m_name; }
    QPalette palette() const;
    QColor background() const { return m_background; }
    // Rules for the main window's bars.
    QString barStyleSheet() const;
    // The docking site's backdrop.
    QString siteStyleSheet() const;

    bool operator==(const TSkin &other) const;

private:
    void deriveMissing();

    QString m_name;
    QString m_description;
    QMap<QPalette::ColorRole, QColor> m_colors;
    QColor m_background;
    QColor m_barTop;
    QColor m_barBottom;
    QColor m_barBorder;
    QColor m_barText;
};

// Skins the whole program: the active skin's palette for every window and its bar and site rules
// for the main window, or, switched off, the look the program had before skinning. Controls whose
// "tag" property is 99 always keep the unskinned look.
class TSkinEngine : public QObject {
    Q_OBJECT
public:
    static constexpr int UnskinnedTag = 99;

    explicit TSkinEngine(QObject *parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool on);
    // Makes the file the skin (applied at once while skinning is on). Throws AppError.
    void loadSkinFile(const QString &path);
    // Makes the built-in default skin the skin.
    void useDefaultSkin();
    const TSkin &skin() const { return m_skin; }
    // The file the skin came from; empty for the built-in default.
    QString skinFile() const { return m_skinFile; }
    // Writes the skin in use to a file ("skin/current.skn" at shutdown).
    void saveSkinData(const QString &path) const { m_skin.save(path); }

    // The unskinned palette: the one the program had when the engine was made.
    QPalette unskinnedPalette() const { return m_unskinned; }
    // Tags the control 99: it keeps the unskinned look from now on.
    void keepUnskinned(QWidget *control);
    // Gives every control tagged 99 the unskinned look (and keeps it through later style changes).
    void keepTaggedUnskinned();

    // What the main window applies to its bars and its docking site (empty while switched off).
    QString barStyleSheet() const { return m_active ? m_skin.barStyleSheet() : QString(); }
    QString siteStyleSheet() const { return m_active ? m_skin.siteStyleSheet() : QString(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The look changed: skin switched on or off, or another skin while on.
    void changed();

private:
    void apply();

    TSkin m_skin;
    QString m_skinFile;
    bool m_active = false;
    QPalette m_unskinned;
};

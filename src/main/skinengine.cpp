/*
 * Holds a skin's colours, reads and writes them as INI sections, and turns them into a palette and
 * style sheet rules, while the engine applies one skin to the whole application. TSkin::fromFile
 * reads the file and requires Window and WindowText; deriveMissing then fills every other role and
 * workspace colour from those present. TSkinEngine keeps the current skin and a palette captured
 * at construction with every colour explicit. apply recolours the skin icons, sets either the
 * skin's palette or the captured one on the application, re-marks tagged controls and emits
 * changed. Tagged controls carry the engine's event filter, which restores their palette after
 * each style change.
 */
#include "skinengine.h"

#include "contrast.h"
#include "core/errors.h"
#include "inifile.h"
#include "skinicons.h"
#include "skinstyle.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>

namespace {

// Section names shared by fromFile and save, so a saved file reads back under the same headers.
const QString kSkin = QStringLiteral("Skin");
const QString kPalette = QStringLiteral("Palette");
const QString kWorkspace = QStringLiteral("Workspace");

// Pairs a palette role with its key in the [Palette] section.
struct RoleName {
    QPalette::ColorRole role;
    const char *name;
};

// Only roles listed here are read or written; their order is the order save writes the [Palette]
// entries.
constexpr RoleName kRoles[] = {
    {QPalette::Window, "Window"},
    {QPalette::WindowText, "WindowText"},
    {QPalette::Base, "Base"},
    {QPalette::AlternateBase, "AlternateBase"},
    {QPalette::Text, "Text"},
    {QPalette::Button, "Button"},
    {QPalette::ButtonText, "ButtonText"},
    {QPalette::BrightText, "BrightText"},
    {QPalette::Light, "Light"},
    {QPalette::Midlight, "Midlight"},
    {QPalette::Mid, "Mid"},
    {QPalette::Dark, "Dark"},
    {QPalette::Shadow, "Shadow"},
    {QPalette::Highlight, "Highlight"},
    {QPalette::HighlightedText, "HighlightedText"},
    {QPalette::Link, "Link"},
    {QPalette::LinkVisited, "LinkVisited"},
    {QPalette::ToolTipBase, "ToolTipBase"},
    {QPalette::ToolTipText, "ToolTipText"},
    {QPalette::PlaceholderText, "PlaceholderText"},
};

// share is b's part: 0 gives a, 1 gives b; for red channels 1.0 and 0.0 at 0.3 the result is 0.7.
// Alpha is not mixed, so the result is always opaque.
QColor mix(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}

// "#rrggbb" without alpha, the form the skin file uses.
QString hex(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// A palette with every colour set explicitly: a widget given it keeps it whatever the application
// palette becomes (a palette without explicit colours would simply follow the application's).
QPalette explicitPalette(const QPalette &source)
{
    QPalette out;
    // Copies every group and role, including roles not in kRoles, so nothing is left to the
    // application palette.
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            out.setBrush(group, role, source.brush(group, role));
        }
    return out;
}

// The palette of the program's style, installed first: the unskinned look is that style's.
QPalette styledPalette()
{
    TSkinStyle::install();
    return QApplication::palette();
}

} // namespace

// Sets every role in kRoles and every workspace colour, so save writes a complete file without any
// derivation.
TSkin TSkin::builtInDefault()
{
    // Warm paper greys with a deep teal accent.
    TSkin s;
    s.m_name = QStringLiteral("Brindlemark");
    s.m_description = QStringLiteral("Warm greys with a teal accent (built in)");
    s.m_colors = {
        {QPalette::Window, QColor(0xec, 0xea, 0xe6)},
        {QPalette::WindowText, QColor(0x23, 0x26, 0x2b)},
        {QPalette::Base, QColor(0xff, 0xff, 0xff)},
        {QPalette::AlternateBase, QColor(0xf5, 0xf3, 0xef)},
        {QPalette::Text, QColor(0x23, 0x26, 0x2b)},
        {QPalette::Button, QColor(0xe3, 0xe0, 0xda)},
        {QPalette::ButtonText, QColor(0x23, 0x26, 0x2b)},
        {QPalette::BrightText, QColor(0xff, 0xff, 0xff)},
        {QPalette::Light, QColor(0xff, 0xff, 0xff)},
        {QPalette::Midlight, QColor(0xf3, 0xf1, 0xed)},
        {QPalette::Mid, QColor(0xb5, 0xaf, 0xa6)},
        {QPalette::Dark, QColor(0x7c, 0x76, 0x6d)},
        {QPalette::Shadow, QColor(0x45, 0x41, 0x3b)},
        {QPalette::Highlight, QColor(0x1d, 0x6b, 0x74)},
        {QPalette::HighlightedText, QColor(0xff, 0xff, 0xff)},
        {QPalette::Link, QColor(0x1d, 0x6b, 0x74)},
        {QPalette::LinkVisited, QColor(0x6b, 0x4f, 0x8a)},
        {QPalette::ToolTipBase, QColor(0xff, 0xfb, 0xe8)},
        {QPalette::ToolTipText, QColor(0x23, 0x26, 0x2b)},
        {QPalette::PlaceholderText, QColor(0x71, 0x6e, 0x69)},
    };
    s.m_background = QColor(0xd6, 0xd1, 0xc9);
    s.m_barTop = QColor(0xf8, 0xf7, 0xf4);
    s.m_barBottom = QColor(0xe2, 0xde, 0xd7);
    s.m_barBorder = QColor(0xb5, 0xaf, 0xa6);
    s.m_barText = QColor(0x23, 0x26, 0x2b);
    return s;
}

TSkin TSkin::fromFile(const QString &path)
{
    const TIniFile ini = TIniFile::load(path, TIniFile::Missing::Refused);
    TSkin s;
    // Without a Name the file name minus its last suffix is used: "/skins/dusk.skn" is named
    // "dusk".
    s.m_name = ini.value(kSkin, QStringLiteral("Name"), QFileInfo(path).completeBaseName());
    s.m_description = ini.value(kSkin, QStringLiteral("Description"));
    for (const RoleName &r : kRoles) {
        // A value that does not parse as a colour is left out of the map, so deriveMissing
        // supplies that role.
        const QColor c = QColor::fromString(ini.value(kPalette, QString::fromLatin1(r.name)));
        if (c.isValid())
            s.m_colors.insert(r.role, c);
    }
    // Only these two are required because every derived colour starts from them; a file holding
    // just Window and WindowText still yields a full skin.
    if (!s.m_colors.contains(QPalette::Window) || !s.m_colors.contains(QPalette::WindowText))
        throw AppError(QStringLiteral("\"%1\" is not a skin file").arg(QDir::toNativeSeparators(path)));
    // Stored even when invalid; deriveMissing replaces invalid workspace colours.
    s.m_background = QColor::fromString(ini.value(kWorkspace, QStringLiteral("Background")));
    s.m_barTop = QColor::fromString(ini.value(kWorkspace, QStringLiteral("BarTop")));
    s.m_barBottom = QColor::fromString(ini.value(kWorkspace, QStringLiteral("BarBottom")));
    s.m_barBorder = QColor::fromString(ini.value(kWorkspace, QStringLiteral("BarBorder")));
    s.m_barText = QColor::fromString(ini.value(kWorkspace, QStringLiteral("BarText")));
    s.deriveMissing();
    return s;
}

void TSkin::deriveMissing()
{
    // Window and WindowText are never filled here; fromFile has already made sure they exist.
    const QColor window = m_colors.value(QPalette::Window);
    const QColor text = m_colors.value(QPalette::WindowText);
    // An absent role and an invalid colour are treated alike, and a colour the file gave is never
    // overwritten.
    auto fill = [this](QPalette::ColorRole role, const QColor &c) {
        if (!m_colors.value(role).isValid())
            m_colors.insert(role, c);
    };
    // Order matters: Base is filled before AlternateBase mixes with it, Highlight before Link and
    // LinkVisited copy it, and Base and Text before the tool tip and placeholder colours read
    // them.
    fill(QPalette::Base, window.lighter(110));
    fill(QPalette::AlternateBase, mix(window, m_colors.value(QPalette::Base), 0.5));
    fill(QPalette::Text, text);
    fill(QPalette::Button, window);
    fill(QPalette::ButtonText, text);
    fill(QPalette::BrightText, Qt::white);
    fill(QPalette::Light, window.lighter(130));
    fill(QPalette::Midlight, window.lighter(110));
    // Mid, Dark and Shadow step from the window colour towards the text colour: 30, 55 and 80
    // percent text.
    fill(QPalette::Mid, mix(window, text, 0.3));
    fill(QPalette::Dark, mix(window, text, 0.55));
    fill(QPalette::Shadow, mix(window, text, 0.8));
    fill(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    fill(QPalette::HighlightedText, Qt::white);
    fill(QPalette::Link, m_colors.value(QPalette::Highlight));
    fill(QPalette::LinkVisited, m_colors.value(QPalette::Highlight).darker(130));
    fill(QPalette::ToolTipBase, m_colors.value(QPalette::Base));
    fill(QPalette::ToolTipText, m_colors.value(QPalette::Text));
    // Offers the colour halfway between Base and Text, with Text as the alternative, judged
    // against Base.
    fill(QPalette::PlaceholderText,
         Contrast::readableOn(m_colors.value(QPalette::Base),
                              mix(m_colors.value(QPalette::Base), m_colors.value(QPalette::Text), 0.5),
                              m_colors.value(QPalette::Text)));
    // Runs after all palette roles are filled, so each fallback taken here is a valid colour.
    if (!m_background.isValid())
        m_background = m_colors.value(QPalette::Mid);
    if (!m_barTop.isValid())
        m_barTop = m_colors.value(QPalette::Midlight);
    if (!m_barBottom.isValid())
        m_barBottom = m_colors.value(QPalette::Button);
    if (!m_barBorder.isValid())
        m_barBorder = m_colors.value(QPalette::Mid);
    if (!m_barText.isValid())
        m_barText = m_colors.value(QPalette::ButtonText);
}

// Writes every role, derived ones included, so a reloaded file finds nothing left to derive.
void TSkin::save(const QString &path) const
{
    TIniFile ini;
    ini.setSection(kSkin, {{QStringLiteral("Name"), m_name}, {QStringLiteral("Description"), m_description}});
    TIniFile::Entries colors;
    for (const RoleName &r : kRoles)
        colors.push_back({QString::fromLatin1(r.name), hex(m_colors.value(r.role))});
    ini.setSection(kPalette, colors);
    ini.setSection(kWorkspace, {
                                   {QStringLiteral("Background"), hex(m_background)},
                                   {QStringLiteral("BarTop"), hex(m_barTop)},
                                   {QStringLiteral("BarBottom"), hex(m_barBottom)},
                                   {QStringLiteral("BarBorder"), hex(m_barBorder)},
                                   {QStringLiteral("BarText"), hex(m_barText)},
                               });
    ini.save(path);
}

QPalette TSkin::palette() const
{
    QPalette p;
    // setColor without a group sets the colour for every group; the disabled overrides below must
    // come after this loop or it would overwrite them.
    for (auto it = m_colors.cbegin(); it != m_colors.cend(); ++it)
        p.setColor(it.key(), it.value());
    // Disabled text fades towards its background; disabled selections lose their colour.
    const QColor window = m_colors.value(QPalette::Window);
    const QColor base = m_colors.value(QPalette::Base);
    // Share 0.55 keeps 45 percent of the text and takes 55 percent of the background it sits on.
    p.setColor(QPalette::Disabled, QPalette::WindowText, mix(m_colors.value(QPalette::WindowText), window, 0.55));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, mix(m_colors.value(QPalette::ButtonText), window, 0.55));
    p.setColor(QPalette::Disabled, QPalette::Text, mix(m_colors.value(QPalette::Text), base, 0.55));
    p.setColor(QPalette::Disabled, QPalette::Highlight, m_colors.value(QPalette::Mid));
    // Disabled inputs take the window colour, so they stop standing out as fields.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    return p;
}

QString TSkin::barStyleSheet() const
{
    // The multi-argument arg fills %1 to %6 in order; %4 appears twice and both get the bar text
    // colour. The rules match only tool bars that are direct children of a QMainWindow.
    return QStringLiteral(
               "QMainWindow > QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
               " border: none; border-bottom: 1px solid %3; spacing: 4px; padding: 2px 4px; }\n"
               "QMainWindow > QToolBar > QLabel { color: %4; }\n"
               "QMainWindow > QToolBar QMenuBar { background: transparent; color: %4; }\n"
               "QMainWindow > QToolBar QMenuBar::item { background: transparent; padding: 4px 10px; border-radius: "
               "3px; }\n"
               "QMainWindow > QToolBar QMenuBar::item:selected { background: %5; color: %6; }\n")
        .arg(hex(m_barTop), hex(m_barBottom), hex(m_barBorder), hex(m_barText),
             hex(m_colors.value(QPalette::Highlight)), hex(m_colors.value(QPalette::HighlightedText)));
}

QString TSkin::siteStyleSheet() const
{
    // Matches the docking site by its class name.
    return QStringLiteral("TDockSite { background: %1; }\n").arg(hex(m_background));
}

bool TSkin::operator==(const TSkin &other) const
{
    // The description is not compared, so skins differing only in it count as equal.
    return m_name == other.m_name && m_colors == other.m_colors && m_background == other.m_background &&
           m_barTop == other.m_barTop && m_barBottom == other.m_barBottom && m_barBorder == other.m_barBorder &&
           m_barText == other.m_barText;
}

// styledPalette installs TSkinStyle before the palette is taken, so the unskinned look is that
// style's; the default skin makes skin() usable before any file is loaded.
TSkinEngine::TSkinEngine(QObject *parent)
    : QObject(parent), m_skin(TSkin::builtInDefault()), m_unskinned(explicitPalette(styledPalette()))
{
}

void TSkinEngine::setActive(bool on)
{
    // Avoids reapplying and emitting changed when nothing changes.
    if (on == m_active)
        return;
    m_active = on;
    apply();
}

void TSkinEngine::loadSkinFile(const QString &path)
{
    // fromFile throws before anything is assigned, so a failed load leaves the previous skin and
    // file name in place.
    m_skin = TSkin::fromFile(path);
    m_skinFile = path;
    // While skinning is off the new skin is only stored and takes effect at the next
    // setActive(true).
    if (m_active)
        apply();
}

void TSkinEngine::useDefaultSkin()
{
    m_skin = TSkin::builtInDefault();
    m_skinFile.clear();
    if (m_active)
        apply();
}

void TSkinEngine::apply()
{
    // The images first, so the repaint that the palette brings shows them in the new colours.
    SkinIcons::setOutline(m_active ? m_skin.palette().color(QPalette::WindowText) : QColor());
    QApplication::setPalette(m_active ? m_skin.palette() : m_unskinned);
    // Runs after the application palette changes, so tagged controls are given the unskinned
    // palette again.
    keepTaggedUnskinned();
    emit changed();
}

void TSkinEngine::keepUnskinned(QWidget *control)
{
    // The tag lets keepTaggedUnskinned and eventFilter recognise the control later.
    control->setProperty("tag", UnskinnedTag);
    control->setPalette(m_unskinned);
    control->installEventFilter(this);
}

void TSkinEngine::keepTaggedUnskinned()
{
    // Scans every widget, so controls tagged elsewhere are covered as well as those passed to
    // keepUnskinned.
    for (QWidget *w : QApplication::allWidgets())
        if (w->property("tag").toInt() == UnskinnedTag)
            keepUnskinned(w);
}

bool TSkinEngine::eventFilter(QObject *watched, QEvent *event)
{
    // A style sheet set above the control resets its palette before announcing the change.
    if (event->type() == QEvent::StyleChange)
        if (auto *w = qobject_cast<QWidget *>(watched); w && w->property("tag").toInt() == UnskinnedTag)
            w->setPalette(m_unskinned);
    // The event always continues; the filter only restores the palette.
    return QObject::eventFilter(watched, event);
}

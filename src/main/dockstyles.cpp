/*
 * Holds the fixed table of docking looks that a docking site can apply. Each entry pairs a name
 * with dock options, a tab shape, a style sheet and the palette role for title text. all() builds
 * the table once and hands out one shared list, and names() reads it in the same order, so a
 * position in either list picks the same style. The sheets are kept with their %CLOSE%, %FLOAT%
 * and %TITLEEND% placeholders as written; nothing here replaces them.
 */
#include "dockstyles.h"

namespace {

// Every style starts from tabbed and nested docking, so panels can always be stacked into tabs and
// split inside one another; a style can only add options, such as AnimatedDocks, on top of these
// two.
constexpr auto kBaseOptions = QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks;

// Plain toolkit look: no sheet at all.
const char *const kDefaultSheet = "";

// Classic caption bars: dark solid titles, bevelled tabs, broad splitters.
const char *const kStandardSheet = R"(
QDockWidget { titlebar-close-icon: url(%CLOSE%); titlebar-normal-icon: url(%FLOAT%); }
QDockWidget { color: palette(window-text); }
QDockWidget::title { background: palette(mid); border: 1px solid palette(dark); padding: 3px 5px; }
QDockWidget::close-button, QDockWidget::float-button { background: palette(button); border: 1px solid palette(shadow); padding: 0px; }
QDockWidget::close-button:hover, QDockWidget::float-button:hover { background: palette(light); }
QMainWindow > QTabBar::tab { background: palette(button); border: 1px solid palette(dark); padding: 3px 10px; margin-right: -1px; }
QMainWindow > QTabBar::tab:selected { background: palette(window); border-bottom-color: palette(window); }
QMainWindow::separator { background: palette(button); border: 1px solid palette(mid); width: 6px; height: 6px; }
)";

// Gradient captions in the highlight colour with bold titles.
const char *const kEnhancedSheet = R"(
QDockWidget { titlebar-close-icon: url(%CLOSE%); titlebar-normal-icon: url(%FLOAT%); }
QDockWidget { color: palette(highlighted-text); font-weight: bold; }
QDockWidget::title { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 palette(highlight), stop:1 %TITLEEND%);
                     padding: 5px 7px; }
QDockWidget::close-button, QDockWidget::float-button { background: transparent; border: none; padding: 1px; }
QDockWidget::close-button:hover, QDockWidget::float-button:hover { background: palette(light); border-radius: 2px; }
QMainWindow > QTabBar::tab { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 palette(light), stop:1 palette(button));
                             border: 1px solid palette(mid); border-top-left-radius: 5px; border-top-right-radius: 5px;
                             padding: 4px 12px; margin-right: 1px; }
QMainWindow > QTabBar::tab:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 palette(highlight), stop:1 %TITLEEND%);
                                      color: palette(highlighted-text); font-weight: bold; }
QMainWindow::separator { background: palette(mid); width: 5px; height: 5px; }
)";

// No boxes at all: a caption with a rule under it, underlined tabs, hairline splitters.
const char *const kFlatSheet = R"(
QDockWidget { titlebar-close-icon: url(%CLOSE%); titlebar-normal-icon: url(%FLOAT%); }
QDockWidget { color: palette(window-text); }
QDockWidget::title { background: transparent; border: none; border-bottom: 1px solid palette(mid); padding: 4px 2px; }
QDockWidget::close-button, QDockWidget::float-button { background: transparent; border: none; padding: 1px; }
QDockWidget::close-button:hover, QDockWidget::float-button:hover { background: palette(midlight); }
QMainWindow > QTabBar::tab { background: transparent; border: none; border-bottom: 2px solid transparent; padding: 4px 12px; }
QMainWindow > QTabBar::tab:selected { border-bottom: 2px solid palette(highlight); color: palette(highlight); }
QMainWindow > QTabBar::tab:hover { background: palette(midlight); }
QMainWindow::separator { background: palette(mid); width: 1px; height: 1px; }
)";

// Soft rounded caption cards with an accent line on the front tab.
const char *const kThemedSheet = R"(
QDockWidget { titlebar-close-icon: url(%CLOSE%); titlebar-normal-icon: url(%FLOAT%); }
QDockWidget { color: palette(button-text); }
QDockWidget::title { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 palette(light), stop:1 palette(button));
                     border: 1px solid palette(mid); border-radius: 4px; margin: 1px 1px 0px 1px; padding: 4px 8px; }
QDockWidget::close-button, QDockWidget::float-button { background: transparent; border: none; padding: 1px; }
QDockWidget::close-button:hover, QDockWidget::float-button:hover { background: palette(midlight); border-radius: 3px; }
QMainWindow > QTabBar::tab { background: palette(button); border: 1px solid palette(mid); border-bottom: none;
                             border-top-left-radius: 4px; border-top-right-radius: 4px; padding: 4px 14px; margin-right: 2px; }
QMainWindow > QTabBar::tab:selected { background: palette(base); border-top: 3px solid palette(highlight); }
QMainWindow > QTabBar::tab:!selected:hover { background: palette(light); }
QMainWindow::separator { background: palette(window); width: 5px; height: 5px; }
)";

// Office XP: bold captions marked by an accent edge, buttons framed in the highlight colour when
// pointed at, square tabs, broad light splitters.
const char *const kOfficeXpSheet = R"(
QDockWidget { titlebar-close-icon: url(%CLOSE%); titlebar-normal-icon: url(%FLOAT%); }
QDockWidget { color: palette(window-text); font-weight: bold; }
QDockWidget::title { background: palette(alternate-base); border: 1px solid palette(mid); border-left: 4px solid palette(highlight);
                     padding: 3px 6px; }
QDockWidget::close-button, QDockWidget::float-button { background: transparent; border: 1px solid transparent; padding: 0px; }
QDockWidget::close-button:hover, QDockWidget::float-button:hover { background: palette(light); border: 1px solid palette(highlight); }
QMainWindow > QTabBar::tab { background: palette(window); border: 1px solid transparent; padding: 3px 10px; margin: 2px 0px 0px 0px; }
QMainWindow > QTabBar::tab:selected { background: palette(base); border: 1px solid palette(mid); border-bottom: none; }
QMainWindow > QTabBar::tab:!selected:hover { background: palette(light); border: 1px solid palette(highlight); }
QMainWindow::separator { background: palette(light); border: 1px solid palette(midlight); width: 6px; height: 6px; }
)";

} // namespace

namespace DockingStyles {

// Built on first call as a function-local static, so C++ runs its initialization once, even with
// concurrent first calls. The returned reference stays valid for the rest of the program, and
// callers may keep it.
const QList<TDockingStyle> &all()
{
    // The order here is the order shown to the user and the meaning of stored indexes: Default 0,
    // Standard 1, Enhanced 2, Flat 3, Themed 4, Office XP 5, which is why DefaultIndex 4 picks
    // Themed. Standard is the only one with triangular tabs. Standard and Flat are the only ones
    // without AnimatedDocks. Enhanced is the only one that sets titleText, to HighlightedText,
    // because its captions and selected tabs sit on the highlight colour. The others keep
    // WindowText. Default has an empty sheet, so applying it leaves the toolkit's own drawing.
    static const QList<TDockingStyle> styles{
        {QStringLiteral("Default"), kBaseOptions | QMainWindow::AnimatedDocks, QTabWidget::Rounded,
         QString::fromUtf8(kDefaultSheet)},
        {QStringLiteral("Standard"), kBaseOptions, QTabWidget::Triangular, QString::fromUtf8(kStandardSheet)},
        {QStringLiteral("Enhanced"), kBaseOptions | QMainWindow::AnimatedDocks, QTabWidget::Rounded,
         QString::fromUtf8(kEnhancedSheet), QPalette::HighlightedText},
        {QStringLiteral("Flat"), kBaseOptions, QTabWidget::Rounded, QString::fromUtf8(kFlatSheet)},
        {QStringLiteral("Themed"), kBaseOptions | QMainWindow::AnimatedDocks, QTabWidget::Rounded,
         QString::fromUtf8(kThemedSheet)},
        {QStringLiteral("Office XP"), kBaseOptions | QMainWindow::AnimatedDocks, QTabWidget::Rounded,
         QString::fromUtf8(kOfficeXpSheet)},
    };
    // Returns the same object on every call, so comparing addresses or holding iterators across
    // calls works.
    return styles;
}

// Names in the same order as all(), so the row a user picks in a list filled from this is directly
// the index into all().
QStringList names()
{
    QStringList out;
    // Walks the shared table, so this costs one pass over all six entries and copies only the
    // names.
    for (const auto &s : all())
        out << s.name;
    return out;
}

} // namespace DockingStyles

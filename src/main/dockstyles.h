#pragma once

#include <QMainWindow>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QTabWidget>

// The six looks of the docking workspace. A style decides the shape of panel title bars, the tabs
// of stacked panels and the splitters between panels; colours come from the palette (and so from
// the active skin) wherever the look allows.
struct TDockingStyle {
    QString name;
    QMainWindow::DockOptions options;
    QTabWidget::TabShape tabShape = QTabWidget::Rounded;
    // Applied to the docking site. "%CLOSE%" and "%FLOAT%" stand for the title bar buttons' images,
    // drawn in the palette colour of titleText; "%TITLEEND%" for the far end of a gradient that
    // starts at the highlight colour: the dark colour, or nearer the highlight if titleText needs it.
    QString styleSheet;
    QPalette::ColorRole titleText = QPalette::WindowText;
};

namespace DockingStyles {

// In the order the style list shows them.
const QList<TDockingStyle> &all();
QStringList names();
// The themed style; chosen when nothing else is stored.
constexpr int DefaultIndex = 4;

} // namespace DockingStyles

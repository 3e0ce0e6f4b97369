#pragma once

#include <QWidget>

// The text-editing operations on whichever text box has the focus (line edits, text edits, plain
// text edits, spin boxes and editable combo boxes). Other widgets are left alone.
namespace EditCommands {

enum class Operation { Undo, Cut, Copy, Paste, SelectAll, Delete };

// True when the widget is a text box the operation can act on.
bool isTextBox(const QWidget *widget);
void apply(Operation operation, QWidget *widget);

} // namespace EditCommands

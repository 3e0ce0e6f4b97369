/*
 * Carries out the edit menu's text operations on a given widget. lineEditOf reduces line edits,
 * editable combo boxes and spin boxes to the QLineEdit they type into, and rich and plain text
 * edits share one template. isTextBox and apply use the same tests in the same order, so a widget
 * accepted by the first is acted on by the second.
 */
#include "editcommands.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace EditCommands {

namespace {

// A combo box gives its lineEdit(), which is null when the combo is not editable, so a
// fixed-choice combo does not count as a text box. A spin box gives the first QLineEdit child that
// findChild returns.
QLineEdit *lineEditOf(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line;
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->lineEdit();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        return spin->findChild<QLineEdit *>();
    return nullptr;
}

// QTextEdit and QPlainTextEdit share these method names, so one body serves both.
template <typename Edit> void applyTo(Edit *edit, Operation operation)
{
    switch (operation) {
    case Operation::Undo:
        edit->undo();
        break;
    case Operation::Cut:
        edit->cut();
        break;
    case Operation::Copy:
        edit->copy();
        break;
    case Operation::Paste:
        edit->paste();
        break;
    case Operation::SelectAll:
        edit->selectAll();
        break;
    case Operation::Delete:
        // Works through a copy of the cursor that still edits the document. With no selection,
        // removeSelectedText does nothing.
        if (!edit->isReadOnly())
            edit->textCursor().removeSelectedText();
        break;
    }
}

} // namespace

bool isTextBox(const QWidget *widget)
{
    // The cast only lets the non-const helpers run; nothing is changed through it.
    auto *w = const_cast<QWidget *>(widget);
    return lineEditOf(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
}

void apply(Operation operation, QWidget *widget)
{
    // Tested first, so editable combos and spin boxes reach their inner line edit before the
    // text-edit casts are tried.
    if (QLineEdit *line = lineEditOf(widget)) {
        switch (operation) {
        case Operation::Undo:
            line->undo();
            break;
        case Operation::Cut:
            line->cut();
            break;
        case Operation::Copy:
            line->copy();
            break;
        case Operation::Paste:
            line->paste();
            break;
        case Operation::SelectAll:
            line->selectAll();
            break;
        case Operation::Delete:
            // del() would otherwise remove the character right of the cursor when nothing is
            // selected. The guard keeps Delete to selections only.
            if (!line->isReadOnly() && line->hasSelectedText())
                line->del();
            break;
        }
    } else if (auto *text = qobject_cast<QTextEdit *>(widget)) {
        applyTo(text, operation);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        applyTo(plain, operation);
    }
}

} // namespace EditCommands

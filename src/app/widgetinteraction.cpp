/*
 * Implements the interaction service with standard Qt dialogs, each parented to whichever window
 * is active. message turns the service's buttons and icons into QMessageBox ones through one
 * shared table and maps the clicked button back. prompt, chooseColor and chooseFont change their
 * in/out argument only when the user confirms. The file methods return an empty name on cancel.
 */
#include "widgetinteraction.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QWidget *owner()
{
    // Can be null when none of the program's windows is active, which leaves the dialog without a
    // parent.
    return QApplication::activeWindow();
}

QString titleOr(const QString &title)
{
    // An empty title falls back to the application's display name.
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

// This table is read in both directions, so any button not listed maps to NoButton either way.
constexpr std::pair<Interaction::Button, QMessageBox::StandardButton> buttonMap[] = {
    {Interaction::Ok, QMessageBox::Ok},         {Interaction::Cancel, QMessageBox::Cancel},
    {Interaction::Yes, QMessageBox::Yes},       {Interaction::No, QMessageBox::No},
    {Interaction::Abort, QMessageBox::Abort},   {Interaction::Retry, QMessageBox::Retry},
    {Interaction::Ignore, QMessageBox::Ignore},
};

QMessageBox::StandardButton toQt(Interaction::Button b)
{
    for (const auto &[ours, qt] : buttonMap)
        if (ours == b)
            return qt;
    return QMessageBox::NoButton;
}

Interaction::Button fromQt(int b)
{
    for (const auto &[ours, qt] : buttonMap)
        if (qt == b)
            return ours;
    return Interaction::NoButton;
}

QMessageBox::Icon toQt(Interaction::Icon icon)
{
    switch (icon) {
    case Interaction::Icon::Information:
        return QMessageBox::Information;
    case Interaction::Icon::Warning:
        return QMessageBox::Warning;
    case Interaction::Icon::Error:
        return QMessageBox::Critical;
    case Interaction::Icon::Question:
        return QMessageBox::Question;
    case Interaction::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Interaction::Button WidgetInteraction::message(const QString &title, const QString &text, Icon icon, Buttons buttons,
                                               Button defaultButton)
{
    QMessageBox box(toQt(icon), titleOr(title), text, QMessageBox::NoButton, owner());
    for (const auto &[ours, qt] : buttonMap)
        if (buttons.testFlag(ours))
            box.addButton(qt);
    // When none of the requested flags matches the table, an OK button is added so the box always
    // has a button to close it.
    if (box.buttons().isEmpty())
        box.addButton(QMessageBox::Ok);
    // With NoButton, QMessageBox chooses the default itself.
    if (defaultButton != NoButton)
        box.setDefaultButton(toQt(defaultButton));
    box.exec();
    // Closing the box with Escape or its frame answers its escape button (Cancel or No when present).
    return fromQt(box.standardButton(box.clickedButton()));
}

bool WidgetInteraction::prompt(const QString &title, const QString &label, QString &value, bool password)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), titleOr(title), label,
                                               password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}

QString WidgetInteraction::openFileName(const QString &title, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(owner(), title, dir, filter);
}

QString WidgetInteraction::saveFileName(const QString &title, const QString &dir, const QString &filter)
{
    return QFileDialog::getSaveFileName(owner(), title, dir, filter);
}

bool WidgetInteraction::chooseColor(QColor &color)
{
    const QColor chosen = QColorDialog::getColor(color, owner());
    // The colour dialog returns an invalid colour when it is cancelled, which is how a cancel is
    // told apart here.
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

bool WidgetInteraction::chooseFont(QFont &font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, owner());
    if (ok)
        font = chosen;
    return ok;
}

#pragma once

#include "core/interaction.h"

// The product's interaction: real message boxes, input, file, colour and font dialogs, parented to
// the active window.
class WidgetInteraction : public Interaction {
public:
    Button message(const QString &title, const QString &text, Icon icon, Buttons buttons,
                   Button defaultButton = NoButton) override;
    bool prompt(const QString &title, const QString &label, QString &value, bool password = false) override;
    QString openFileName(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &dir, const QString &filter) override;
    bool chooseColor(QColor &color) override;
    bool chooseFont(QFont &font) override;
};

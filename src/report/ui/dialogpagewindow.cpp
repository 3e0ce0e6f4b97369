/*
 * Builds a modal window from a dialog page's controls, runs it, and returns whether a button's
 * handler ended it with Ok. Labels, edits, dates and check boxes go into a form, and buttons go
 * into a row below it, pushed to the right by a stretch. Each widget that holds a value registers
 * a closure in collect, and a click runs all of them before calling the page's handler, so the
 * handler sees what is on screen. A handler's exception is held and rethrown once the window has
 * closed.
 */
#include "dialogpagewindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace report {

bool WidgetDialogRunner::run(DialogPage &page)
{
    QDialog dialog(m_parent);
    dialog.setWindowTitle(page.caption());
    dialog.setObjectName(page.name());
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Copies the widgets' values into the page before a handler reads them.
    std::vector<std::function<void()>> collect;
    // A handler's exception is stored here rather than leaving the click slot, so it never passes
    // through Qt's event loop; it is rethrown after exec() returns.
    std::exception_ptr failure;
    bool accepted = false;

    for (const auto &c : page.controls()) {
        DialogControl *control = c.get();
        switch (control->kind()) {
        case ControlKind::Label: {
            auto *label = new QLabel(control->caption(), &dialog);
            label->setObjectName(control->name());
            form->addRow(label);
            break;
        }
        case ControlKind::Edit: {
            auto *edit = new QLineEdit(control->text(), &dialog);
            edit->setObjectName(control->name());
            form->addRow(control->caption(), edit);
            collect.push_back([edit, control] { control->setText(edit->text()); });
            break;
        }
        case ControlKind::Date: {
            auto *edit = new QDateEdit(control->dateValue(), &dialog);
            edit->setObjectName(control->name());
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            form->addRow(control->caption(), edit);
            collect.push_back([edit, control] { control->setDateValue(edit->date()); });
            break;
        }
        case ControlKind::Check: {
            auto *box = new QCheckBox(control->caption(), &dialog);
            box->setObjectName(control->name());
            box->setChecked(control->checked());
            form->addRow(box);
            collect.push_back([box, control] { control->setChecked(box->isChecked()); });
            break;
        }
        case ControlKind::Button: {
            auto *button = new QPushButton(control->caption(), &dialog);
            button->setObjectName(control->name());
            // The button whose result is Ok becomes the default, so pressing Enter in a line edit
            // activates it.
            if (control->def().result == DialogResult::Ok)
                button->setDefault(true);
            buttons->addWidget(button);
            // Capturing locals by reference works because exec() below runs the whole dialog
            // before run returns. A result other than Ok or Cancel leaves the window open for
            // further input.
            QObject::connect(button, &QPushButton::clicked, &dialog, [&, control] {
                for (auto &f : collect)
                    f();
                try {
                    const DialogResult r = page.click(*control);
                    if (r == DialogResult::Ok) {
                        accepted = true;
                        dialog.accept();
                    } else if (r == DialogResult::Cancel) {
                        dialog.reject();
                    }
                } catch (...) {
                    failure = std::current_exception();
                    dialog.reject();
                }
            });
            break;
        }
        }
    }
    dialog.exec();
    if (failure)
        std::rethrow_exception(failure);
    return accepted;
}

} // namespace report

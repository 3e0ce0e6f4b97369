#pragma once

#include "report/dialogpage.h"

#include <QWidget>

namespace report {

// Shows a template's dialog pages as modal windows: a form of the page's labelled controls and a
// row of its buttons. A button's handler runs in the script; an error there closes the page and
// stops the report with that error.
class WidgetDialogRunner : public DialogRunner {
public:
    explicit WidgetDialogRunner(QWidget *parent = nullptr) : m_parent(parent) {}
    bool run(DialogPage &page) override;

private:
    QWidget *m_parent;
};

} // namespace report

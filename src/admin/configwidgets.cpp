/*
 * Helpers that build the configuration's widgets over datasets: stacked arrow buttons, combo boxes
 * and item views tied to a dataset's current row, rows of command buttons, and TFieldForm, which
 * binds edit boxes to columns through one FieldBinding and adds them to a form layout. Each model,
 * link and binding is parented to the widget or form it serves, so it is deleted along with it.
 */
#include "configwidgets.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/ui/datasetcombolink.h"
#include "data/ui/datasetgridlink.h"
#include "data/ui/fieldbinding.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TUpDown::TUpDown(QWidget *parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Auto-repeat steps while a button is held; NoFocus keeps the keyboard focus in the edit box
    // beside, and the two 18 by 11 buttons stack to about one box height.
    for (QToolButton *b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFixedSize(18, 11);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    connect(m_up, &QToolButton::clicked, this, &TUpDown::up);
    connect(m_down, &QToolButton::clicked, this, &TUpDown::down);
}

void bindDatasetPicker(QComboBox *combo, Dataset *dataset, const QString &column)
{
    // The model shows only the picked column; model and link are parented to the combo box.
    auto *model = new DatasetModel(dataset, combo);
    model->setColumns({column});
    new DatasetComboLink(combo, model, column, combo);
}

DatasetModel *bindDatasetView(QAbstractItemView *view, Dataset *dataset, const QStringList &columns,
                              const QStringList &titles)
{
    auto *model = new DatasetModel(dataset, view);
    model->setColumns(columns, titles);
    new DatasetGridLink(view, model, view);
    // One whole row is selected at a time and nothing is edited in place; rows change only through
    // the dataset.
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only table views get their headers changed: the row header hidden and the last column
    // stretched.
    if (auto *table = qobject_cast<QTableView *>(view)) {
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
    }
    return model;
}

QList<QToolButton *> addCommandButtons(QHBoxLayout *row, const QList<QAction *> &commands)
{
    QList<QToolButton *> buttons;
    for (QAction *command : commands) {
        auto *button = new QToolButton;
        button->setDefaultAction(command);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // A command whose object name is X gives a button named XButton.
        button->setObjectName(command->objectName() + QStringLiteral("Button"));
        row->addWidget(button);
        buttons << button;
    }
    // The stretch after the buttons packs them to the left of the row.
    row->addStretch(1);
    return buttons;
}

// The binding is owned by the form; layout may be null when only bind() is used.
TFieldForm::TFieldForm(Dataset *dataset, QFormLayout *layout, QObject *parent)
    : QObject(parent), m_binding(new FieldBinding(dataset, this)), m_layout(layout)
{
}

void TFieldForm::bindWidget(QWidget *widget, const QString &column)
{
    // Replaces any earlier object name, so each box can be found by its column.
    widget->setObjectName(column);
    m_binding->bind(widget, column);
}

QLineEdit *TFieldForm::line(const QString &label, const QString &column)
{
    auto *edit = bind(new QLineEdit, column);
    m_layout->addRow(label, edit);
    return edit;
}

QPlainTextEdit *TFieldForm::memo(const QString &label, const QString &column)
{
    auto *edit = bind(new QPlainTextEdit, column);
    // Tab moves to the next box instead of typing a tab character.
    edit->setTabChangesFocus(true);
    m_layout->addRow(label, edit);
    return edit;
}

QSpinBox *TFieldForm::spin(const QString &label, const QString &column, int minimum, int maximum)
{
    auto *box = new QSpinBox;
    // The range is set before binding, so a value above 99, the end of QSpinBox's default range,
    // is not clamped when it reaches the box.
    box->setRange(minimum, maximum);
    box->setMaximumWidth(90);
    bind(box, column);
    m_layout->addRow(label, box);
    return box;
}

QCheckBox *TFieldForm::check(const QString &caption, const QString &column)
{
    auto *box = bind(new QCheckBox(caption), column);
    // An empty label, since the check box carries its caption beside the box.
    m_layout->addRow(QString(), box);
    return box;
}

QLabel *TFieldForm::shown(const QString &label, const QString &column)
{
    auto *value = new QLabel;
    value->setFrameShape(QFrame::StyledPanel);
    value->setFrameShadow(QFrame::Sunken);
    value->setMinimumWidth(60);
    bind(value, column);
    m_layout->addRow(label, value);
    return value;
}

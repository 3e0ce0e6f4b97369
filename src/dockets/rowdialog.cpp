/*
 * Serves as the base for modal dialogs that edit one dataset row. The constructor lays out the
 * "Main" and "Description" tabs and the OK/Cancel buttons and creates the field binding. A
 * subclass then fills MainPage, calls bindColumns and calls finish. execute runs begin, which
 * wraps the start step and prepare in one dataset operation, and then the modal loop. Every step
 * after the start goes through cancelling, so an exception cancels the row's edit and is thrown
 * on. accept closes only once the row has left edit state; reject cancels the row and closes.
 */
#include "rowdialog.h"

#include "data/dataset.h"
#include "data/ui/fieldbinding.h"
#include "entryform.h"
#include "main/useroperation.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TRowDialog::TRowDialog(Dataset &row, const QString &name, const QString &caption, const QString &descriptionColumn,
                       QWidget *parent)
    : QDialog(parent), m_row(row), m_descriptionColumn(descriptionColumn)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);

    Pages = new QTabWidget(this);
    MainPage = new QWidget(Pages);
    Pages->addTab(MainPage, QStringLiteral("Main"));
    FullDescription = new QPlainTextEdit(Pages);
    FullDescription->setObjectName(QStringLiteral("FullDescription"));
    Pages->addTab(FullDescription, QStringLiteral("Description"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TRowDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TRowDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addWidget(buttons);

    // The binding works on the dataset row, and the dialog is its parent; no widget is tied to a
    // column until bindColumns runs.
    m_binding = new FieldBinding(&row, this);
}

QPlainTextEdit *TRowDialog::addMainDescription(QGridLayout &grid)
{
    auto *label = new QLabel(QStringLiteral("Description"), MainPage);
    auto *text = new QPlainTextEdit(MainPage);
    text->setObjectName(QStringLiteral("Description"));
    text->setMaximumHeight(80);
    label->setBuddy(text);
    grid.addWidget(label, 0, 0, 1, 2);
    grid.addWidget(text, 1, 0, 1, 2);
    return text;
}

void TRowDialog::bindColumns(const QList<QPair<QWidget *, const char *>> &fields)
{
    for (const auto &[widget, column] : fields)
        m_binding->bind(widget, QString::fromLatin1(column));
    // The full-page editor is bound after the subclass's fields, to the column given at
    // construction, so it shows the same text as the main tab's description.
    m_binding->bind(FullDescription, m_descriptionColumn);
}

void TRowDialog::finish()
{
    EntryForm::fixAndCentre(*this);
}

void TRowDialog::cancelling(const std::function<void()> &step)
{
    // Any exception counts, not only application errors. The row is cancelled only if it is still
    // editing, and the original exception is rethrown unchanged.
    try {
        step();
    } catch (...) {
        if (m_row.isEditing())
            m_row.cancel();
        throw;
    }
}

void TRowDialog::begin(const std::function<void()> &start)
{
    // The operation spans both the start step and prepare.
    DataSession::Operation opening(m_row.session());
    // A failed start leaves the row as it was (a row typed before may still be in edit state).
    start();
    // The start step itself is outside cancelling; only a failure in the opening rules cancels the
    // row here.
    cancelling([this] { prepare(); });
}

int TRowDialog::execute(const std::function<void()> &start)
{
    begin(start);
    int result = 0;
    // An exception escaping the modal loop also cancels the row before it propagates.
    cancelling([&] { result = exec(); });
    return result;
}

void TRowDialog::prepare()
{
    // Each opening shows the "Main" tab. The refresh comes last, so the widgets show the values
    // the subclass's opening rules filled in before calling this.
    Pages->setCurrentIndex(0);
    m_binding->refresh();
}

void TRowDialog::accept()
{
    // posted stays false when beforePost or post throws, so the dialog stays open with everything
    // typed.
    bool posted = false;
    runUserOperation([this, &posted] {
        if (m_row.isEditing()) {
            beforePost();
            m_row.post();
        }
        // This also holds when the row was not editing at all, and then OK just closes. A post
        // that leaves the row editing keeps the dialog open.
        posted = !m_row.isEditing();
    });
    if (posted)
        QDialog::accept();
}

void TRowDialog::reject()
{
    // The cancel runs before the dialog closes.
    runUserOperation([this] { m_row.cancel(); });
    QDialog::reject();
}

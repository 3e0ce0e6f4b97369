/*
 * Builds the widgets the docket and entry dialogs share, plus small dataset helpers. typePicker
 * wires a category combo and a type list to two datasets through models and links, and reports
 * user picks through onUserPick wrapped in runUserOperation. typeDescription appends a read-only
 * field bound to the type dataset's DESCRIPTION. dateBox and fixAndCentre set up date editors and
 * dialog geometry.
 */
#include "entryform.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/ui/datasetcombolink.h"
#include "data/ui/datasetgridlink.h"
#include "data/ui/fieldbinding.h"
#include "main/useroperation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScreen>

namespace EntryForm {

QVariant valueAt(const Dataset &dataset, int row, const char *column)
{
    // The column index is looked up by name on every call.
    return dataset.valueAt(row, dataset.columnIndex(QString::fromLatin1(column)));
}

QLineEdit *lineEdit(QWidget *parent, const char *objectName, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    // A maxLength of 0 or below keeps QLineEdit's own limit.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

bool isRezDocket(const Dataset &docket)
{
    // An inactive dataset, or one with no current row, counts as not REZ, so OCLFLAG is read only
    // when a row exists.
    return docket.isActive() && docket.hasCurrentRow() && isTrue(docket.value(QStringLiteral("OCLFLAG")));
}

TypePicker typePicker(const QString &title, const QString &typeLabel, Dataset &categories, Dataset &types,
                      const QString &typeColumn, std::function<void(int row)> picked, QWidget *parent)
{
    TypePicker p;
    p.group = new QGroupBox(title, parent);
    p.category = new QComboBox(p.group);
    p.category->setObjectName(QStringLiteral("Category"));
    p.types = new QListView(p.group);
    p.types->setObjectName(QStringLiteral("TypeList"));
    p.types->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.form = new QFormLayout(p.group);
    p.form->addRow(QStringLiteral("Category"), p.category);
    p.form->addRow(typeLabel, p.types);

    new DatasetComboLink(p.category, new DatasetModel(&categories, p.group), QStringLiteral("CATEGORY"), p.group);
    auto *typeModel = new DatasetModel(&types, p.group);
    // Only typeColumn is shown, so each list row is one entry of the types dataset and its list
    // row number is that dataset's row number.
    typeModel->setColumns({typeColumn});
    new DatasetGridLink(p.types, typeModel, p.group);
    onUserPick(p.types, [picked](int row) { runUserOperation([&picked, row] { picked(row); }); });
    return p;
}

QPlainTextEdit *typeDescription(Dataset &types, const TypePicker &picker)
{
    auto *text = new QPlainTextEdit(picker.group);
    text->setObjectName(QStringLiteral("TypeDescription"));
    text->setReadOnly(true);
    text->setMaximumHeight(60);
    picker.form->addRow(QStringLiteral("Description of Type"), text);
    (new FieldBinding(&types, picker.group))->bind(text, QStringLiteral("DESCRIPTION"));
    return text;
}

QDateEdit *dateBox(QWidget *parent, const QString &objectName)
{
    auto *box = new QDateEdit(parent);
    box->setObjectName(objectName);
    box->setCalendarPopup(true);
    // The minimum date also serves as the blank: QDateEdit shows specialValueText, here a space,
    // when its date equals the minimum.
    box->setMinimumDate(QDate(1899, 12, 30));
    box->setSpecialValueText(QStringLiteral(" "));
    // The locale's short format, with the whole year: a two-digit year would read 06 as 1906.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Example: a locale format 'd/M/yy' becomes 'd/M/yyyy'; a format that already contains 'yyyy'
    // is left as it is.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    box->setDisplayFormat(format);
    return box;
}

void fixAndCentre(QDialog &dialog)
{
    dialog.adjustSize();
    // Fixing the size at the hint taken after adjustSize keeps the dialog at its laid-out size, so
    // the user cannot resize it.
    dialog.setFixedSize(dialog.sizeHint());
    // Without a primary screen the dialog keeps its position. Otherwise the whole frame, border
    // included, is centred in the part of the screen not taken by system panels.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = dialog.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
}

} // namespace EntryForm

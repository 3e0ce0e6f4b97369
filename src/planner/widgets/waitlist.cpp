/*
 * Keeps unscheduled appointments as list rows whose fields sit in custom item data roles, and lets
 * a drag of a row carry that item as a binary MIME payload. addWaitItem writes the roles and the
 * shown text, and waitItem reads them back. When a drag starts, the view calls mimeData, which
 * packs the row with encode; the receiving grid unpacks it with decode.
 */
#include "waitlist.h"

#include "plannercolor.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

const QString TPlannerWaitList::mimeType = QStringLiteral("application/x-brindlemark-waitlist-item");

namespace {

// Starting at Qt::UserRole keeps these roles apart from the text, icon and tooltip roles that
// addWaitItem also sets.
enum Role { Caption = Qt::UserRole, Notes, Color, Begin, End };

} // namespace

TPlannerWaitList::TPlannerWaitList(QWidget *parent) : QListWidget(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(true);
    setSpacing(2);
}

TWaitListItem TPlannerWaitList::waitItem(int index) const
{
    TWaitListItem w;
    const QListWidgetItem *it = item(index);
    // An index out of range returns a default item (empty caption, begin 10, end 15) instead of
    // failing.
    if (!it)
        return w;
    w.caption = it->data(Caption).toString();
    w.notes = it->data(Notes).toString();
    w.color = it->data(Color).toInt();
    w.begin = it->data(Begin).toInt();
    w.end = it->data(End).toInt();
    return w;
}

void TPlannerWaitList::addWaitItem(const TWaitListItem &w)
{
    auto *it = new QListWidgetItem(this);
    it->setData(Caption, w.caption);
    it->setData(Notes, w.notes);
    it->setData(Color, w.color);
    it->setData(Begin, w.begin);
    it->setData(End, w.end);
    it->setText(w.notes.isEmpty() ? w.caption : w.caption + QLatin1Char('\n') + w.notes);
    it->setIcon(plannercolor::swatch(w.color, QSize(14, 14)));
    it->setToolTip(w.notes);
}

void TPlannerWaitList::deleteWaitItem(int index)
{
    delete takeItem(index);
}

QMimeData *TPlannerWaitList::encode(int index, const TWaitListItem &w)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // decode reads the fields in this same order, so the two functions must change together; begin
    // and end are written as fixed-width qint32.
    out << qint32(index) << w.caption << w.notes << w.color << qint32(w.begin) << qint32(w.end);
    auto *data = new QMimeData;
    data->setData(mimeType, bytes);
    data->setText(w.caption);
    return data;
}

std::optional<TPlannerWaitList::Dragged> TPlannerWaitList::decode(const QMimeData *data)
{
    if (!data || !data->hasFormat(mimeType))
        return std::nullopt;
    QDataStream in(data->data(mimeType));
    qint32 index = -1, begin = 0, end = 0;
    Dragged d{};
    in >> index >> d.item.caption >> d.item.notes >> d.item.color >> begin >> end;
    // A short or foreign payload leaves the stream in an error state, so the drop is refused
    // instead of using partly read fields.
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    d.index = index;
    d.item.begin = begin;
    d.item.end = end;
    return d;
}

QMimeData *TPlannerWaitList::mimeData(const QList<QListWidgetItem *> &items) const
{
    if (items.isEmpty())
        return nullptr;
    // With single selection at most one row is dragged, and only the first row is encoded.
    const int index = row(items.first());
    return encode(index, waitItem(index));
}

QStringList TPlannerWaitList::mimeTypes() const
{
    return {mimeType};
}

#pragma once

#include <QListWidget>
#include <QString>
#include <optional>

class QMimeData;

// One unscheduled appointment of a wait list; its length is end − begin slots of the grid it is
// dropped onto.
struct TWaitListItem {
    QString caption;
    QString notes;
    qint32 color = 0xFFFFFF; // stored colour code
    int begin = 10;
    int end = 15;
};

// A list of unscheduled appointments kept in memory. Items are dragged from it onto a planner
// grid, which turns them into appointments (and the list drops them).
class TPlannerWaitList : public QListWidget {
    Q_OBJECT

public:
    static const QString mimeType;

    explicit TPlannerWaitList(QWidget *parent = nullptr);

    int itemCount() const { return count(); }
    TWaitListItem waitItem(int index) const;
    void addWaitItem(const TWaitListItem &item);
    void deleteWaitItem(int index);
    int selectedIndex() const { return currentRow(); }

    // What a drag of the item carries; read back by the grid that receives it.
    static QMimeData *encode(int index, const TWaitListItem &item);
    struct Dragged {
        int index;
        TWaitListItem item;
    };
    static std::optional<Dragged> decode(const QMimeData *data);

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;
};

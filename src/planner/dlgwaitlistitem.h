#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// "Wait List Item": collects a colour, a caption and notes for an item of the planner's wait list.
// "Item Color" lists the named colours and "Custom...", which opens the colour dialog for any
// colour; with no colour chosen the item is white.
class TaDlgWaitListItem : public QDialog {
    Q_OBJECT

public:
    static const QString customEntry;

    explicit TaDlgWaitListItem(QWidget *parent = nullptr);

    QComboBox *itemColor() const { return m_color; }
    QLineEdit *caption() const { return m_caption; }
    QPlainTextEdit *notes() const { return m_notes; }

    // The stored colour code of the chosen entry.
    qint32 color() const;
    QString captionText() const;
    QString notesText() const;
    // The dialog as "Edit" opens it: the item's caption and notes, no colour chosen.
    void setItem(const QString &caption, const QString &notes);

private:
    void colorChosen(int index);

    QComboBox *m_color;
    QLineEdit *m_caption;
    QPlainTextEdit *m_notes;
    int m_lastChoice = -1;
};

#pragma once

#include <QDialog>

class Dataset;
class FieldBinding;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TPictureView;

// The client editor "Client Management": edits the client row that a command put into insert or
// edit state. OK checks the names, gives a new client its code and posts; a refused or failed post
// keeps the editor open with everything typed. Every other way of closing cancels the row.
class TClientManage : public QDialog {
    Q_OBJECT
public:
    static QString refusalText();

    explicit TClientManage(Dataset &client, QWidget *parent = nullptr);

    // Shows the editor modally, centred on the screen, over the row being inserted or edited.
    int execute();

    // Picture operations on the row being edited; nothing is stored until OK.
    void openPicture();
    void pastePicture();
    void cutPicture();
    void copyPicture();
    void clearPicture();

    QLineEdit *First = nullptr;
    QLineEdit *Last = nullptr;
    QLineEdit *Internal = nullptr;
    QLineEdit *RefKey = nullptr;
    QLineEdit *Company = nullptr;
    QLineEdit *Bus = nullptr;
    QLineEdit *Home = nullptr;
    QLineEdit *Fax = nullptr;
    QLineEdit *Cell = nullptr;
    QLineEdit *Email = nullptr;
    QPlainTextEdit *Address = nullptr;
    QLineEdit *City = nullptr;
    QLineEdit *Province = nullptr;
    QLineEdit *Postal = nullptr;
    QLineEdit *Country = nullptr;
    QPlainTextEdit *AltAddress = nullptr;
    QLineEdit *AltCity = nullptr;
    QLineEdit *AltProvince = nullptr;
    QLineEdit *AltPostal = nullptr;
    QLineEdit *AltCountry = nullptr;
    QPlainTextEdit *Notes = nullptr;
    TPictureView *Picture = nullptr;
    QMenu *PictureMenu = nullptr;
    QPushButton *OK = nullptr;
    QPushButton *Cancel = nullptr;

public slots:
    void accept() override;
    void reject() override;

private:
    QWidget *clientInfo();
    QWidget *contactInfo();
    QWidget *addressInfo();
    QWidget *notes();
    QWidget *picture();
    QLineEdit *edit(const QString &objectName, const char *column, int maxLength);
    void post();
    void setPicture(const QVariant &data);
    void showPicture();

    Dataset &m_client;
    FieldBinding *m_binding;
};

#pragma once

#include "clientfields.h"

#include <QDialog>

class Dataset;
class FieldBinding;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QLayout;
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

private:
    FieldBinding *m_binding; // made before the boxes it binds

public:
    ClientInfoBoxes Info;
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
    QWidget *group(const QString &title, QLayout *content);
    QWidget *addressInfo();
    QWidget *notes();
    QWidget *picture();
    void post();
    void setPicture(const QVariant &data);
    void showPicture();

    Dataset &m_client;
};

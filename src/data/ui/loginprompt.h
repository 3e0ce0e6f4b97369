#pragma once

#include "core/formstorage.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TDataAcc;
class Tconnect;

// "Login": user name, password, SQL role and database (and the server's address in remote mode).
// Ok connects the data module's main connection and opens the shared datasets; a failed attempt
// keeps the dialog open with everything typed. Cancel before the main window was ever shown ends
// the program.
class TLogin : public QDialog {
    Q_OBJECT
public:
    explicit TLogin(QWidget *parent = nullptr);
    ~TLogin() override;

    // The objects the login works with, created after it at start-up.
    void setDataModule(TDataAcc *data) { m_data = data; }
    void setConnectWindow(Tconnect *window) { m_connectWindow = window; }
    void setHelpWindow(QWidget *window) { m_helpWindow = window; }

    // File > Connect To Database: drops the connection and asks again; on Cancel the previous
    // connection is made again (a failure there propagates to the caller).
    void Reconnect();

    // Mode switches; the radio buttons themselves are not shown, the mode comes from the settings.
    void rbLocalClick();
    void rbRemoteClick();
    bool remoteMode() const;

    void accept() override; // "Ok"
    void reject() override; // Cancel, Escape, or closing the window

    QComboBox *UserName = nullptr;
    QLineEdit *Password = nullptr;
    QComboBox *SQLRole = nullptr;
    QLineEdit *Database = nullptr;
    QToolButton *BrowseDatabase = nullptr;
    QLineEdit *ServerAddress = nullptr;
    QRadioButton *rbLocal = nullptr;
    QRadioButton *rbRemote = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *HelpButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    bool connectDatabase();
    void writeModeAndRole();
    int selectedRoleIndex() const;
    void browseDatabase();
    void showHelp();

    TDataAcc *m_data = nullptr;
    Tconnect *m_connectWindow = nullptr;
    QWidget *m_helpWindow = nullptr;
    FormStorage m_storage;
    QStringList m_remembered;
};

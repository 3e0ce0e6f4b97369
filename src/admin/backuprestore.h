#pragma once

#include "adminbackup.h"
#include "adminsecurity.h"
#include "adminserver.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class TDataAcc;

// "User List" of the role tab: its items are dragged onto the role tree.
class TAdminUserList : public QListWidget {
    Q_OBJECT
public:
    explicit TAdminUserList(QWidget *parent = nullptr);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
};

// "User/Role Tree": roles with the users holding them; takes users from the user list only, and its
// nodes are dragged onto the revoke area.
class TAdminRoleTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TAdminRoleTree(QWidget *parent = nullptr);

signals:
    void userDropped(const QString &user, QTreeWidgetItem *target);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
};

// "Drop Here From / Tree to Revoke": takes nodes of the role tree only.
class TAdminRevokeArea : public QLabel {
    Q_OBJECT
public:
    explicit TAdminRevokeArea(TAdminRoleTree *tree, QWidget *parent = nullptr);

signals:
    void nodeDropped(QTreeWidgetItem *node);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TAdminRoleTree *m_tree;
};

// "Database Administration": backup and restore, the server's users, roles and their permissions,
// over a connection of its own as SYSDBA. Made once and reused; it opens on the last tab used.
class TAdminPanel : public QDialog {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Database Administration");
    static inline const QString sysdbaQuestion =
        QStringLiteral("Are you sure you want to change the system admin password?");
    static inline const QString revokeRoleNode = QStringLiteral("Please select a user to revoke role from");

    TAdminPanel(TDataAcc &data, QWidget *parent = nullptr);
    ~TAdminPanel() override;

    // "Database Admin": connects as SYSDBA and shows the dialog modally; nothing when the login is
    // cancelled, the server's error when it is refused.
    void Open();
    // The same without the modal loop (tests and the look under a virtual display).
    bool connectAndShow();

    TAdminServer &server() { return m_server; }
    TBackupRestore &backupRestore() { return m_backup; }

    // ---- "Backup/Restore"
    void backupDatabase();
    void restoreDatabase();
    // ---- "User Management"
    void loadUserTab();
    void chooseUser();
    void newUser();
    void applyUser();
    void deleteUser();
    void cancelUser();
    // ---- "Role Info"
    void loadRoleTab();
    void chooseRole();
    void newRole();
    void editPermissions();
    void applyRole();
    void deleteRole();
    void cancelRole();
    void grantRoleByDrop(const QString &user, QTreeWidgetItem *target);
    void revokeRoleByDrop(QTreeWidgetItem *node);
    Permissions gridPermissions() const;
    bool gridEditable() const { return m_gridEditable; }
    bool enteringUser() const;
    bool enteringRole() const;

    QTabWidget *Tabs = nullptr;
    // "Backup/Restore"
    QPushButton *BackupButton = nullptr;
    QPushButton *RestoreButton = nullptr;
    QPlainTextEdit *BackupLog = nullptr;
    QProgressBar *Progress = nullptr;
    QLabel *LastVerified = nullptr;
    // "User Management"
    QStackedWidget *UserNameStack = nullptr;
    QComboBox *UserList = nullptr;
    QLineEdit *UserNameEdit = nullptr;
    QLineEdit *Password = nullptr;
    QLineEdit *ConfirmPassword = nullptr;
    QComboBox *SQLRole = nullptr;
    QLineEdit *FirstName = nullptr;
    QLineEdit *MiddleName = nullptr;
    QLineEdit *LastName = nullptr;
    QPushButton *UserNew = nullptr;
    QPushButton *UserApply = nullptr;
    QPushButton *UserDelete = nullptr;
    QPushButton *UserCancel = nullptr;
    QPlainTextEdit *UserLog = nullptr;
    // "Role Info"
    TAdminUserList *RoleUserList = nullptr;
    TAdminRoleTree *RoleTree = nullptr;
    TAdminRevokeArea *RevokeArea = nullptr;
    QStackedWidget *RoleNameStack = nullptr;
    QComboBox *RoleList = nullptr;
    QLineEdit *RoleNameEdit = nullptr;
    QPushButton *RoleNew = nullptr;
    QPushButton *RoleCancel = nullptr;
    QPushButton *RoleDelete = nullptr;
    QPushButton *RoleApply = nullptr;
    QPushButton *RoleEdit = nullptr;
    QTableWidget *Grid = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildBackupTab();
    QWidget *buildUserTab();
    QWidget *buildRoleTab();
    void tabShown(int index);
    void showLastVerified();
    void resetUserForm();
    void userEdited();
    void setUserButtons(bool browsing);
    void changeSysdbaPassword(const db::ServerUser &user, const QString &password);
    void fillGrid(const Permissions &permissions);
    void setGridEditable(bool editable);
    void setRoleBrowsing();
    void reloadRoleList(const QString &select);
    void buildRoleTree();
    // Runs a user action; an error is shown the way the event loop shows it.
    void guarded(const std::function<void()> &action);

    TDataAcc &m_data;
    TAdminServer m_server;
    TBackupRestore m_backup;
    TAdminSecurity m_security;
    bool m_gridEditable = false;
    bool m_filling = false;
    int m_lastTab = 0;
};

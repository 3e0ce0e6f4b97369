#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListView;
class QTreeView;

// "Load User Reports": a drive list, a folder tree and a file list, linked, opening at the
// application folder's "user_reports" every time; the chosen template's name, author and
// description are shown before it runs. OK runs the chosen template and closes when its preview
// closes.
class TUserReports : public QDialog {
    Q_OBJECT

public:
    explicit TUserReports(QWidget *parent = nullptr);

    // What OK does with the chosen file (load and show it).
    void setRun(std::function<void(const QString &path)> run) { m_run = std::move(run); }

    QString folder() const;
    void setFolder(const QString &path);
    QString selectedFile() const;
    void selectFile(const QString &path);
    // The folder every showing starts in.
    static QString userReportsFolder();

    QComboBox *driveList() const { return m_drives; }
    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *authorBox() const { return m_author; }
    QLineEdit *descriptionBox() const { return m_description; }
    QCheckBox *userReportBox() const { return m_isUserReport; }

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fileChosen();
    void fillDrives();

    std::function<void(const QString &)> m_run;
    QComboBox *m_drives = nullptr;
    QTreeView *m_tree = nullptr;
    QListView *m_files = nullptr;
    QFileSystemModel *m_dirModel = nullptr;
    QFileSystemModel *m_fileModel = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_author = nullptr;
    QLineEdit *m_description = nullptr;
    QCheckBox *m_isUserReport = nullptr;
};

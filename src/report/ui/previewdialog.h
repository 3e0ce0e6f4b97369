#pragma once

#include "report/preparedreport.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace report {

class PageStrip;

// The modal preview of a prepared report: the pages one below the other, page navigation, zoom,
// find, printing through the system's print dialog, exports (PDF, PNG, JPEG, HTML, text, and any
// the caller adds), and saving and opening prepared reports. Files are chosen and errors shown
// through the program's interaction service.
class PreviewDialog : public QDialog {
    Q_OBJECT

public:
    explicit PreviewDialog(QWidget *parent = nullptr);
    ~PreviewDialog() override;

    void setReport(PreparedReport report);
    const PreparedReport &report() const { return m_report; }

    // An export of the caller's own ("LEDES 1998B..."): chosen from the Export menu, it asks for a
    // file with the filter and passes the path on.
    void addExport(const QString &caption, const QString &filter, std::function<void(const QString &path)> write);

    int pageCount() const { return int(m_report.pages.size()); }
    int currentPage() const; // 0-based
    void goToPage(int page);
    // Zoom in percent of the printed size; 0 fits the page width, -1 the whole page.
    void setZoom(int percent);
    double zoomFactor() const { return m_zoom; }
    // Finds the next memo containing the text (any letter case) after the current find; false when
    // there is none (the search then starts again from the first page).
    bool findNext(const QString &text);
    QRectF currentFind() const { return m_findRect; }
    int currentFindPage() const { return m_findPage; }

    // Prints every page, or the printer's page range, on a printer already set up.
    void print(QPrinter &printer) const;

    // The commands of the window, for menus and tests.
    QAction *printAction() const { return m_print; }
    QAction *openAction() const { return m_open; }
    QAction *saveAction() const { return m_save; }
    QMenu *exportMenu() const { return m_exportMenu; }

    // Exports by kind ("pdf", "png", "jpeg", "html", "text"), asking for the file.
    void exportAs(const QString &kind);
    void savePrepared();
    void openPrepared();
    void printWithDialog();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildToolBar();
    void updateZoom();
    void updatePageBox();
    void scrolled();
    QString askSaveFile(const QString &title, const QString &filter, const QString &suffix);

    PreparedReport m_report;
    QToolBar *m_bar = nullptr;
    QScrollArea *m_scroll = nullptr;
    PageStrip *m_strip = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QAction *m_print = nullptr;
    QAction *m_open = nullptr;
    QAction *m_save = nullptr;
    QMenu *m_exportMenu = nullptr;
    double m_zoom = 1.0;
    int m_zoomMode = 100;
    int m_findPage = -1;
    int m_findObject = -1;
    QRectF m_findRect;
    bool m_syncingPage = false;
};

} // namespace report

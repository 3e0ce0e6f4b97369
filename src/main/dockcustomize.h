#pragma once

#include <QDialog>

class QCheckBox;
class QListWidget;
class QTabWidget;
class TDockSite;

// The docking customization dialog: the docking options (style, floating, closing, tabbing), the
// panels shown or hidden, and pages the program adds (the layouts page).
class TDockCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit TDockCustomizeDialog(TDockSite &site, QWidget *parent = nullptr);

    void addPage(QWidget *page, const QString &title);
    // Shows the dialog modally on the page with the given title (the first page when empty).
    void execute(const QString &pageTitle = QString());
    // Selects a page without showing the dialog.
    void selectPage(const QString &pageTitle);

    QTabWidget *pages() const { return m_pages; }
    QListWidget *styleList() const { return m_styles; }
    QListWidget *panelList() const { return m_panels; }

private:
    void syncFromSite();

    TDockSite &m_site;
    QTabWidget *m_pages;
    QListWidget *m_styles;
    QCheckBox *m_floatable;
    QCheckBox *m_closable;
    QCheckBox *m_tabbed;
    QListWidget *m_panels;
    bool m_syncing = false;
};

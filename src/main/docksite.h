#pragma once

#include "dockarrangement.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>

class QVBoxLayout;

// One panel of the workspace. Its object name is its identity key, by which saved arrangements
// refer to it; until its view is built it shows an empty frame with its caption.
class TDockPanel : public QDockWidget {
    Q_OBJECT
public:
    TDockPanel(const QString &panelName, const QString &key, const QString &caption, const QIcon &image,
               bool visibleAtFirstStart, QWidget *parent = nullptr);

    const QString &panelName() const { return m_panelName; } // aqClientMain, aqInvoice, ...
    QString key() const { return objectName(); }
    QIcon image() const { return windowIcon(); }
    bool visibleAtFirstStart() const { return m_visibleAtFirstStart; }

    // Puts the panel's view in place of the empty frame (or of an earlier view).
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    // The widget that holds the view; carries the panel's tag (99: keeps the unskinned look).
    QWidget *holder() const { return m_holder; }

private:
    QString m_panelName;
    bool m_visibleAtFirstStart;
    QWidget *m_holder;
    QVBoxLayout *m_holderLayout;
    QWidget *m_content = nullptr;
};

// The docking site that fills the main window: it holds the panels, saves and restores their
// arrangement, shows the chosen docking style and knows the panel last worked in.
class TDockSite : public QMainWindow, public TDockArrangement {
    Q_OBJECT
public:
    static const QString Key; // the site's own identity key

    explicit TDockSite(QWidget *parent = nullptr);
    ~TDockSite() override;

    void addPanel(TDockPanel *panel, Qt::DockWidgetArea area);
    QList<TDockPanel *> panels() const { return m_panels; }
    TDockPanel *panelByName(const QString &panelName) const;
    TDockPanel *panelByKey(const QString &key) const;

    // Arrangement files: the site's saved state and its panel list, as a small INI file.
    void saveToFile(const QString &path) const override;
    void loadFromFile(const QString &path) override;

    int dockingStyle() const { return m_style; }
    void setDockingStyle(int index);
    bool setDockingStyleByName(const QString &name);
    // Rules added after the docking style's own (the skin's background for the site).
    void setExtraStyleSheet(const QString &sheet);

    // Docking options of the customization dialog, kept with each saved arrangement.
    bool panelsFloatable() const { return m_floatable; }
    void setPanelsFloatable(bool on);
    bool panelsClosable() const { return m_closable; }
    void setPanelsClosable(bool on);
    bool tabbedDocking() const { return m_tabbed; }
    void setTabbedDocking(bool on);

    // Makes the panel visible wherever the arrangement puts it and brings it to the front of its
    // group.
    void showPanel(TDockPanel *panel);
    // Hides every floating panel window; docked panels stay.
    void hideFloatingPanels();
    // The panel the user last worked in or showed, if it is still open.
    TDockPanel *activePanel() const;
    // "Docked", "Tabbed", "Floating" or "Hidden".
    static QString stateName(const TDockPanel *panel);
    static bool isOpen(const TDockPanel *panel);

signals:
    void dockingStyleChanged(int index);

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    void applyStyleSheet();
    // The title bar button images in a colour, as files the style sheet can name.
    QString titleButtonImage(const QString &kind, const QColor &colour);
    void applyDockOptions();
    void applyPanelFeatures(TDockPanel *panel) const;

    QList<TDockPanel *> m_panels;
    int m_style = -1;
    QString m_extraSheet;
    bool m_floatable = true;
    bool m_closable = true;
    bool m_tabbed = true;
    QPointer<TDockPanel> m_active;
    QTemporaryDir m_images;
};

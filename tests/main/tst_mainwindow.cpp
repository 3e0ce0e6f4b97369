// The main window without a database: menus, commands, tool bars, panels, layouts, styles, skins.
#include "../app/shellfixture.h"

#include "core/errors.h"
#include "testdb.h"

#include "main/commandset.h"
#include "main/dockcustomize.h"
#include "main/docksite.h"
#include "main/layoutframe.h"
#include "main/layoutman.h"
#include "main/mainwindow.h"
#include "main/skinengine.h"
#include "main/windowlistform.h"

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Builds the path of a skin file shipped in the source tree's runtime resources. Nothing checks
// that the file exists; `installSkin` and `TSkin::fromFile` find that out.
QString shippedSkin(const QString &name)
{
    return TestDatabase::sourceDir() + "/resources/runtime/skin/" + name;
}

// The items of a menu: captions, "-" for separators.
QStringList itemsOf(const QMenu *menu)
{
    QStringList out;
    // Separators become "-" so that rows in `menus_data` can list them as plain strings alongside
    // the captions.
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Walks `path` from the menu bar downwards, matching each step against action texts exactly, with
// any '&' mnemonic. Only actions that carry a submenu match, and if several do, the last one wins.
// Returns nullptr if any step is missing, and also for an empty path, because the loop never runs.
QMenu *menuAt(const TMainInterface &w, const QStringList &path)
{
    // Looks for the first `QMenuBar` inside the `MenuBar` tool bar; nothing guards against there
    // being none.
    const auto *bar = w.MenuBar->findChild<QMenuBar *>();
    QList<QAction *> actions = bar->actions();
    QMenu *menu = nullptr;
    for (const QString &step : path) {
        // Reset on every step, so a step that fails returns nullptr rather than the menu reached
        // by the previous step.
        menu = nullptr;
        for (QAction *a : actions)
            if (a->text() == step && a->menu())
                menu = a->menu();
        if (!menu)
            return nullptr;
        // The next step is searched only among the items of the menu just found, not among the
        // whole bar.
        actions = menu->actions();
    }
    return menu;
}

// All steps but the last lead to a menu through `menuAt`; the last step is matched against every
// action in that menu, with or without a submenu, and the first match is returned. A one-step path
// gives `menuAt` an empty path and so always yields nullptr, which means top-level bar entries
// cannot be fetched this way.
QAction *itemAt(const TMainInterface &w, const QStringList &path)
{
    QMenu *menu = menuAt(w, path.mid(0, path.size() - 1));
    if (menu)
        for (QAction *a : menu->actions())
            if (a->text() == path.last())
                return a;
    return nullptr;
}

// Both conditions are required. A shown widget whose whole area is covered by something else has
// an empty visible region and does not count as in front.
bool inFront(const TDockPanel *p)
{
    return p->isVisible() && !p->visibleRegion().isEmpty();
}

// Records the web addresses handed to the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they were opened, so tests can compare them as an ordered list.
    QList<QUrl> urls;
public slots:
    // The slot name must match the "open" member name passed to `QDesktopServices::setUrlHandler`,
    // which invokes it by name.
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// Each private slot is a test function that QtTest runs with `init` before it and `cleanup` after
// it, so every test starts from a fresh fixture and an empty program folder.
class TestMainInterface : public QObject {
    Q_OBJECT

private:
    // Created anew in `init` and destroyed in `cleanup`; it supplies the scripted interaction and
    // the application folder used by `ask()` and `app()`.
    std::unique_ptr<ShellFixture> m_fixture;
    // Temporary folder handed to the window as its program folder; layout files such as
    // "ini/1.docking" and "ini/dockstruct.ini" are written here.
    std::unique_ptr<QTemporaryDir> m_program;
    // The scripted interaction records every dialog the window asks for (`asked()`, `texts()`) and
    // supplies prepared answers such as `answerFile`.
    ScriptedInteraction &ask() { return *m_fixture->interaction; }
    // Paths are built by appending directly, as in `app() + "skin/current.skn"`, so this folder
    // string is used as ending in a separator.
    QString app() const { return m_fixture->appFolder(); }

    // A window as a user gets it: normal state, 1000 x 700, shown.
    std::unique_ptr<TMainInterface> openWindow()
    {
        // Writes the window state only when none is stored yet. A second `openWindow` in the same
        // test therefore keeps whatever the first window stored when it closed.
        Settings s;
        if (!s.contains(keys::FormState::State.path)) {
            s.write(keys::FormState::State, 1);
            s.write(keys::FormState::Width, 1000);
            s.write(keys::FormState::Height, 700);
        }
        // The window is shown before being returned; the skin tests rely on the skin being applied
        // at this first show.
        auto w = std::make_unique<TMainInterface>();
        w->show();
        return w;
    }
    // Copies a shipped skin into the application's skin folder under the name `as`, for example
    // "harbour.skn" installed as "current.skn".
    void installSkin(const QString &shipped, const QString &as)
    {
        // Creates the skin folder if it is missing; `mkpath` succeeds when it already exists.
        QDir().mkpath(app() + "skin");
        // `QFile::copy` does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(app() + "skin/" + as);
        QVERIFY(QFile::copy(shippedSkin(shipped), app() + "skin/" + as));
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<ShellFixture>();
        m_program = std::make_unique<QTemporaryDir>();
        // Static setting read by every `TMainInterface` made afterwards; it points layout storage
        // at this test's temporary folder.
        TMainInterface::setProgramFolder(m_program->path());
    }
    // Runs in the reverse order of `init`: the static program folder is cleared before the folder
    // it names is deleted, and the fixture goes last.
    void cleanup()
    {
        TMainInterface::setProgramFolder(QString());
        m_program.reset();
        m_fixture.reset();
    }

    // ---- menus and commands

    void menus_data()
    {
        // `path` holds menu captions from the bar downwards, with '&' where the caption has one;
        // `items` holds the expected captions in order, with "-" for each separator.
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("File") << QStringList{"File"} << QStringList{"Connect To Database", "E&xit"};
        QTest::newRow("Edit") << QStringList{"&Edit"}
                              << QStringList{"&Undo", "-", "Cu&t", "&Copy", "&Paste", "-", "Select &All", "&Delete"};
        QTest::newRow("Clients") << QStringList{"Clients"}
                                 << QStringList{"Actions",         "Navigate",    "-", "Client Summary",
                                                "Client Panel",    "Client List", "-", "Email Client",
                                                "Document Manager"};
        QTest::newRow("Clients/Actions") << QStringList{"Clients", "Actions"} << QStringList{"New", "Edit", "Delete"};
        QTest::newRow("Clients/Navigate")
            << QStringList{"Clients", "Navigate"} << QStringList{"First", "Prior", "Next", "Last"};
        QTest::newRow("Billing") << QStringList{"Billing"}
                                 << QStringList{"Invoice", "-", "Time Entries", "Disbursements", "Show", "Summary"};
        QTest::newRow("Billing/Invoice") << QStringList{"Billing", "Invoice"}
                                         << QStringList{"New", "Edit Current", "Delete Current", "-", "Navigate"};
        QTest::newRow("Billing/Invoice/Navigate")
            << QStringList{"Billing", "Invoice", "Navigate"} << QStringList{"First", "Prior", "Next", "Last"};
        QTest::newRow("Billing/Time Entries")
            << QStringList{"Billing", "Time Entries"} << QStringList{"New", "Edit Current", "Delete Current"};
        QTest::newRow("Billing/Disbursements")
            << QStringList{"Billing", "Disbursements"} << QStringList{"New", "Edit Current", "Delete Current"};
        QTest::newRow("Reports") << QStringList{"Reports"}
                                 << QStringList{"User Defined Reports", "-",           "Final Invoice",
                                                "Disbursement Report",  "Time Report", "Conflict Report"};
        QTest::newRow("Planner") << QStringList{"Planner"}
                                 << QStringList{"Resources", "Show", "-", "ToDo List", "Contacts", "-", "Print"};
        QTest::newRow("Planner/Resources")
            << QStringList{"Planner", "Resources"} << QStringList{"New", "Edit", "Delete"};
        QTest::newRow("Search") << QStringList{"Search"}
                                << QStringList{"Simple Search", "Incremental Search", "Advanced Search"};
        QTest::newRow("Tools") << QStringList{"Tools"}
                               << QStringList{"Quick Timer", "Conflict Checker", "Launch Web Browser",
                                              "-",           "Configuration",    "Wizards"};
        QTest::newRow("Tools/Configuration")
            << QStringList{"Tools", "Configuration"} << QStringList{"Options", "&Appearance Setup", "Database Admin"};
        // A third-level path: the submenu caption includes its mnemonic ampersand, so the step
        // must include it too.
        QTest::newRow("Appearance Setup") << QStringList{"Tools", "Configuration", "&Appearance Setup"}
                                          << QStringList{"Choose Skin", "Default Skin", "Skinned"};
        QTest::newRow("Tools/Wizards") << QStringList{"Tools", "Wizards"}
                                       << QStringList{"Time Wizard", "Setup Wizard", "Disbursement Wizard",
                                                      "Invoice Type Wizard", "Profile Wizard"};
        QTest::newRow("Window") << QStringList{"&Window"}
                                << QStringList{"Customize Layout", "Dock Layout Editor", "-", "&Set Default Docks"};
        QTest::newRow("Help") << QStringList{"Help"} << QStringList{"Contents", "About", "Info Tool"};
    }

    void menus()
    {
        QFETCH(QStringList, path);
        QFETCH(QStringList, items);
        // A plain window that is never shown; menus already exist after construction.
        TMainInterface w;
        const auto *bar = w.MenuBar->findChild<QMenuBar *>();
        QStringList top;
        for (const QAction *a : bar->actions())
            top << a->text();
        // The top-level order is checked in every row, not only in a dedicated one.
        QCOMPARE(top, (QStringList{"File", "&Edit", "Clients", "Billing", "Reports", "Planner", "Search", "Tools",
                                   "&Window", "Help"}));
        // A null result means some step of the path was not found as a submenu.
        QMenu *menu = menuAt(w, path);
        QVERIFY(menu);
        QCOMPARE(itemsOf(menu), items);
    }

    // Each row gives a command's name, caption, hint and category. An empty hint means the command
    // has no hint text.
    void commands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("category");
        QTest::newRow("AcExit") << "AcExit"
                                << "E&xit"
                                << "Exit Program"
                                << "File";
        QTest::newRow("AcClient_Reset") << "AcClient_Reset"
                                        << "Reset"
                                        << "Clear Search"
                                        << "Appearance";
        QTest::newRow("AcEmailClient") << "AcEmailClient"
                                       << "Email Client"
                                       << "Email Client"
                                       << "Tools";
        QTest::newRow("AcDocket_Close") << "AcDocket_Close"
                                        << "Close"
                                        << "Close Docket"
                                        << "Docket";
        QTest::newRow("AcTime_Delete") << "AcTime_Delete"
                                       << "Delete Time Entry"
                                       << "Delete Time Entry"
                                       << "Time";
        QTest::newRow("AcDisbursement_New") << "AcDisbursement_New"
                                            << "New Disbursement"
                                            << "New Disbursement"
                                            << "Disbursements";
        QTest::newRow("AcViewREZ") << "AcViewREZ"
                                   << "REZ Quick Report"
                                   << "REZ Report"
                                   << "REZ Reports";
        QTest::newRow("AcREZ_North") << "AcREZ_North"
                                     << "REZ Docket Northern"
                                     << ""
                                     << "REZ Reports";
        QTest::newRow("AcUserReport") << "AcUserReport"
                                      << "User Report"
                                      << "Load an add-on report"
                                      << "Reports";
        QTest::newRow("AcResetFinalQueries") << "AcResetFinalQueries"
                                             << "Reset Data"
                                             << "Reset Data"
                                             << "Misc";
        QTest::newRow("AcConfig") << "AcConfig"
                                  << "Config"
                                  << "Configure Options"
                                  << "Options";
        QTest::newRow("AcDocketWizard") << "AcDocketWizard"
                                        << "Invoice Type Wizard"
                                        << ""
                                        << "Wizard";
        QTest::newRow("AcHelpContents") << "AcHelpContents"
                                        << "Contents"
                                        << "Help Contents"
                                        << "Help";
        QTest::newRow("AcAbout") << "AcAbout"
                                 << "About Quillbrook"
                                 << "About Quillbrook"
                                 << "Help";
        QTest::newRow("AcClient_Order") << "AcClient_Order"
                                        << "Order Rows"
                                        << "Order Rows"
                                        << "Appearance";
        QTest::newRow("AcDocket_Post") << "AcDocket_Post"
                                       << "Save"
                                       << "Save"
                                       << "Docket";
        QTest::newRow("DisbursementPrior") << "DisbursementPrior"
                                           << "Prior"
                                           << "Prior"
                                           << "Disbursements";
        QTest::newRow("AcWorkTypeInsert") << "AcWorkTypeInsert"
                                          << "New"
                                          << "New"
                                          << "WorkType";
        QTest::newRow("AcWorkCatDelete") << "AcWorkCatDelete"
                                         << "Delete"
                                         << "Delete"
                                         << "WCats";
        QTest::newRow("AccOffEditProf") << "AccOffEditProf"
                                        << "Edit"
                                        << "Edit"
                                        << "Office";
        QTest::newRow("Ac_CacelCertification") << "Ac_CacelCertification"
                                               << "Cancel"
                                               << "Cancel"
                                               << "Certifications";
        QTest::newRow("AcDForCatsRefresh") << "AcDForCatsRefresh"
                                           << "Refresh"
                                           << "Refresh"
                                           << "DForCats";
        QTest::newRow("AcCategoryPost") << "AcCategoryPost"
                                        << "Save"
                                        << "Save"
                                        << "Category";
        QTest::newRow("AcClientTypeNew") << "AcClientTypeNew"
                                         << "New"
                                         << "New"
                                         << "ClientType";
        QTest::newRow("EditDelete") << "EditDelete"
                                    << "&Delete"
                                    << "Erase the selection"
                                    << "Edit";
    }

    // The command set is built on its own, with no window. `find` looks a command up by name and
    // yields null for an unknown name, which `QVERIFY` reports.
    void commands()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, category);
        TCommandSet set;
        TCommand *c = set.find(name);
        QVERIFY(c);
        QCOMPARE(c->caption(), caption);
        QCOMPARE(c->hint(), hint);
        QCOMPARE(c->category(), category);
    }

    // The expected list fixes both which commands have keys and the order in which `set.all()`
    // yields them. All other commands must have an empty shortcut.
    void onlyTextEditingCommandsHaveShortcuts()
    {
        TCommandSet set;
        QStringList withKeys;
        // `QKeySequence::toString` defaults to portable text such as "Ctrl+Z", independent of the
        // platform's native key names.
        for (const TCommand *c : set.all())
            if (!c->shortcut().isEmpty())
                withKeys << c->name() + "=" + c->shortcut().toString();
        QCOMPARE(withKeys, (QStringList{"EditUndo=Ctrl+Z", "EditCut=Ctrl+X", "EditCopy=Ctrl+C", "EditPaste=Ctrl+V",
                                        "EditSelectAll=Ctrl+A", "EditDelete=Shift+Del"}));
    }

    // Every command that is not a dataset command must be enabled in a freshly opened window.
    // `QVERIFY2` reports the failing command's name.
    void programCommandsAreNeverDisabled()
    {
        auto w = openWindow();
        // `qobject_cast` yields null for non-dataset commands, so only those are checked here.
        for (const TCommand *c : w->commands().all())
            if (!qobject_cast<const TDatasetCommand *>(c))
                QVERIFY2(c->isEnabled(), qPrintable(c->name()));
        // Dataset commands without their dataset can do nothing and say so by being off.
        QVERIFY(!w->commands().AcClient_Next->isEnabled());
    }

    // A command with no operation answers with a notice instead of acting; this checks the
    // notice's exact text and that its title is the application's display name.
    void commandNotBuiltYetSaysSo()
    {
        auto w = openWindow();
        // `itemAt` returns null if the path is missing, which would crash here rather than fail,
        // so the path must match the menus exactly.
        itemAt(*w, {"Reports", "Final Invoice"})->trigger();
        QCOMPARE(ask().texts(), QStringList{"\"Final Docket\" is not available in this version yet."});
        QCOMPARE(ask().asked()[0].title, QGuiApplication::applicationDisplayName());
    }

    // `setOperation` gives the command its behaviour. Both the menu item and a direct `trigger` of
    // the command run that same operation, which is why the count reaches 2.
    void aCommandRunsItsOperationFromEveryItem()
    {
        auto w = openWindow();
        int runs = 0;
        w->commands().AcDocket_Edit->setOperation([&runs] { ++runs; });
        itemAt(*w, {"Billing", "Invoice", "Edit Current"})->trigger();
        w->commands().AcDocket_Edit->trigger();
        QCOMPARE(runs, 2);
        // Once an operation is set, the "not available" notice is no longer shown.
        QVERIFY(ask().asked().isEmpty());
    }

    // Edit commands act on whichever widget has focus, so the window must be active and the line
    // edit focused before any command is triggered.
    void textEditingActsOnTheFocusedBox()
    {
        auto w = openWindow();
        auto *edit = new QLineEdit("hello world");
        // The line edit becomes the client panel's content, so it lives inside the shown window
        // and can take focus there.
        w->aqClientMain->setContent(edit);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Focus changes arrive through events, so the test waits with `QTRY_COMPARE` instead of
        // checking once.
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        TCommandSet &c = w->commands();
        itemAt(*w, {"&Edit", "Select &All"})->trigger();
        QCOMPARE(edit->selectedText(), QString("hello world"));
        c.EditCopy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("hello world"));
        // Starting at index 5 and taking 6 characters selects " world", so deleting it leaves
        // "hello".
        edit->setSelection(5, 6);
        c.EditDelete->trigger();
        QCOMPARE(edit->text(), QString("hello"));
        // Undo puts back the deleted text, showing that Delete went through the edit's own undo
        // history.
        c.EditUndo->trigger();
        QCOMPARE(edit->text(), QString("hello world"));
        c.EditSelectAll->trigger();
        // Cut after Select All empties the box and leaves the full text on the clipboard; Paste
        // then restores it.
        c.EditCut->trigger();
        QCOMPARE(edit->text(), QString());
        c.EditPaste->trigger();
        QCOMPARE(edit->text(), QString("hello world"));
    }

    // URL handlers registered with `QDesktopServices` catch every `openUrl` for their scheme, so
    // nothing is really opened; only the addresses are recorded.
    void helpWebAndInfoTool()
    {
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler("file", &recorder, "open");
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        auto w = openWindow();
        w->commands().AcHelpContents->trigger();
        itemAt(*w, {"Tools", "Launch Web Browser"})->trigger();
        // The handlers are removed before the comparison, so a failing `QCOMPARE` still leaves
        // later tests with the default handlers.
        QDesktopServices::unsetUrlHandler("file");
        QDesktopServices::unsetUrlHandler("https");
        // Help Contents opens the local help page from the application's help folder, and Launch
        // Web Browser opens `makerWebAddress`, in that order.
        QCOMPARE(recorder.urls, (QList<QUrl>{QUrl::fromLocalFile(app() + "help/brm2006.html"),
                                             QUrl(TMainInterface::makerWebAddress())}));

        // The information tool is started from the application folder and left running.
        QFile tool(app() + "infotool");
        // The tool is a shell script that creates a "started" file in its working directory.
        // Finding that file in the application folder shows the tool was started with that folder
        // as its working directory.
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\ntouch started\n");
        tool.close();
        // Without the owner's execute permission the script could not be started.
        tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
        itemAt(*w, {"Help", "Info Tool"})->trigger();
        // The tool runs as a separate process, so the test waits for the file instead of checking
        // once.
        QTRY_VERIFY(QFile::exists(app() + "started"));
        QVERIFY(ask().asked().isEmpty());
    }

    // Reads the help page from the source tree and checks only that its title text begins as
    // expected.
    void shippedHelpFileExists()
    {
        QFile help(TestDatabase::sourceDir() + "/resources/runtime/help/brm2006.html");
        QVERIFY(help.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(help.readAll());
        QVERIFY(text.contains("<title>Brindlemark 2006"));
    }

    // ---- client name, bars, tray

    void clientNameDisplay()
    {
        // The label shows "Client" until a name is set. `UpdateClientName` joins last and first
        // names with ", ".
        auto w = openWindow();
        QCOMPARE(w->ClientDisplayedLabel->text(), QString("Client"));
        w->UpdateClientName("Smith", "Jane");
        QCOMPARE(w->ClientDisplayedLabel->text(), QString("Smith, Jane"));
        // A null `QVariant` first name gives an empty string after the comma and space, as in
        // "Smith, ".
        w->UpdateClientName("Smith", QVariant());
        QCOMPARE(w->ClientDisplayedLabel->text(), QString("Smith, "));
    }

    // Checks the tool bars' captions and tool tips, that every bar can be moved, and that without
    // a system tray no tray icon is created.
    void toolBars()
    {
        auto w = openWindow();
        QCOMPARE(w->MenuBar->toolTip(), QString("Main Menu"));
        QCOMPARE(w->ProfileBar->toolTip(), QString("Profile Bar"));
        QCOMPARE(w->LayoutBar->windowTitle(), QString("Docking"));
        QCOMPARE(w->LayoutBar->toolTip(), QString("Layout Bar"));
        QCOMPARE(w->WindowBar->windowTitle(), QString("Window"));
        QCOMPARE(w->WindowBar->toolTip(), QString("Window Bar"));
        QCOMPARE(w->ClientNameBar->windowTitle(), QString("Client Name"));
        QCOMPARE(w->ProfileList->toolTip(), QString("Current Profile"));
        QCOMPARE(w->LayoutList->toolTip(), QString("Docking layout"));
        QCOMPARE(w->StyleList->toolTip(), QString("Docking style"));
        for (QToolBar *b : {w->MenuBar, w->ProfileBar, w->LayoutBar, w->WindowBar, w->ClientNameBar})
            QVERIFY(b->isMovable());
        // Without a tray on the desktop there is no icon, and nothing is said about it.
        QVERIFY(!w->trayIcon());
        // No message appears when the tray is missing.
        QVERIFY(ask().asked().isEmpty());
    }

    // The first window is closed in an inner scope, and closing it is what stores the bar
    // positions. Left and Top values are stored for four bars but not for the client name bar.
    void toolBarPositionsAreStored()
    {
        {
            auto w = openWindow();
            w->close();
        }
        Settings s;
        // Keys take the form "PositionalData\<bar><edge>", for example
        // "PositionalData\MenuBarTop".
        for (const char *bar : {"MenuBar", "ProfileBar", "LayoutBar", "WindowBar"})
            for (const char *edge : {"Left", "Top"})
                QVERIFY2(s.contains(QStringLiteral("PositionalData\\%1%2").arg(bar, edge)), bar);
        QVERIFY(!s.contains("PositionalData\\ClientNameBarLeft"));

        // The window bar moved up beside the menu: rows follow the stored tops, order the lefts.
        s.writeInteger("PositionalData\\WindowBarTop", s.readInteger("PositionalData\\MenuBarTop", 0));
        // A left of 2000 lies beyond the menu bar, so the window bar must appear in the menu bar's
        // row to its right. The profile and layout bars keep their own lower row.
        s.writeInteger("PositionalData\\WindowBarLeft", 2000);
        auto w = openWindow();
        QCOMPARE(w->WindowBar->y(), w->MenuBar->y());
        QVERIFY(w->WindowBar->x() > w->MenuBar->x());
        QVERIFY(w->ProfileBar->y() > w->MenuBar->y());
        QCOMPARE(w->LayoutBar->y(), w->ProfileBar->y());
    }

    // At ordinary widths no bar hides anything in its overflow: the Layout and Window bars' buttons
    // give up their texts instead, labels stay with their lists, and the client's name shows. The
    // texts come back when there is room, and the stored arrangement is the user's, not the fit's.
    void barsKeepEveryItemAtOrdinaryWidths_data()
    {
        // Each width is tried unskinned and with two shipped skins, which makes nine rows.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("skin");
        for (int width : {900, 1024, 1280})
            for (const char *skin : {"", "graphite.skn", "harbour.skn"})
                QTest::addRow("%d px %s", width, *skin ? skin : "unskinned") << width << QString(skin);
    }

    void barsKeepEveryItemAtOrdinaryWidths()
    {
        QFETCH(int, width);
        QFETCH(QString, skin);
        // Installed as "current.skn" so the window applies it at its first show.
        if (!skin.isEmpty())
            installSkin(skin, "current.skn");
        // Processes pending events three times, so events posted while earlier ones are handled,
        // such as relayouts after a resize, are done before positions are read.
        const auto settle = [] {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        };
        // Sorts the bars by top and then by left, and starts a new row whenever the top changes.
        // Each row is the bars' object names, each followed by a space. For example, two bars at
        // top 0 and three at top 30 give two strings of two and three names.
        const auto arrangement = [](const TMainInterface &w) {
            QStringList rows; // bars by row, each row left to right
            QList<QToolBar *> bars{w.MenuBar, w.ClientNameBar, w.ProfileBar, w.LayoutBar, w.WindowBar};
            std::sort(bars.begin(), bars.end(), [](const QToolBar *a, const QToolBar *b) {
                return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
            });
            // Starting at -1 forces the first bar to open a row, since bar tops within the window
            // are not negative.
            int top = -1;
            for (const QToolBar *b : bars) {
                if (b->y() != top)
                    rows << QString();
                top = b->y();
                rows.last() += b->objectName() + ' ';
            }
            return rows;
        };
        // Reads a stored bar edge; -1 means the key is missing.
        const auto stored = [](const char *bar, const char *edge) {
            return Settings().readInteger(QStringLiteral("PositionalData\\%1%2").arg(bar, edge), -1);
        };
        const QList<const char *> bars{"MenuBar", "ProfileBar", "LayoutBar", "WindowBar"};

        auto w = openWindow();
        w->UpdateClientName("Baker-Fitzgerald", "Thomas Alexander");
        // At 2400 pixels every bar fits at full size. This gives the reference arrangement and,
        // after `save`, the reference stored tops.
        w->resize(2400, 700);
        settle();
        const QStringList wide = arrangement(*w);
        w->positionalData().save();
        QMap<QString, int> wideTops;
        for (const char *bar : bars)
            wideTops[bar] = stored(bar, "Top");

        // At the narrow width, the tool bar's extension button named "qt_toolbar_ext_button"
        // appears only when some of a bar's items do not fit.
        w->resize(width, 700);
        settle();
        for (QToolBar *b : {w->MenuBar, w->ClientNameBar, w->ProfileBar, w->LayoutBar, w->WindowBar}) {
            const auto *overflow = b->findChild<QToolButton *>("qt_toolbar_ext_button");
            QVERIFY2(!overflow || !overflow->isVisible(), qPrintable(b->objectName()));
        }
        // Every control must stay visible. Each one except the client name label must also keep a
        // visible label whose buddy is that control.
        for (QWidget *control :
             QList<QWidget *>{w->ClientDisplayedLabel, w->ProfileList, w->LayoutList, w->StyleList}) {
            QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
            // If several labels have this buddy, the last one found is the one checked.
            const QLabel *label = nullptr;
            for (const QLabel *l : w->findChildren<QLabel *>())
                if (l->buddy() == control)
                    label = l;
            QVERIFY(control == w->ClientDisplayedLabel || (label && label->isVisible()));
        }
        // The client name label keeps at least 80 pixels, and its text is the whole name, not cut
        // down.
        QVERIFY(w->ClientDisplayedLabel->width() >= 80);
        QCOMPARE(w->ClientDisplayedLabel->text(), QString("Baker-Fitzgerald, Thomas Alexander"));
        // Narrowing must not move bars between rows or change their order within a row.
        QCOMPARE(arrangement(*w), wide);

        // What is stored keeps the rows and the order (a shortened bar only starts further left).
        w->positionalData().save();
        // Saving at the narrow width must keep the tops recorded at the wide width; only the lefts
        // may move, and they keep their order.
        for (const char *bar : bars)
            QCOMPARE(stored(bar, "Top"), wideTops[bar]);
        QVERIFY(stored("ProfileBar", "Left") < stored("LayoutBar", "Left"));
        QVERIFY(stored("LayoutBar", "Left") < stored("WindowBar", "Left"));

        // Skinning switched off and on again changes the bars' widths, not the window's.
        for (int i = 0; i < 2; ++i) {
            // Two toggles turn skinning off and then on again, ending in the starting state. After
            // each toggle, no bar may show its overflow button.
            w->Skinned->trigger();
            settle();
            for (QToolBar *b : {w->MenuBar, w->ClientNameBar, w->ProfileBar, w->LayoutBar, w->WindowBar}) {
                const auto *overflow = b->findChild<QToolButton *>("qt_toolbar_ext_button");
                QVERIFY2(!overflow || !overflow->isVisible(), qPrintable(b->objectName() + " after a skin change"));
            }
        }

        // With room again the buttons show their texts and the name is whole.
        w->resize(2400, 700);
        // Back at full width, every real button on the layout and window bars shows its text
        // beside its icon again. The extension button is skipped.
        settle();
        for (QToolBar *b : {w->LayoutBar, w->WindowBar})
            for (const QToolButton *button : b->findChildren<QToolButton *>())
                if (button->objectName() != "qt_toolbar_ext_button")
                    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        // With room to spare, the name label takes exactly its preferred width.
        QCOMPARE(w->ClientDisplayedLabel->width(), w->ClientDisplayedLabel->sizeHint().width());
    }

    // ---- panels

    void panels_data()
    {
        // Each row gives a panel's member name, its object name (`key`), its caption, and whether
        // it is open in a fresh window. Only the client information and client list panels are
        // open at first.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("visibleAtFirstStart");
        QTest::newRow("aqSummary") << "aqSummary"
                                   << "{356BA7C6-F223-425D-A581-678923EBC48A}"
                                   << "Summary" << false;
        QTest::newRow("aqClientMain") << "aqClientMain"
                                      << "{BF4119B4-EABC-448C-82A6-C0DFB3A7AAEC}"
                                      << "Client Information" << true;
        QTest::newRow("aqClientList") << "aqClientList"
                                      << "{8AC8A6E7-4CDB-4730-9395-491BA1860A5F}"
                                      << "Client List" << true;
        QTest::newRow("aqAdvancedSearch") << "aqAdvancedSearch"
                                          << "{0F3FB25D-96B4-45AE-8C90-F4FB6B90B761}"
                                          << "Advanced Search" << false;
        QTest::newRow("aqSimpleSearch") << "aqSimpleSearch"
                                        << "{4F63CF82-BDA2-40F1-A3E8-73C3EB92BB2C}"
                                        << "Simple Search" << false;
        QTest::newRow("aqIncrementalSearch") << "aqIncrementalSearch"
                                             << "{BEEF33EF-66C9-40A6-B9B2-A01ACC0D6FE5}"
                                             << "Incremental Search" << false;
        QTest::newRow("aqDayPlanner") << "aqDayPlanner"
                                      << "{721B9DA9-E4D1-43B4-87F5-CB9AC151AE87}"
                                      << "Day Planner" << false;
        QTest::newRow("aqContacts") << "aqContacts"
                                    << "{73CF76CA-E351-41AD-ACF4-7C32D630DEDD}"
                                    << "Contacts" << false;
        QTest::newRow("aqToDoList") << "aqToDoList"
                                    << "{17261ED0-1B2D-437B-8E63-BD30EC82DBFA}"
                                    << "ToDoList" << false;
        QTest::newRow("aqConflictChecker") << "aqConflictChecker"
                                           << "{118C14A0-866E-4F48-9F98-5A89BBC71909}"
                                           << "ConflictChecker" << false;
        QTest::newRow("aqQuickTimer") << "aqQuickTimer"
                                      << "{2FACF243-6C9C-4A8E-8C86-7FB4810EBBE8}"
                                      << "QuickTimer" << false;
        QTest::newRow("aqDocumentManager") << "aqDocumentManager"
                                           << "{A1A812E7-6B1C-46BA-A23C-41E72D4B0403}"
                                           << "Document Manager" << false;
        QTest::newRow("aqInvoice") << "aqInvoice"
                                   << "{64C4865B-914D-475D-B630-0C1599EE8A41}"
                                   << "Invoice" << false;
    }

    void panels()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QFETCH(bool, visibleAtFirstStart);
        auto w = openWindow();
        // The dock site holds 13 panels, one for each row of `panels_data`.
        QCOMPARE(w->dockSite().panels().size(), 13);
        QCOMPARE(w->dockSite().objectName(), QString("{ED690365-0832-4114-8EAD-D1EC276D9B3F}"));
        TDockPanel *p = w->panel(name);
        QVERIFY(p);
        QCOMPARE(p->objectName(), key);
        QCOMPARE(p->windowTitle(), caption);
        // `isOpen` is static and takes the panel, so it can be asked about any panel.
        QCOMPARE(TDockSite::isOpen(p), visibleAtFirstStart);
        // Every panel carries a non-null image.
        QVERIFY(!p->image().isNull());
    }

    // Pairs a menu path with the panel that its command should bring forward.
    void panelShownByItsCommandComesToTheFront_data()
    {
        QTest::addColumn<QStringList>("item");
        QTest::addColumn<QString>("panel");
        QTest::newRow("Quick Timer") << QStringList{"Tools", "Quick Timer"} << "aqQuickTimer";
        QTest::newRow("Incremental Search") << QStringList{"Search", "Incremental Search"} << "aqIncrementalSearch";
        QTest::newRow("Contacts") << QStringList{"Planner", "Contacts"} << "aqContacts";
        QTest::newRow("Billing Summary") << QStringList{"Billing", "Summary"} << "aqSummary";
        QTest::newRow("Document Manager") << QStringList{"Clients", "Document Manager"} << "aqDocumentManager";
        QTest::newRow("Client List") << QStringList{"Clients", "Client List"} << "aqClientList";
    }

    // Three other panels are shown first, so the target's group already has another panel in
    // front. The command must then raise the target and make it the active panel.
    void panelShownByItsCommandComesToTheFront()
    {
        QFETCH(QStringList, item);
        QFETCH(QString, panel);
        auto w = openWindow();
        // Something else in front of its group first.
        w->showPanel(w->aqSimpleSearch);
        w->showPanel(w->aqToDoList);
        w->showPanel(w->aqInvoice);
        // A zero wait still processes pending events, so the earlier panels are placed before the
        // command runs.
        QTest::qWait(0);
        itemAt(*w, item)->trigger();
        TDockPanel *p = w->panel(panel);
        QTRY_VERIFY(inFront(p));
        QCOMPARE(w->dockSite().activePanel(), p);
        // A panel that opens an area of its own must get more than 100 pixels of height.
        QVERIFY(p->height() > 100); // a panel opening an area of its own gets room
    }

    // Builds the window list over the dock site after one panel is tabbed in, one is floating and
    // one is shown last. Each row reads "caption|state".
    void windowList()
    {
        auto w = openWindow();
        w->showPanel(w->aqSimpleSearch);
        w->aqQuickTimer->show();
        // Floating the quick timer is what gives its row the state "Floating".
        w->aqQuickTimer->setFloating(true);
        w->showPanel(w->aqContacts);
        TfrmWindowList list(w->dockSite(), w.get());
        QCOMPARE(list.windowTitle(), QString("Window List"));
        QCOMPARE(list.list()->headerItem()->text(0), QString("Name"));
        QCOMPARE(list.list()->headerItem()->text(1), QString("State"));
        QStringList rows;
        for (int i = 0; i < list.list()->topLevelItemCount(); ++i)
            rows << list.list()->topLevelItem(i)->text(0) + "|" + list.list()->topLevelItem(i)->text(1);
        QCOMPARE(rows.size(), 13);
        // Rows are sorted by caption, so "Advanced Search", which is hidden, comes first. The list
        // always has all 13 panels, hidden ones included.
        QCOMPARE(rows.first(), QString("Advanced Search|Hidden"));
        QVERIFY(rows.contains("Client List|Tabbed"));
        QVERIFY(rows.contains("QuickTimer|Floating"));
        QVERIFY(rows.contains("Summary|Hidden"));
        // Keeps only the captions and checks they are already in `QString` order, which compares
        // characters by code value.
        QStringList names = rows;
        std::transform(names.begin(), names.end(), names.begin(),
                       [](const QString &r) { return r.section('|', 0, 0); });
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
        // The active panel is selected; OK needs a selection and shows the selected panel.
        QCOMPARE(list.selectedPanel(), w->aqContacts);
        // With no selection, OK is disabled; selecting a row enables it again.
        list.list()->clearSelection();
        QVERIFY(!list.okButton()->isEnabled());
        list.list()->findItems("Summary", Qt::MatchExactly).first()->setSelected(true);
        QVERIFY(list.okButton()->isEnabled());
        // Clicking OK accepts the dialog without `exec`, which sets `result()` to Accepted.
        list.okButton()->click();
        QCOMPARE(list.result(), int(QDialog::Accepted));
        // The dialog only reports the chosen panel; showing that panel is the caller's job.
        w->dockSite().showPanel(list.selectedPanel());
        QTRY_VERIFY(inFront(w->aqSummary));
    }

    // Hide All Windows closes only floating panels; docked panels stay open.
    void hideAllWindowsHidesFloatingPanelsOnly()
    {
        auto w = openWindow();
        w->aqQuickTimer->show();
        w->aqQuickTimer->setFloating(true);
        w->HideAllWindows->trigger();
        QVERIFY(!TDockSite::isOpen(w->aqQuickTimer));
        QVERIFY(TDockSite::isOpen(w->aqClientMain));
        QVERIFY(TDockSite::isOpen(w->aqClientList));
    }

    // The customize dialog has three pages, found by tab text. An empty name selects the first
    // page.
    void customizationDialog()
    {
        auto w = openWindow();
        TDockCustomizeDialog &d = w->customizeDialog();
        QStringList pages;
        for (int i = 0; i < d.pages()->count(); ++i)
            pages << d.pages()->tabText(i);
        QCOMPARE(pages, (QStringList{"Options", "Panels", "Layouts"}));
        d.selectPage("Layouts");
        QCOMPARE(d.pages()->currentWidget(), &w->layoutsPage());
        d.selectPage(QString());
        QCOMPARE(d.pages()->currentIndex(), 0);
        // Choosing row 5 in the dialog's style list changes the window's docking style and the
        // style combo box together.
        d.styleList()->setCurrentRow(5);
        QCOMPARE(w->dockStyleIndex(), 5);
        QCOMPARE(w->StyleList->currentText(), QString("Office XP"));
        auto items = d.panelList()->findItems("Client List", Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        // Unchecking a panel in the dialog closes that panel at once.
        items.first()->setCheckState(Qt::Unchecked);
        QVERIFY(!TDockSite::isOpen(w->aqClientList));
    }

    // ---- layouts and styles

    void layoutListFollowsTheManager()
    {
        // Only "<None>" is listed before any layout exists. `AddLayout` saves the current
        // arrangement to a numbered file in the program's ini folder and makes the new layout
        // current.
        auto w = openWindow();
        auto items = [&w] {
            QStringList out;
            for (int i = 0; i < w->LayoutList->count(); ++i)
                out << w->LayoutList->itemText(i);
            return out;
        };
        // `items` reads the combo box's texts in order.
        QCOMPARE(items(), QStringList{"<None>"});
        QCOMPARE(w->LayoutList->currentText(), QString("<None>"));
        w->layouts().AddLayout("Billing");
        QVERIFY(QFile::exists(m_program->path() + "/ini/1.docking"));
        // The second layout gets "2.docking". The list is sorted by name with "<None>" kept last,
        // which puts "Accounts" at index 0, "Billing" at 1 and "<None>" at 2.
        w->layouts().AddLayout("Accounts");
        QCOMPARE(items(), (QStringList{"Accounts", "Billing", "<None>"}));
        QCOMPARE(w->LayoutList->currentText(), QString("Accounts"));

        // Choosing "<None>" keeps the arrangement and makes no layout current; saving writes nothing.
        w->aqClientMain->close();
        // Removes Accounts' file, so that if Save Layout wrote anything it would reappear. Index 2
        // is "<None>", which clears the current layout but keeps the closed client panel closed.
        QFile::remove(m_program->path() + "/ini/2.docking");
        w->LayoutList->activated(2);
        QCOMPARE(w->layouts().Current(), TLayoutManager::None);
        QVERIFY(!TDockSite::isOpen(w->aqClientMain));
        w->SaveLayout->trigger();
        QVERIFY(!QFile::exists(m_program->path() + "/ini/2.docking"));

        // Choosing a layout loads it.
        w->LayoutList->activated(1);
        // Index 1 is "Billing", whose file was saved while the client panel was still open, so
        // loading it reopens that panel.
        QCOMPARE(w->layouts().CurrentName(), QString("Billing"));
        QVERIFY(TDockSite::isOpen(w->aqClientMain));
    }

    void arrangementSurvivesSaveRestartAndLoad()
    {
        {
            // Builds an arrangement with panels tabbed, closed and floating, saves it as "Work",
            // then changes it once more. Closing the window saves the current layout again, so the
            // day planner is open after the restart.
            auto w = openWindow();
            w->showPanel(w->aqInvoice);
            w->showPanel(w->aqSummary);
            w->aqClientMain->close();
            w->aqContacts->show();
            w->aqContacts->setFloating(true);
            w->layouts().AddLayout("Work");
            w->showPanel(w->aqDayPlanner); // the current layout is saved again at shutdown
            w->close();
        }
        // The layout index must be exactly this text: one layout, its name, its file, and index 0
        // as current.
        QCOMPARE(readSection(m_program->path() + "/ini/dockstruct.ini"),
                 QString("[Layouts]\nLayoutCount=1\nLayoutName0=Work\nLayoutFile0=1.docking\nCurrent=0\n"));
        auto w = openWindow();
        QCOMPARE(w->LayoutList->currentText(), QString("Work"));
        QVERIFY(!TDockSite::isOpen(w->aqClientMain));
        QVERIFY(TDockSite::isOpen(w->aqDayPlanner));
        QVERIFY(TDockSite::isOpen(w->aqInvoice));
        QVERIFY(TDockSite::isOpen(w->aqSummary));
        // The summary and invoice panels are shown one after the other and end up tabbed together;
        // this survives the restart.
        QVERIFY(w->dockSite().tabifiedDockWidgets(w->aqSummary).contains(w->aqInvoice));
        QVERIFY(w->aqContacts->isFloating());
        QCOMPARE(w->dockSite().dockWidgetArea(w->aqClientList), Qt::LeftDockWidgetArea);
    }

    void setDefaultDocks()
    {
        {
            // The first window's arrangement, with the summary open, becomes the application's
            // default docking file.
            auto w = openWindow();
            w->showPanel(w->aqSummary);
            w->dockSite().saveToFile(app() + "ini/default.docking");
        }
        auto w = openWindow();
        // A new layout is current before the defaults load. Loading them opens the summary but
        // leaves "Mine" as the current layout.
        w->layouts().AddLayout("Mine");
        QVERIFY(!TDockSite::isOpen(w->aqSummary));
        itemAt(*w, {"&Window", "&Set Default Docks"})->trigger();
        QVERIFY(TDockSite::isOpen(w->aqSummary));
        QCOMPARE(w->layouts().CurrentName(), QString("Mine"));

        QFile::remove(app() + "ini/default.docking");
        w->SetDefaultDocks->trigger();
        // Without the default file, the command shows one error message that begins with the
        // missing path.
        QCOMPARE(ask().texts().size(), 1);
        QVERIFY(ask().texts().first().startsWith("Error: Cannot open file \"" + app() + "ini/default.docking\"."));
    }

    // Loads the shipped default arrangement from the source tree; only the two client panels are
    // open in it.
    void shippedDefaultDocksLoad()
    {
        auto w = openWindow();
        w->dockSite().loadFromFile(TestDatabase::sourceDir() + "/resources/runtime/ini/default.docking");
        QVERIFY(TDockSite::isOpen(w->aqClientMain));
        QVERIFY(TDockSite::isOpen(w->aqClientList));
        QVERIFY(!TDockSite::isOpen(w->aqInvoice));
    }

    void styles()
    {
        {
            // Six docking styles are offered, and a fresh window uses index 4.
            auto w = openWindow();
            QStringList names;
            for (int i = 0; i < w->StyleList->count(); ++i)
                names << w->StyleList->itemText(i);
            QCOMPARE(names, (QStringList{"Default", "Standard", "Enhanced", "Flat", "Themed", "Office XP"}));
            QCOMPARE(w->StyleList->currentIndex(), 4);
            QCOMPARE(w->dockSite().dockingStyle(), 4);
            // Each style looks different.
            QSet<QString> sheets;
            // Activating each index in turn gives six different style sheets; two equal sheets
            // would make the set smaller than 6.
            for (int i = 0; i < 6; ++i) {
                w->StyleList->activated(i);
                sheets << w->dockSite().styleSheet();
            }
            QCOMPARE(sheets.size(), 6);
            w->StyleList->activated(3);
            QCOMPARE(w->dockStyleIndex(), 3);
            w->close();
        }
        // Closing the window stores the chosen index under `StyleManager`, and the next window
        // starts with it.
        QCOMPARE(Settings().read(keys::StyleManager), 3);
        auto w = openWindow();
        QCOMPARE(w->dockSite().dockingStyle(), 3);
        QCOMPARE(w->StyleList->currentText(), QString("Flat"));
    }

    // ---- skins

    void skinAppliedAtFirstShowAndWrittenAtClose()
    {
        // Skin state is checked at the first show: the application palette's Window colour and the
        // dock site's style sheet both come from the installed skin.
        installSkin("harbour.skn", "current.skn");
        const TSkin harbour = TSkin::fromFile(shippedSkin("harbour.skn"));
        {
            // Choosing Default Skin before closing makes the skin file written at close equal the
            // built-in default, while the stored Skinned flag stays true.
            auto w = openWindow();
            QVERIFY(w->skins().active());
            QVERIFY(w->Skinned->isChecked());
            QCOMPARE(QApplication::palette().color(QPalette::Window), harbour.palette().color(QPalette::Window));
            QVERIFY(w->dockSite().styleSheet().contains(harbour.background().name()));
            w->DefaultSkin->trigger();
            w->close();
        }
        QVERIFY(TSkin::fromFile(app() + "skin/current.skn") == TSkin::builtInDefault());
        QCOMPARE(Settings().read(keys::Skinned), true);
    }

    // A stored Skinned value of false keeps the installed skin off at start. The menu item and the
    // `Skinned` action each switch it, and closing stores the final state.
    void skinnedOffAtStart()
    {
        installSkin("graphite.skn", "current.skn");
        Settings().write(keys::Skinned, false);
        auto w = openWindow();
        QVERIFY(!w->skins().active());
        QVERIFY(!w->Skinned->isChecked());
        itemAt(*w, {"Tools", "Configuration", "&Appearance Setup", "Skinned"})->trigger();
        QVERIFY(w->skins().active());
        QVERIFY(w->Skinned->isChecked());
        w->Skinned->trigger();
        QVERIFY(!w->skins().active());
        w->close();
        QCOMPARE(Settings().read(keys::Skinned), false);
    }

    void chooseSkin()
    {
        // An empty answer cancels the open dialog. The active skin and its file stay as they were,
        // and no dialog folder is remembered.
        installSkin("current.skn", "current.skn");
        installSkin("sage.skn", "sage.skn");
        auto w = openWindow();
        ask().answerFile(QString()); // cancelled
        w->ChooseSkin->trigger();
        QCOMPARE(ask().asked().size(), 1);
        QCOMPARE(ask().asked()[0].kind, QString("open"));
        QVERIFY(w->skins().active());
        QCOMPARE(w->skins().skinFile(), app() + "skin/current.skn");
        QCOMPARE(w->openDialogFolder(), QString());

        // Picking a file switches to that skin and remembers its folder with a trailing separator.
        // Closing the window stores that folder under "PositionalData\OpenDialogFolder".
        ask().answerFile(app() + "skin/sage.skn");
        w->ChooseSkin->trigger();
        QVERIFY(w->skins().active());
        QCOMPARE(w->skins().skin().name(), QString("Sage"));
        QCOMPARE(w->openDialogFolder(), app() + "skin/");
        w->close();
        QCOMPARE(Settings().readString("PositionalData\\OpenDialogFolder", QString()), app() + "skin/");
    }

    // The invoice panel's holder keeps the palette the application had before skinning, while
    // other holders take the skin's palette.
    void invoicePanelKeepsTheUnskinnedLook()
    {
        installSkin("graphite.skn", "current.skn");
        auto w = openWindow();
        const QColor unskinned = w->skins().unskinnedPalette().color(QPalette::Window);
        const QColor graphite = TSkin::fromFile(shippedSkin("graphite.skn")).palette().color(QPalette::Window);
        QCOMPARE(w->aqInvoice->holder()->palette().color(QPalette::Window), unskinned);
        QCOMPARE(w->aqClientMain->holder()->palette().color(QPalette::Window), graphite);
        // Also after a later change of docking style or skin.
        w->StyleList->activated(1);
        // A later change of docking style, followed by Choose Skin, must leave the invoice panel's
        // unskinned palette unchanged.
        w->ChooseSkin->trigger();
        QCOMPARE(w->aqInvoice->holder()->palette().color(QPalette::Window), unskinned);
    }

    // Each row gives a shipped skin file and the name it must report.
    void shippedSkinsLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("current") << "current.skn"
                                 << "Brindlemark";
        QTest::newRow("harbour") << "harbour.skn"
                                 << "Harbour";
        QTest::newRow("graphite") << "graphite.skn"
                                  << "Graphite";
        QTest::newRow("sage") << "sage.skn"
                              << "Sage";
    }

    void shippedSkinsLoad()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        const TSkin skin = TSkin::fromFile(shippedSkin(file));
        QCOMPARE(skin.name(), name);
        // Saving and reading again gives the same skin.
        QTemporaryDir dir;
        // Saving a loaded skin and reading it back must give a skin equal to the original. The
        // shipped "current.skn" must also equal the built-in default.
        skin.save(dir.filePath("copy.skn"));
        QVERIFY(TSkin::fromFile(dir.filePath("copy.skn")) == skin);
        if (file == "current.skn")
            QVERIFY(skin == TSkin::builtInDefault());
    }

    // A file with a Skin section that holds only a name is refused with an `AppError` that quotes
    // the file's path. Returning without an error counts as a failure.
    void damagedSkinFileIsRefused()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("bad.skn"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Skin]\nName=Nothing\n");
        f.close();
        try {
            TSkin::fromFile(dir.filePath("bad.skn"));
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), "\"" + dir.filePath("bad.skn") + "\" is not a skin file");
        }
    }

private:
    // Despite its name, returns the whole file's text, or an empty string when the file cannot be
    // opened.
    static QString readSection(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// `QTEST_MAIN` creates the application object and runs every private slot as a test. The moc
// include is needed because classes with `Q_OBJECT` are declared in this source file.
QTEST_MAIN(TestMainInterface)
#include "tst_mainwindow.moc"

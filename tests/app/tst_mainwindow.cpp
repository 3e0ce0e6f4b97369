/*
 * Checks the main window's startup and shutdown against a settings file and an application folder
 * in a temporary directory. Stored bounds and state decide how the first show looks. Closing
 * writes state and display options back, File > Exit writes none of them, and closing also
 * rewrites the role file. Hooks passed to the constructor replace the startup steps with
 * recorders, so their order and arguments can be compared as text. Each test gets a new
 * ShellFixture, so no settings carry over from one test to the next.
 */
#include "shellfixture.h"

#include "core/errors.h"
#include "main/mainwindow.h"

#include <QAction>
#include <QFile>
#include <QScreen>
#include <QtTest>

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture = std::make_unique<ShellFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // With no stored form state the window opens maximised, and showing it marks the main window
    // as shown for the whole application.
    void freshUserOpensMaximised()
    {
        TMainInterface window;
        window.show();
        QVERIFY(window.isMaximized());
        QCOMPARE(window.windowTitle(), QStringLiteral("Brindlemark 2006"));
        QVERIFY(AppLife::mainWindowShown());
    }

    void normalStateRestoresStoredBounds()
    {
        // State 1 is the normal state, so the window takes exactly the stored size and position
        // rather than maximising.
        storeNormalBounds(QRect(30, 40, 640, 480));
        TMainInterface window;
        window.show();
        QVERIFY(!window.isMaximized());
        QCOMPARE(window.size(), QSize(640, 480));
        QCOMPARE(window.geometry().topLeft(), QPoint(30, 40)); // the client area's, as stored
    }

    void closeHandlerWritesState_data()
    {
        QTest::addColumn<Qt::WindowState>("windowState");
        QTest::addColumn<int>("storedBefore");
        QTest::addColumn<int>("expectedState");
        // The rows show that state 0 is stored for maximised and 1 for normal, and that closing
        // while minimised leaves the value that was stored before unchanged.
        QTest::newRow("maximised") << Qt::WindowMaximized << 1 << 0;
        QTest::newRow("normal") << Qt::WindowNoState << 0 << 1;
        QTest::newRow("minimised keeps normal") << Qt::WindowMinimized << 1 << 1;
        QTest::newRow("minimised keeps maximised") << Qt::WindowMinimized << 0 << 0;
    }
    void closeHandlerWritesState()
    {
        QFETCH(Qt::WindowState, windowState);
        QFETCH(int, storedBefore);
        QFETCH(int, expectedState);
        // The stored normal bounds let the minimised rows check that the width written on close is
        // still 700, because a minimised window keeps its normal size.
        storeNormalBounds(QRect(10, 20, 700, 500));
        Settings s;
        TMainInterface window;
        window.show();
        // This is written after show, so it is the value that close finds already stored; it
        // matters for the minimised rows.
        s.write(keys::FormState::State, storedBefore);
        window.setWindowState(windowState);
        window.setDockStyleIndex(2);
        window.setClientSortField(3);
        window.setSkinned(false);
        // Closing writes the dock style, the client sort field and the skinned flag as well as the
        // bounds, and then ends the application.
        window.close();

        QCOMPARE(s.read(keys::FormState::State), expectedState);
        QCOMPARE(s.read(keys::FormState::Width), window.width());
        QCOMPARE(s.read(keys::FormState::Height), window.height());
        QCOMPARE(s.read(keys::FormState::Left), window.geometry().x());
        QCOMPARE(s.read(keys::FormState::Top), window.geometry().y());
        if (windowState == Qt::WindowMinimized)
            QCOMPARE(s.read(keys::FormState::Width), 700);
        QCOMPARE(s.read(keys::StyleManager), 2);
        QCOMPARE(s.read(keys::ClientSortField), 3);
        QCOMPARE(s.read(keys::Skinned), false);
        QVERIFY(AppLife::terminated());
    }

    void exitSavesNothing()
    {
        {
            TMainInterface window;
            window.show();
            window.AcExit->trigger();
            QVERIFY(AppLife::terminated());
        }
        Settings s;
        for (const auto &key : {keys::FormState::State, keys::FormState::Width, keys::FormState::Height,
                                keys::FormState::Left, keys::FormState::Top, keys::StyleManager, keys::ClientSortField})
            QVERIFY2(!s.contains(key.path), qPrintable(key.path));
        QVERIFY(!s.contains(keys::Skinned.path));
        // Exit does not write the role file either, unlike close.
        QVERIFY(!QFile::exists(m_fixture->appFolder() + "ini/role.ini"));
    }

    // File > Exit saves no window state, but the positional data of the form storage are kept
    // when the window goes, read while the window's members still exist (AddressSanitizer saw
    // them read after they were destroyed).
    void exitKeepsThePositionalData()
    {
        const QString folder = m_fixture->appFolder() + "a folder chosen for skins, long enough to live on the heap/";
        {
            TMainInterface window;
            window.show();
            window.setOpenDialogFolder(folder);
            window.AcExit->trigger();
        }
        // The folder is read back from a sub-key under the positional data group.
        QCOMPARE(Settings().readString(keys::PositionalData + "\\OpenDialogFolder", {}), folder);
    }

    void closeRewritesRoleFile()
    {
        // The old file has three lines, and all of them must be gone after the close.
        QDir(m_fixture->appFolder()).mkpath("ini");
        QFile old(m_fixture->appFolder() + "ini/role.ini");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("OLD_ROLE\nANOTHER\nTHIRD\n");
        old.close();

        TMainInterfaceHooks hooks;
        // Closing writes the roles from this hook one per line, each followed by a newline,
        // replacing the old content completely.
        hooks.databaseRoles = [] { return QStringList{"FULL_ACCESS", "RDB$ADMIN"}; };
        TMainInterface window(hooks);
        window.show();
        window.close();

        QFile file(m_fixture->appFolder() + "ini/role.ini");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("FULL_ACCESS\nRDB$ADMIN\n"));
    }

    void handlersRunLaterStepsInOrder_data()
    {
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<bool>("skinFile");
        QTest::addColumn<QStringList>("expected");
        // Without firstrun or a skin file the steps are dock style 4, client sort 0, and no skin
        // or setup wizard.
        QTest::newRow("plain") << false << false
                               << QStringList{"fillDockStyles",      "createLayoutManager", "selectDockStyle 4",
                                              "applyDockStyle",      "applyClientSort 0",   "loadPlannerOptions",
                                              "openPlannerDatasets", "refreshTasks"};
        // The skin step comes right after the dock style is applied, and the setup wizard is shown
        // just before the tasks are refreshed.
        QTest::newRow("first run with skin")
            << true << true
            << QStringList{"fillDockStyles",  "createLayoutManager", "selectDockStyle 4",  "applyDockStyle",
                           "applySkin 1",     "applyClientSort 0",   "loadPlannerOptions", "openPlannerDatasets",
                           "showSetupWizard", "refreshTasks"};
    }
    void handlersRunLaterStepsInOrder()
    {
        QFETCH(bool, firstRun);
        QFETCH(bool, skinFile);
        QFETCH(QStringList, expected);
        Settings().write(keys::firstrun, firstRun);
        if (skinFile) {
            QDir(m_fixture->appFolder()).mkpath("skin");
            QFile f(m_fixture->appFolder() + "skin/current.skn");
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList calls;
        // The inner lambda captures the name pointer; it stays valid because every name passed in
        // is a string literal.
        auto note = [&calls](const char *name) { return [&calls, name] { calls << name; }; };
        TMainInterfaceHooks hooks;
        hooks.fillDockStyles = note("fillDockStyles");
        hooks.createLayoutManager = note("createLayoutManager");
        hooks.selectDockStyle = [&calls](int i) { calls << QStringLiteral("selectDockStyle %1").arg(i); };
        hooks.applyDockStyle = note("applyDockStyle");
        hooks.applySkin = [&calls](bool on) { calls << QStringLiteral("applySkin %1").arg(on); };
        hooks.applyClientSort = [&calls](int i) { calls << QStringLiteral("applyClientSort %1").arg(i); };
        hooks.loadPlannerOptions = note("loadPlannerOptions");
        hooks.openPlannerDatasets = note("openPlannerDatasets");
        hooks.showSetupWizard = note("showSetupWizard");
        hooks.refreshTasks = note("refreshTasks");
        TMainInterface window(hooks);
        window.show();
        window.hide();
        window.show(); // the first-show handler runs once
        QCOMPARE(calls, expected);
    }

    // The error is caught inside the constructor and shown before the window is ever shown;
    // startup still goes on and selects dock style 4.
    void layoutErrorIsShownAndStartupGoesOn()
    {
        TMainInterfaceHooks hooks;
        hooks.createLayoutManager = [] { throw AppError("Layout file damaged"); };
        TMainInterface window(hooks);
        QCOMPARE(m_fixture->interaction->texts(), QStringList{"Error: Layout file damaged"});
        QCOMPARE(window.dockStyleIndex(), 4);
    }

private:
    // A main window last closed in the normal state with these bounds.
    static void storeNormalBounds(const QRect &bounds)
    {
        Settings s;
        s.write(keys::FormState::State, 1);
        s.write(keys::FormState::Width, bounds.width());
        s.write(keys::FormState::Height, bounds.height());
        s.write(keys::FormState::Left, bounds.x());
        s.write(keys::FormState::Top, bounds.y());
    }

    std::unique_ptr<ShellFixture> m_fixture;
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

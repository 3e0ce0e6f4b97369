/*
 * Tests the layout manager against a real docking site in a workspace fixture. The list file
 * ini/dockstruct.ini names each layout and its numbered .docking file. Adding, renaming and
 * deleting layouts rewrites that list, and making a layout current loads its arrangement into the
 * site. Whether w.c or w.b is hidden serves as the fingerprint of which arrangement was loaded.
 * errorOf turns AppError failures into comparable strings, and Recorder logs the manager's
 * callbacks and a link's callbacks, so the order of notifications can be checked.
 */
#include "core/errors.h"
#include "workspacefixture.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

// The layout manager over a real docking site: the layout list file, the numbered arrangement
// files and the notifications its observers rely on.
class TestLayoutManager : public QObject {
    Q_OBJECT

private:
    // Both folders are emptied and recreated by init. The list and the layout files go under the
    // program folder's ini, and the default arrangement goes under the app folder's ini.
    QTemporaryDir m_program;
    QTemporaryDir m_app;
    QString programDir() const { return m_program.path() + '/'; }
    QString appDir() const { return m_app.path() + '/'; }
    QString iniFile(const QString &name) const { return programDir() + "ini/" + name; }

    // Records the notifications of the manager and of one observer, in order.
    struct Recorder {
        // Manager notices are logged as list and current, and the link's as link-list and
        // link-current. The comparisons therefore check both the order and that each notice
        // reaches both receivers.
        QStringList events;
        TLayoutManagerLink link;
        explicit Recorder(TLayoutManager &m)
        {
            // Assigning the manager's callbacks replaces any set before, so only one Recorder per
            // manager is useful.
            m.OnListChanged = [this] { events << "list"; };
            m.OnCurrentChanged = [this] { events << "current"; };
            link.OnListChanged = [this] { events << "link-list"; };
            link.OnCurrentChanged = [this] { events << "link-current"; };
            m.AddLink(&link);
        }
    };

    // Catches only AppError. An empty string means f returned normally, and any other exception
    // leaves the test.
    static QString errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const AppError &e) {
            return e.message();
        }
        return {};
    }

private slots:
    void init()
    {
        QDir(m_program.path()).removeRecursively();
        QDir(m_app.path()).removeRecursively();
        QDir().mkpath(m_program.path());
        QDir().mkpath(m_app.path());
    }

    void withoutListFile_data()
    {
        QTest::addColumn<bool>("noLayoutFile");
        QTest::newRow("no arrangement either") << false;
        QTest::newRow("1.docking present") << true;
    }

    // When noLayoutFile is true, a separate workspace with w.c hidden first saves its arrangement
    // to 1.docking. With no dockstruct.ini, loading yields zero layouts and no current one, yet
    // still fires the list notices and then the current notices.
    void withoutListFile()
    {
        QFETCH(bool, noLayoutFile);
        if (noLayoutFile) {
            Workspace before(programDir(), appDir());
            before.c->hide();
            before.site.saveToFile(iniFile("1.docking"));
        }
        Workspace w(programDir(), appDir());
        Recorder r(w.manager);
        w.manager.LoadLayouts(true);
        QCOMPARE(w.manager.Count(), 0);
        QCOMPARE(w.manager.Current(), TLayoutManager::None);
        QCOMPARE(w.manager.CurrentName(), QString("<None>"));
        QCOMPARE(r.events, QStringList({"list", "link-list", "current", "link-current"}));
        // "1.docking" holds the arrangement used when no layout is current.
        QCOMPARE(w.c->isHidden(), noLayoutFile);
    }

    // Adding the first layout writes its arrangement to 1.docking at once, returns index 0 and
    // makes the layout current, with the list notice before the current notice. SaveLayouts then
    // writes the list file with exactly these keys in this order.
    void firstLayoutBilling()
    {
        Workspace w(programDir(), appDir());
        w.manager.LoadLayouts(true);
        Recorder r(w.manager);
        QCOMPARE(w.manager.AddLayout("Billing"), 0);
        QVERIFY(QFile::exists(iniFile("1.docking")));
        QCOMPARE(w.manager.FileName(0), QString("1.docking"));
        QCOMPARE(w.manager.Current(), 0);
        QCOMPARE(w.manager.CurrentName(), QString("Billing"));
        QCOMPARE(r.events, QStringList({"list", "link-list", "current", "link-current"}));

        w.manager.SaveLayouts();
        QCOMPARE(readText(iniFile("dockstruct.ini")), QString("[Layouts]\n"
                                                              "LayoutCount=1\n"
                                                              "LayoutName0=Billing\n"
                                                              "LayoutFile0=1.docking\n"
                                                              "Current=0\n"));
    }

    void listSurvivesRestart()
    {
        {
            // The inner scope destroys this workspace before the second one reads the same folder,
            // standing for a restart. Hiding w.c between the two adds gives Planner's file a
            // different arrangement from Billing's.
            Workspace w(programDir(), appDir());
            w.manager.LoadLayouts(true);
            w.manager.AddLayout("Billing");
            w.c->hide();
            w.manager.AddLayout("Planner");
            w.manager.SaveLayouts();
            QCOMPARE(readText(iniFile("dockstruct.ini")), QString("[Layouts]\n"
                                                                  "LayoutCount=2\n"
                                                                  "LayoutName0=Billing\n"
                                                                  "LayoutFile0=1.docking\n"
                                                                  "LayoutName1=Planner\n"
                                                                  "LayoutFile1=2.docking\n"
                                                                  "Current=1\n"));
        }
        Workspace w(programDir(), appDir());
        w.manager.LoadLayouts(true);
        QCOMPARE(w.manager.Names(), (QList<QPair<QString, int>>{{"Billing", 0}, {"Planner", 1}}));
        QCOMPARE(w.manager.CurrentName(), QString("Planner"));
        QVERIFY(w.c->isHidden()); // Planner's arrangement was loaded
        // Switching to index 0 loads Billing's file, which was saved while w.c was shown.
        w.manager.SetCurrent(0);
        QVERIFY(!w.c->isHidden());
    }

    void otherSectionsOfTheListFileStay()
    {
        // Current=-2 is the same value the rename data uses for no current layout. The whole file,
        // foreign section included, must come back byte for byte.
        writeText(iniFile("dockstruct.ini"), "[Mine]\nKeep=1\n\n[Layouts]\nLayoutCount=0\nCurrent=-2\n");
        Workspace w(programDir(), appDir());
        w.manager.LoadLayouts(true);
        w.manager.SaveLayouts();
        QCOMPARE(readText(iniFile("dockstruct.ini")),
                 QString("[Mine]\nKeep=1\n\n[Layouts]\nLayoutCount=0\nCurrent=-2\n"));
    }

    // kept is how many leading entries are accepted before the first bad one. An entry is bad when
    // its name or file is missing, its file is empty, its file is absolute, leaves the ini folder
    // or is not a numbered .docking file, or the count runs past the entries present.
    void damagedListFile_data()
    {
        QTest::addColumn<QString>("layouts");
        QTest::addColumn<int>("kept");
        QTest::newRow("second name missing")
            << "LayoutCount=2\nLayoutName0=A\nLayoutFile0=1.docking\nLayoutFile1=2.docking\n"
            << 1;
        QTest::newRow("second file empty")
            << "LayoutCount=2\nLayoutName0=A\nLayoutFile0=1.docking\nLayoutName1=B\nLayoutFile1=\n"
            << 1;
        QTest::newRow("first file missing") << "LayoutCount=1\nLayoutName0=A\n" << 0;
        QTest::newRow("count too high")
            << "LayoutCount=3\nLayoutName0=A\nLayoutFile0=1.docking\nLayoutName1=B\nLayoutFile1=2.docking\n"
            << 2;
        // Names joined to the folder as given would reach outside it.
        QTest::newRow("file outside the folder")
            << "LayoutCount=2\nLayoutName0=A\nLayoutFile0=1.docking\nLayoutName1=B\nLayoutFile1=../../evil.docking\n"
            << 1;
        QTest::newRow("absolute file name") << "LayoutCount=1\nLayoutName0=A\nLayoutFile0=/tmp/evil.docking\n" << 0;
        QTest::newRow("not a numbered file") << "LayoutCount=1\nLayoutName0=A\nLayoutFile0=dockstruct.ini\n" << 0;
    }

    // A damaged list is reported; no layout is current afterwards, whatever "Current" said, so the
    // shutdown writes no layout file whose arrangement was never loaded.
    void damagedListFile()
    {
        QFETCH(QString, layouts);
        QFETCH(int, kept);
        // Current=0 points at the first entry, and 1.docking holds text that is not an
        // arrangement, so either loading it or writing over it would show up.
        writeText(iniFile("dockstruct.ini"), "[Layouts]\n" + layouts + "Current=0\n");
        writeText(iniFile("1.docking"), "never loaded");
        Workspace w(programDir(), appDir());
        QCOMPARE(errorOf([&] { w.manager.LoadLayouts(true); }), QString("Configuration file is damaged"));
        QCOMPARE(w.manager.Count(), kept);
        QCOMPARE(w.manager.Current(), TLayoutManager::None);
        w.manager.SaveLayouts(); // the shutdown
        w.manager.SaveCurrent();
        QCOMPARE(readText(iniFile("1.docking")), QString("never loaded"));
        // Neither the program folder nor its parent may gain the file named by the outside-folder
        // rows.
        QVERIFY(!QFile::exists(programDir() + "evil.docking") && !QFile::exists(m_program.path() + "/../evil.docking"));
    }

    // Two programs on one folder add layouts at the same time: each gets a file of its own, and
    // the list written last keeps the other's layout.
    void twoProgramsAddLayouts()
    {
        // Both load the empty list before either adds, so each picks its file number without
        // seeing the other's layout.
        Workspace first(programDir(), appDir()), second(programDir(), appDir());
        first.manager.LoadLayouts(true);
        second.manager.LoadLayouts(true);
        first.c->hide();
        first.manager.AddLayout("Billing");
        second.manager.AddLayout("Planning");
        QVERIFY(first.manager.FileName(0) != second.manager.FileName(0));
        first.manager.SaveLayouts(); // first closes
        first.manager.SaveCurrent();
        second.manager.SaveLayouts(); // then second
        second.manager.SaveCurrent();
        Workspace next(programDir(), appDir());
        next.manager.LoadLayouts(true);
        QStringList names;
        for (const auto &[name, index] : next.manager.Names())
            names << name;
        // The list written last, by second, holds its own layout first and the other program's
        // layout after it.
        QCOMPARE(names, (QStringList{"Planning", "Billing"}));
        next.manager.SetCurrent(next.manager.IndexOf("Billing"));
        // Billing's file carries the arrangement with w.c hidden, proving the two programs did not
        // share a file.
        QVERIFY(next.c->isHidden()); // its own arrangement
    }

    void takenNameIsRefused()
    {
        Workspace w(programDir(), appDir());
        w.manager.LoadLayouts(true);
        w.manager.AddLayout("Billing");
        w.manager.AddLayout("Planner");
        Recorder r(w.manager);
        // Names are compared without regard to case, both when adding and when renaming; the
        // refusal quotes the name as requested.
        QCOMPARE(errorOf([&] { w.manager.AddLayout("billing"); }), QString("Layout \"billing\" already exists"));
        QCOMPARE(errorOf([&] { w.manager.RenameLayout(1, "BILLING"); }), QString("Layout \"BILLING\" already exists"));
        QCOMPARE(w.manager.Names(), (QList<QPair<QString, int>>{{"Billing", 0}, {"Planner", 1}}));
        QCOMPARE(w.manager.Current(), 1);
        // Refused calls send no notice and create no third file.
        QVERIFY(r.events.isEmpty());
        QVERIFY(!QFile::exists(iniFile("3.docking")));
    }

    void rename_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("renamed");
        QTest::addColumn<QString>("expectedCurrent");
        QTest::newRow("the current layout") << 0 << 0 << "Accounts";
        QTest::newRow("another layout") << 1 << 0 << "Planner";
        QTest::newRow("with none current") << -2 << 0 << "<None>";
    }

    // In every row the renamed layout moves to the end and keeps 1.docking, and a current notice
    // follows the list notice even when another layout or none is current. The current name
    // changes only when the renamed layout was the current one.
    void rename()
    {
        QFETCH(int, current);
        QFETCH(int, renamed);
        QFETCH(QString, expectedCurrent);
        Workspace w(programDir(), appDir());
        w.manager.LoadLayouts(true);
        w.manager.AddLayout("Billing");
        w.manager.AddLayout("Planner");
        w.manager.SetCurrent(current);
        Recorder r(w.manager);
        w.manager.RenameLayout(renamed, "Accounts");
        // The renamed layout moves to the end of the list and keeps its file.
        QCOMPARE(w.manager.Names(), (QList<QPair<QString, int>>{{"Planner", 0}, {"Accounts", 1}}));
        QCOMPARE(w.manager.FileName(1), QString("1.docking"));
        QCOMPARE(w.manager.CurrentName(), expectedCurrent);
        QCOMPARE(r.events, QStringList({"list", "link-list", "current", "link-current"}));
    }

    void renameIgnoresEmptyAndSameName()
    {
        Workspace w(programDir(), appDir());
        w.manager.LoadLayouts(true);
        w.manager.AddLayout("Billing");
        Recorder r(w.manager);
        // An empty name and the unchanged name do nothing, not even a notice.
        w.manager.RenameLayout(0, "");
        w.manager.RenameLayout(0, "Billing");
        QVERIFY(r.events.isEmpty());
        w.manager.RenameLayout(0, "BILLING"); // a change of case only
        QCOMPARE(w.manager.CurrentName(), QString("BILLING"));
    }

    void deleteCurrentKeepsFile()
    {
        Workspace w(programDir(), appDir());
        w.manager.LoadLayouts(true);
        w.manager.AddLayout("Billing");
        w.manager.AddLayout("Planner");
        Recorder r(w.manager);
        // Deleting the current layout sends the current notices before the list notices, leaves no
        // layout current and keeps 2.docking on disk.
        w.manager.DeleteLayout(1);
        QCOMPARE(w.manager.Current(), TLayoutManager::None);
        QCOMPARE(w.manager.Names(), (QList<QPair<QString, int>>{{"Billing", 0}}));
        QVERIFY(QFile::exists(iniFile("2.docking")));
        QCOMPARE(r.events, QStringList({"current", "link-current", "list", "link-list"}));
    }

    void noneLoadsAndSavesNothing()
    {
        Workspace w(programDir(), appDir());
        w.manager.LoadLayouts(true);
        w.manager.AddLayout("Billing");
        w.c->hide();
        w.manager.SetCurrent(TLayoutManager::None);
        QVERIFY(w.c->isHidden()); // the arrangement stays
        QCOMPARE(w.manager.CurrentName(), QString("<None>"));
        // Removing the file first shows that SaveCurrent with no current layout writes nothing.
        QFile::remove(iniFile("1.docking"));
        w.manager.SaveCurrent();
        QVERIFY(!QFile::exists(iniFile("1.docking")));
    }

    void saveLayoutReplacesItsFile()
    {
        Workspace w(programDir(), appDir());
        w.manager.LoadLayouts(true);
        w.manager.AddLayout("Billing");
        w.c->hide();
        w.manager.SaveCurrent();
        w.c->show();
        // Going through none and back to index 0 reloads Billing's file. w.c ending hidden after
        // being shown proves SaveCurrent replaced that file.
        w.manager.SetCurrent(TLayoutManager::None);
        w.manager.SetCurrent(0);
        QVERIFY(w.c->isHidden());
    }

    void numberingNeverOverwritesAListedLayout()
    {
        writeText(iniFile("dockstruct.ini"), "[Layouts]\nLayoutCount=2\nLayoutName0=A\nLayoutFile0=3."
                                             "docking\nLayoutName1=B\nLayoutFile1=1.docking\nCurrent=-2\n");
        writeText(iniFile("3.docking"), "kept");
        Workspace w(programDir(), appDir());
        w.manager.LoadLayouts(true);
        const int c = w.manager.AddLayout("C"); // counter 2 -> 3 is taken by A -> 4
        QCOMPARE(w.manager.FileName(c), QString("4.docking"));
        QCOMPARE(readText(iniFile("3.docking")), QString("kept"));
        // Deleting A keeps 3.docking on disk, and numbering goes on from 4 rather than reusing 3.
        w.manager.DeleteLayout(0);
        QCOMPARE(w.manager.FileName(w.manager.AddLayout("D")), QString("5.docking"));
    }

    void layoutFileThatCannotBeOpened()
    {
        Workspace w(programDir(), appDir());
        w.manager.LoadLayouts(true);
        w.manager.AddLayout("Billing");
        w.manager.SetCurrent(TLayoutManager::None);
        QFile::remove(iniFile("1.docking"));
        w.c->hide();
        Recorder r(w.manager);
        QVERIFY(
            errorOf([&] { w.manager.SetCurrent(0); }).startsWith("Cannot open file \"" + iniFile("1.docking") + "\"."));
        QVERIFY(w.c->isHidden()); // arrangement kept
        // The manager still records index 0 as current and sends the current notices, though the
        // arrangement was left as it was.
        QCOMPARE(w.manager.Current(), 0);
        QCOMPARE(r.events, QStringList({"current", "link-current"}));
    }

    void damagedLayoutFile()
    {
        Workspace w(programDir(), appDir());
        w.manager.LoadLayouts(true);
        w.manager.AddLayout("Billing");
        w.manager.SetCurrent(TLayoutManager::None);
        writeText(iniFile("1.docking"), "[Docking]\nFormat=1\nState=@@@@\n");
        // The error names the full path of the file whose State could not be used.
        QCOMPARE(errorOf([&] { w.manager.SetCurrent(0); }), "Layout file \"" + iniFile("1.docking") + "\" is damaged");
    }

    // Damaged arrangement files, each made from a good one; restoring a damaged arrangement could
    // crash the program, so each must be refused before anything is restored. "random bytes" is a
    // fixed series of one- to four-byte mutations anywhere in the file.
    void damagedArrangementsAreRefused_data()
    {
        using Mutation = std::function<QByteArray(QByteArray)>;
        QTest::addColumn<Mutation>("mutate");
        // Offset of the first byte after "State=", which is six characters long.
        const auto stateAt = [](const QByteArray &f) { return f.indexOf("State=") + 6; };
        QTest::newRow("truncated at half") << Mutation([](QByteArray f) { return f.left(f.size() / 2); });
        QTest::newRow("checksum line cut off") << Mutation([](QByteArray f) { return f.left(f.indexOf("Checksum=")); });
        QTest::newRow("empty") << Mutation([](QByteArray) { return QByteArray(); });
        // Flips the byte 40 positions into the state value between A and B, so it always differs
        // from the original.
        QTest::newRow("state byte changed") << Mutation([=](QByteArray f) {
            const qsizetype at = stateAt(f) + 40;
            f[at] = f[at] == 'A' ? 'B' : 'A';
            return f;
        });
        QTest::newRow("state shortened by 4") << Mutation([=](QByteArray f) { return f.remove(stateAt(f) + 8, 4); });
        QTest::newRow("panel flag changed") << Mutation([](QByteArray f) { return f.replace("Tabbed=1", "Tabbed=0"); });
        QTest::newRow("binary garbage") << Mutation([](QByteArray f) { return f.replace('=', '\0'); });
        // A null function marks the random case, whose files the test builds itself.
        QTest::newRow("random bytes") << Mutation();
    }

    void damagedArrangementsAreRefused()
    {
        QFETCH(std::function<QByteArray(QByteArray)>, mutate);
        Workspace w(programDir(), appDir());
        // The good file is saved with w.c hidden, and w.c is shown again before each load, so any
        // load that succeeds must hide it.
        w.c->hide();
        const QString path = iniFile("1.docking");
        w.site.saveToFile(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray good = file.readAll();
        file.close();
        const QString damaged = "Layout file \"" + path + "\" is damaged";

        QList<QByteArray> files;
        if (mutate) {
            files << mutate(good);
        } else {
            // A fixed seed repeats the same 400 files on every run. Each file gets one to four
            // bytes replaced, since bounded(1, 5) excludes 5.
            QRandomGenerator random(20261213);
            for (int i = 0; i < 400; ++i) {
                QByteArray f = good;
                for (int n = random.bounded(1, 5); n > 0; --n)
                    f[random.bounded(f.size())] = char(random.bounded(256));
                files << f;
            }
        }
        for (const QByteArray &f : std::as_const(files)) {
            writeText(path, QString());
            // Written as raw bytes through QFile, so the mutated content, NUL bytes included,
            // reaches the file unchanged.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(f);
            out.close();
            w.c->show();
            const QString error = errorOf([&] { w.site.loadFromFile(path); });
            // A change the reader does not see (trailing blanks, a comment line) may load; it must
            // then give the arrangement that was saved.
            if (error.isEmpty())
                QVERIFY2(w.c->isHidden(), f.constData());
            else
                QCOMPARE(error, damaged);
            // A random replacement can write the byte already there, so only the named mutations
            // must always be refused.
            if (mutate)
                QVERIFY(!error.isEmpty());
        }
    }

    // A current layout whose file is damaged leaves the default arrangement and no layout current;
    // the other layouts stay usable and the damaged file is neither used nor written over.
    void aDamagedCurrentLayoutFallsBackToTheDefault()
    {
        {
            // The default arrangement, saved with w.b hidden, goes to the app folder's
            // ini/default.docking.
            Workspace w(programDir(), appDir());
            w.b->hide();
            w.site.saveToFile(appDir() + "ini/default.docking");
        }
        {
            // Planner gets 1.docking with everything shown and Billing gets 2.docking with w.c
            // hidden. Billing, added last, is left current in the saved list.
            Workspace w(programDir(), appDir());
            w.manager.LoadLayouts(true);
            w.manager.AddLayout("Planner");
            w.c->hide();
            w.manager.AddLayout("Billing");
            w.manager.SaveLayouts();
        }
        const QString billing = iniFile("2.docking");
        // Keeping only the first 100 characters damages Billing's file.
        const QString truncated = readText(billing).left(100);
        writeText(billing, truncated);

        Workspace w(programDir(), appDir());
        Recorder r(w.manager);
        QCOMPARE(errorOf([&] { w.manager.LoadLayouts(true); }), "Layout file \"" + billing + "\" is damaged");
        QCOMPARE(w.manager.Current(), TLayoutManager::None);
        QVERIFY(w.b->isHidden() && !w.c->isHidden()); // the default arrangement
        QCOMPARE(w.manager.Names(), (QList<QPair<QString, int>>{{"Planner", 0}, {"Billing", 1}}));
        QCOMPARE(r.events.last(), QString("link-current"));
        w.manager.SaveLayouts();
        // Saving after the failure leaves the truncated file as it was and keeps it in the list.
        QCOMPARE(readText(billing), truncated);
        QVERIFY(readText(iniFile("dockstruct.ini")).contains("LayoutFile1=2.docking\n"));
        w.manager.SetCurrent(w.manager.IndexOf("Planner"));
        QVERIFY(!w.b->isHidden());
    }

    void defaultDocksKeepTheCurrentLayout()
    {
        {
            Workspace w(programDir(), appDir());
            w.c->hide();
            w.site.saveToFile(appDir() + "ini/default.docking");
        }
        Workspace w(programDir(), appDir());
        w.manager.LoadLayouts(true);
        w.manager.AddLayout("Billing");
        // Loading the default arrangement, saved with w.c hidden, changes the site but leaves
        // Billing current.
        w.manager.LoadDefaultDocks();
        QVERIFY(w.c->isHidden());
        QCOMPARE(w.manager.CurrentName(), QString("Billing"));
    }

    void removedLinkHearsNothing()
    {
        // No list is loaded first. AddLayout alone sends one list notice to a linked observer, and
        // after RemoveLink the same call no longer reaches it.
        Workspace w(programDir(), appDir());
        int heard = 0;
        TLayoutManagerLink link;
        link.OnListChanged = [&] { ++heard; };
        w.manager.AddLink(&link);
        w.manager.AddLayout("Billing");
        QCOMPARE(heard, 1);
        w.manager.RemoveLink(&link);
        w.manager.AddLayout("Planner");
        QCOMPARE(heard, 1);
    }
};

QTEST_MAIN(TestLayoutManager)
#include "tst_layoutman.moc"

/*
 * Exercises the Settings store and code built on it: how booleans, integers and string lists are
 * kept as text, the defaults typed keys return, how backslash paths become INI groups, deletion of
 * whole sub-keys, the application folder derived from the Path key, and FormStorage copying object
 * properties to and from a form's group. init and cleanup give every test a new ShellFixture,
 * whose settings file some tests inspect or delete. Several Settings objects can be alive at once
 * and see one shared copy of the data.
 */
#include "shellfixture.h"

#include "core/apppath.h"
#include "core/formstorage.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QtTest>

// A property holder standing in for a window's controls.
class Controls : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(int left MEMBER left)
    Q_PROPERTY(bool active MEMBER active)
public:
    // Starting values; restore must leave them alone when nothing is stored yet.
    QString path = "default.fdb";
    int left = 7;
    bool active = true;
};

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // A new fixture per test; cleanup destroys it before the next init.
    void init() { m_fixture = std::make_unique<ShellFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void booleanText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("expected");
        // Words are matched regardless of case: TRUE, True, yes, Y and y read as true; false, No
        // and n as false.
        QTest::newRow("TRUE") << "TRUE" << false << true;
        QTest::newRow("True") << "True" << false << true;
        QTest::newRow("yes") << "yes" << false << true;
        QTest::newRow("Y") << "Y" << false << true;
        QTest::newRow("y") << "y" << false << true;
        QTest::newRow("false") << "false" << true << false;
        QTest::newRow("No") << "No" << true << false;
        QTest::newRow("n") << "n" << true << false;
        // Any other text, including "1", yields the caller's default.
        QTest::newRow("unknown word keeps default true") << "maybe" << true << true;
        QTest::newRow("unknown word keeps default false") << "1" << false << false;
    }
    void booleanText()
    {
        QFETCH(QString, stored);
        QFETCH(bool, def);
        QFETCH(bool, expected);
        Settings s;
        s.writeString("Some\\Flag", stored);
        // The value is written as a plain string and read as a boolean, so the parsing happens on
        // read.
        QCOMPARE(s.readBool("Some\\Flag", def), expected);
    }

    void booleansAreWrittenAsText()
    {
        Settings s;
        s.writeBool("Docket\\UseLetterHead", false);
        s.writeBool("Skinned", true);
        // Booleans are stored as the capitalised words True and False.
        QCOMPARE(s.readString("Docket\\UseLetterHead", {}), QStringLiteral("False"));
        QCOMPARE(s.readString("Skinned", {}), QStringLiteral("True"));
    }

    void freshUserGetsDefaults()
    {
        // Removing the file stands for a first run.
        QFile::remove(m_fixture->settingsFile());
        Settings s;
        QCOMPARE(s.read(keys::FormState::State), 0);
        QCOMPARE(s.read(keys::FormState::Width), 800);
        QCOMPARE(s.read(keys::FormState::Height), 600);
        QCOMPARE(s.read(keys::StyleManager), 4);
        QCOMPARE(s.read(keys::Skinned), true);
        QCOMPARE(s.read(keys::firstrun), false);
        QCOMPARE(s.read(keys::ProfileNum), 1);
        QCOMPARE(s.read(keys::logins::local), true);
        QCOMPARE(s.read(keys::logins::remote), false);
        QCOMPARE(s.read(keys::logins::role), 0);
        QCOMPARE(s.read(keys::Docket::UseLetterHead), true);
        // Docket titles and values 1 to 15 default to their own number as text.
        for (int n = 1; n <= 15; ++n) {
            QCOMPARE(s.read(keys::Docket::Titles(n)), QString::number(n));
            QCOMPARE(s.read(keys::Docket::Values(n)), QString::number(n));
        }
        QCOMPARE(s.read(keys::DayPlanner::Unit), 4);
        QCOMPARE(s.read(keys::DayPlanner::EndDisplay), 47);
        QCOMPARE(s.read(keys::DayPlanner::ListItem(3)), true);
        QVERIFY(s.read(keys::DayPlanner::CheckedItems).isEmpty());
        // sync would write any pending change; the file must still be absent, so reading defaults
        // never stores them.
        s.sync();
        QVERIFY2(!QFile::exists(m_fixture->settingsFile()), "reading wrote the store");
    }

    void integerFallsBackOnGarbage()
    {
        Settings s;
        // Text that is not a number gives the key's default, 800.
        s.writeString("FormState\\Width", "wide");
        QCOMPARE(s.read(keys::FormState::Width), 800);
        // Surrounding spaces are accepted, so " 1024 " reads as 1024.
        s.writeString("FormState\\Width", " 1024 ");
        QCOMPARE(s.read(keys::FormState::Width), 1024);
    }

    void backslashPathsAreSubKeys()
    {
        {
            Settings s;
            // The leading backslash is ignored, as the read through "logins\\login0" shows.
            s.writeString("\\logins\\login0", "ALICE");
            s.writeInteger("FormState\\State", 1);
            QCOMPARE(s.readString("logins\\login0", {}), QStringLiteral("ALICE"));
        }
        // The inner block ended s's life before this raw QSettings opens the file, and the checks
        // rely on the data being there by then.
        QSettings raw(m_fixture->settingsFile(), QSettings::IniFormat);
        // Backslashes become QSettings '/' separators, that is INI groups.
        QCOMPARE(raw.value("logins/login0").toString(), QStringLiteral("ALICE"));
        // Integers are stored as text, so the raw value is the string "1".
        QCOMPARE(raw.value("FormState/State").toString(), QStringLiteral("1"));
    }

    void stringListsUseCountAndItems()
    {
        Settings s;
        // A list is stored as Count plus one ItemN key per entry, numbered from 0: three entries
        // give Count 3 and Item0 to Item2, the last being "Clerk".
        s.write(keys::DayPlanner::CheckedItems, {"Room 1", "Judge", "Clerk"});
        QCOMPARE(s.readInteger("DayPlanner\\CheckedItems\\Count", -1), 3);
        QCOMPARE(s.readString("DayPlanner\\CheckedItems\\Item2", {}), QStringLiteral("Clerk"));
        // Writing a shorter list removes old items past its length; after one entry, Item1 no
        // longer exists.
        s.write(keys::DayPlanner::CheckedItems, {"Only"});
        QCOMPARE(s.read(keys::DayPlanner::CheckedItems), QStringList{"Only"});
        QVERIFY(!s.contains("DayPlanner\\CheckedItems\\Item1"));
        // With no Count key the fallback list is returned.
        QCOMPARE(s.readStrings("Missing\\List", {"fallback"}), QStringList{"fallback"});
    }

    void deleteRemovesSubKeyWithEverythingBelow()
    {
        Settings s;
        s.write(keys::DayPlanner::GridCount, 2);
        s.write(keys::DayPlanner::ListItem(0), false);
        s.writeString("DayPlanner\\List\\Deeper\\Value", "x");
        s.write(keys::DayPlanner::Unit, 6);
        // Deleting DayPlanner\List removes every key under it, including GridCount and
        // ListItem(0), which the checks show live there, and the deeper nested value; Unit beside
        // it remains.
        s.deleteKey(keys::DayPlanner::List);
        QVERIFY(!s.contains(keys::DayPlanner::GridCount.path));
        QVERIFY(!s.contains(keys::DayPlanner::ListItem(0).path));
        QVERIFY(!s.contains("DayPlanner\\List\\Deeper\\Value"));
        QCOMPARE(s.read(keys::DayPlanner::Unit), 6);
    }

    void storesShareOneCopy()
    {
        Settings a;
        Settings b;
        // No sync between the two; b sees a's write at once.
        a.write(keys::ProfileNum, 9);
        QCOMPARE(b.read(keys::ProfileNum), 9);
    }

    void applicationFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expectedFolder");
        // With no Path key the folder is the executable's directory with a trailing slash.
        QTest::newRow("no Path: the program's folder") << QString() << QCoreApplication::applicationDirPath() + "/";
        QTest::newRow("Path with separator") << "/srv/brm/"
                                             << "/srv/brm/";
        // A missing trailing separator is added.
        QTest::newRow("Path without separator") << "/srv/brm"
                                                << "/srv/brm/";
    }
    void applicationFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, expectedFolder);
        Settings s;
        if (path.isEmpty())
            s.deleteKey(keys::Path.path);
        else
            s.write(keys::Path, path);
        QCOMPARE(GetAppPath(), expectedFolder);
        // appFile joins the folder and a backslash-separated relative name, turning backslashes
        // into '/'.
        QCOMPARE(appFile("ini\\role.ini"), expectedFolder + "ini/role.ini");
    }

    void formStorageRestoresOnShowAndSavesOnHide()
    {
        Controls controls;
        QObject window;
        {
            // keys::LoginForm stands for the Login group, as the reads of Login\DatabasePath show;
            // add binds a property name to a key inside it.
            FormStorage storage(keys::LoginForm);
            storage.add(&controls, "path", "DatabasePath");
            storage.add(&controls, "left", "Left");
            storage.add(&controls, "active", "Active");
            storage.restore(); // fresh user: the controls keep their own values
            QCOMPARE(controls.path, QStringLiteral("default.fdb"));
            QCOMPARE(controls.left, 7);
            controls.path = "/data/office.fdb";
            controls.left = 12;
            controls.active = false;
        } // destroyed unsaved: saves
        Settings s;
        QCOMPARE(s.readString("Login\\DatabasePath", {}), QStringLiteral("/data/office.fdb"));
        QCOMPARE(s.readInteger("Login\\Left", 0), 12);
        // The bool property is saved in the same True/False text form as writeBool.
        QCOMPARE(s.readString("Login\\Active", {}), QStringLiteral("False"));

        Controls other;
        FormStorage storage(keys::LoginForm);
        storage.add(&other, "path", "DatabasePath");
        storage.add(&other, "left", "Left");
        storage.add(&other, "active", "Active");
        // A second storage on the same group restores the saved values into fresh controls,
        // replacing their defaults.
        storage.restore();
        QCOMPARE(other.path, QStringLiteral("/data/office.fdb"));
        QCOMPARE(other.left, 12);
        QCOMPARE(other.active, false);
    }

private:
    std::unique_ptr<ShellFixture> m_fixture;
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"

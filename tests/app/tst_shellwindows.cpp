/*
 * Constructs each of the shell's small windows and checks its fixed size, window flags and mask,
 * then one behaviour each: the splash refusing to close until its timer runs out, the about box
 * hiding through its close image, the connection window showing itself, and the getting-started
 * window reloading readme.rtf from the fixture's application folder every time it is shown.
 * QTEST_MAIN is used because these are widgets that need a full QApplication.
 */
#include "shellfixture.h"

#include "app/aboutbox.h"
#include "app/gettingstarted.h"
#include "app/splash.h"
#include "data/ui/connectbox.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

// The fixed shapes of the shell's small windows and the splash's wait.
class TestShellWindows : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture = std::make_unique<ShellFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void splashWaitsForItsTimer()
    {
        // The argument is the time in milliseconds the splash must stay up, as the elapsed check
        // below shows.
        TSplashScreen splash(120);
        QCOMPARE(splash.size(), QSize(400, 191));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!splash.mask().isEmpty());
        QVERIFY(!splash.canClose());
        QElapsedTimer waited;
        waited.start();
        // Blocks until the timer has fired; canClose is false before and true after.
        splash.waitUntilClosable();
        QVERIFY(splash.canClose());
        QVERIFY(waited.elapsed() >= 100); // timer resolution allows a little less than 120
    }

    void aboutBoxClosesByItsImage()
    {
        TAboutBox about;
        QCOMPARE(about.size(), QSize(462, 334));
        QVERIFY(about.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!about.mask().isEmpty());
        QVERIFY(about.WebLink->text().contains(TAboutBox::webAddress));
        // Geometry is checked after show, once the close image is placed: it must lie within 40
        // pixels of the top-right corner.
        about.show();
        QVERIFY(about.CloseImage->geometry().right() > about.width() - 40);
        QVERIFY(about.CloseImage->geometry().top() < 40);
        about.CloseImage->click();
        QVERIFY(!about.isVisible());
    }

    void connectingWindow()
    {
        Tconnect window;
        QCOMPARE(window.size(), QSize(278, 89));
        QCOMPARE(window.Message->text(), QStringLiteral("Attempting connection please wait ..."));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        window.showAndPaint();
        QVERIFY(window.isVisible());
    }

    void gettingStartedReloadsEachTimeItIsShown()
    {
        TaDlgGettingStarted window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Getting Started"));
        QCOMPARE(window.size(), QSize(642, 466));
        QVERIFY(!window.parentWidget());
        QVERIFY(window.isWindow());
        // The readme is written before each show because the window loads the file when shown, not
        // when built.
        writeReadme("{\\rtf1 First text\\par}");
        window.show();
        QCOMPARE(window.Viewer->toPlainText(), QStringLiteral("First text"));
        QVERIFY(window.Viewer->isReadOnly());
        window.CloseButton->click();
        QVERIFY(!window.isVisible());
        writeReadme("{\\rtf1 Changed text\\par}");
        window.show();
        QCOMPARE(window.Viewer->toPlainText(), QStringLiteral("Changed text"));
    }

private:
    // Writes rtf to readme.rtf in the fixture's application folder; the QFile closes on return, so
    // the content is complete before the window reads it, and a failed QVERIFY returns only from
    // this helper.
    void writeReadme(const QByteArray &rtf)
    {
        QFile file(m_fixture->appFolder() + "readme.rtf");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(rtf);
    }

    std::unique_ptr<ShellFixture> m_fixture;
};

QTEST_MAIN(TestShellWindows)
#include "tst_shellwindows.moc"

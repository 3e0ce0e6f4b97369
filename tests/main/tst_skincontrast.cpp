// Every shipped skin keeps text, images and check boxes readable: at least 4.5:1 against what they
// are drawn on, measured on the palette and on the pixels the program paints.
#include "../app/shellfixture.h"

#include "testdb.h"

#include "main/contrast.h"
#include "main/docksite.h"
#include "main/inifile.h"
#include "main/mainwindow.h"
#include "main/skinengine.h"
#include "main/skinicons.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QStyleOptionButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

QString skinFolder()
{
    return TestDatabase::sourceDir() + "/resources/runtime/skin/";
}

QStringList shippedSkins()
{
    return QDir(skinFolder()).entryList({QStringLiteral("*.skn")}, QDir::Files, QDir::Name);
}

// The strongest contrast between a pixel of the area and the background of its row, taken at
// `backgroundX` (bars and title bars run a gradient from top to bottom).
double strongestContrast(const QImage &image, const QRect &area, int backgroundX)
{
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QColor background = image.pixelColor(backgroundX, y);
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, Contrast::ratio(image.pixelColor(x, y), background));
    }
    return best;
}

// The weakest contrast of an image's outline against the background of its row (taken at
// `backgroundX`): the outline's pixels are found by painting the widget once with the outline in a
// marker colour. Fills in light colours could otherwise make an image whose outline is lost pass.
double outlineContrast(QWidget &painted, const QRect &area, int backgroundX)
{
    const QColor skinOutline = SkinIcons::outline();
    const QColor marker(0xff, 0x00, 0xff);
    SkinIcons::setOutline(marker);
    const QImage marked = painted.grab().toImage();
    SkinIcons::setOutline(skinOutline);
    const QImage image = painted.grab().toImage();
    double weakest = 21;
    int outlinePixels = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (marked.pixelColor(x, y) == marker) {
                ++outlinePixels;
                weakest = std::min(weakest, Contrast::ratio(image.pixelColor(x, y), image.pixelColor(backgroundX, y)));
            }
    return outlinePixels > 0 ? weakest : 0;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestSkinContrast : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> m_fixture;

    // The main window at 900 x 700 with the shipped skin in use.
    std::unique_ptr<TMainInterface> openSkinned(const QString &skin)
    {
        const QString app = m_fixture->appFolder();
        QDir().mkpath(app + "skin");
        QFile::remove(app + "skin/current.skn");
        if (!QFile::copy(skinFolder() + skin, app + "skin/current.skn"))
            return nullptr;
        Settings s;
        s.write(keys::FormState::State, 1);
        s.write(keys::FormState::Width, 900);
        s.write(keys::FormState::Height, 700);
        auto w = std::make_unique<TMainInterface>();
        w->show();
        settle();
        return w;
    }

private slots:
    void init() { m_fixture = std::make_unique<ShellFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void everySkinIsChecked() { QVERIFY(shippedSkins().size() >= 4); }

    void paletteTextIsReadable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("built in") << QString();
        for (const QString &f : shippedSkins())
            QTest::newRow(qPrintable(f)) << f;
    }

    void paletteTextIsReadable()
    {
        QFETCH(QString, file);
        const TSkin skin = file.isEmpty() ? TSkin::builtInDefault() : TSkin::fromFile(skinFolder() + file);
        const QPalette p = skin.palette();
        const QList<QPair<QPalette::ColorRole, QPalette::ColorRole>> pairs{
            {QPalette::WindowText, QPalette::Window},         {QPalette::Text, QPalette::Base},
            {QPalette::Text, QPalette::AlternateBase},        {QPalette::ButtonText, QPalette::Button},
            {QPalette::HighlightedText, QPalette::Highlight}, {QPalette::ToolTipText, QPalette::ToolTipBase},
            {QPalette::PlaceholderText, QPalette::Base},      {QPalette::Link, QPalette::Base},
            {QPalette::LinkVisited, QPalette::Base},
        };
        const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
        for (const auto &[text, background] : pairs) {
            const double ratio = Contrast::ratio(p.color(text), p.color(background));
            QVERIFY2(ratio >= Contrast::Readable,
                     qPrintable(QStringLiteral("%1 on %2: %3:1")
                                    .arg(roles.valueToKey(text), roles.valueToKey(background))
                                    .arg(ratio, 0, 'f', 2)));
        }
        if (file.isEmpty())
            return;
        const TIniFile ini = TIniFile::load(skinFolder() + file);
        const QColor barText = QColor::fromString(ini.value("Workspace", "BarText"));
        for (const char *end : {"BarTop", "BarBottom"}) {
            const double ratio = Contrast::ratio(barText, QColor::fromString(ini.value("Workspace", end)));
            QVERIFY2(ratio >= Contrast::Readable,
                     qPrintable(QStringLiteral("BarText on %1: %2:1").arg(end).arg(ratio, 0, 'f', 2)));
        }
    }

    // On the pixels: the bars' images and overflow arrow, the panels' title buttons in every docking
    // style, an unticked check box.
    void paintedImagesStandOut_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &f : shippedSkins())
            QTest::newRow(qPrintable(f)) << f;
    }

    void paintedImagesStandOut()
    {
        QFETCH(QString, file);
        auto w = openSkinned(file);
        QVERIFY(w);
        QVERIFY(w->skins().active());

        // The client's image on its bar (a picture taken at the skin change); beside it only the bar.
        const auto *clientImage = w->ClientNameBar->findChild<QLabel *>("ClientImage");
        QVERIFY(clientImage);
        const QRect image = clientImage->geometry();
        double ratio = strongestContrast(w->ClientNameBar->grab().toImage(), image, image.left() + 1);
        QVERIFY2(ratio >= Contrast::Readable, qPrintable(QStringLiteral("client image %1:1").arg(ratio, 0, 'f', 2)));

        // A command's image (left of its text), and the overflow arrow of a bar made too narrow.
        const QToolButton *button = nullptr;
        for (const QToolButton *b : w->WindowBar->findChildren<QToolButton *>())
            if (b->defaultAction() == w->WindowList)
                button = b;
        QVERIFY(button && button->isVisible());
        const QRect icon(button->x() + 2, button->y() + 2, button->iconSize().width() + 2, button->height() - 4);
        ratio = outlineContrast(*w->WindowBar, icon, button->x());
        QVERIFY2(ratio >= Contrast::Readable, qPrintable(QStringLiteral("command image %1:1").arg(ratio, 0, 'f', 2)));

        w->resize(300, 700);
        settle();
        QToolBar *crowded = nullptr;
        const QToolButton *overflow = nullptr;
        for (QToolBar *b : {w->ClientNameBar, w->ProfileBar, w->LayoutBar, w->WindowBar})
            if (const auto *ext = b->findChild<QToolButton *>("qt_toolbar_ext_button"); ext && ext->isVisible()) {
                crowded = b;
                overflow = ext;
            }
        QVERIFY(overflow);
        ratio = outlineContrast(*crowded, overflow->geometry().adjusted(2, 2, -2, -2), overflow->x());
        QVERIFY2(ratio >= Contrast::Readable, qPrintable(QStringLiteral("overflow arrow %1:1").arg(ratio, 0, 'f', 2)));
        w->resize(900, 700);

        // The close button of a docked panel's title bar, in every docking style.
        TDockPanel *panel = w->aqClientList;
        w->showPanel(panel);
        for (int style = 0; style < w->StyleList->count(); ++style) {
            w->StyleList->activated(style);
            settle();
            const auto *close = panel->findChild<QAbstractButton *>("qt_dockwidget_closebutton");
            QVERIFY(close && close->isVisible());
            const QImage title = panel->grab().toImage();
            const QRect glyph = close->geometry().adjusted(2, 2, -2, -2);
            ratio = strongestContrast(title, glyph, close->x() - 2);
            QVERIFY2(ratio >= Contrast::Readable, qPrintable(QStringLiteral("close button, %1 style: %2:1")
                                                                 .arg(w->StyleList->itemText(style))
                                                                 .arg(ratio, 0, 'f', 2)));
        }

        // An unticked check box: its edge against the window around it and against its own fill.
        QWidget form;
        auto *box = new QCheckBox(QStringLiteral("Bill this docket"), &form);
        form.resize(200, 40);
        box->move(10, 10);
        form.show();
        settle();
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QImage boxImage = form.grab().toImage();
        const QRect edge = indicator.translated(box->pos());
        ratio = strongestContrast(boxImage, edge, 2);
        QVERIFY2(ratio >= Contrast::Readable, qPrintable(QStringLiteral("box on window %1:1").arg(ratio, 0, 'f', 2)));
        ratio = strongestContrast(boxImage, edge, edge.center().x());
        QVERIFY2(ratio >= Contrast::Readable, qPrintable(QStringLiteral("box on its fill %1:1").arg(ratio, 0, 'f', 2)));
    }
};

QTEST_MAIN(TestSkinContrast)
#include "tst_skincontrast.moc"

/*
 * Implements the workspace's docking. TDockPanel wraps one view in a QDockWidget whose object name
 * is its key. TDockSite, a QMainWindow embedded as a plain widget, owns the panel list, applies
 * the chosen docking style and options to every panel, and tracks the panel that last got focus or
 * was shown. Arrangements are written as one INI section holding the panel keys, the options and
 * the base64 window state, sealed with a SHA-256 checksum that loadFromFile verifies before
 * restoring anything. Title bar button images are written as SVG files in a temporary directory so
 * that style sheets can name them.
 */
#include "docksite.h"

#include "contrast.h"
#include "core/errors.h"
#include "dockstyles.h"
#include "inifile.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Docking");
// Both values are written into each file and checked on load: a file with another Format is
// refused as damaged, and restoreState refuses state saved under another version.
constexpr int kFormat = 1;
constexpr int kStateVersion = 1;

QString damaged(const QString &path)
{
    return QStringLiteral("Layout file \"%1\" is damaged").arg(QDir::toNativeSeparators(path));
}

// A damaged arrangement can crash the restore, so each file carries a checksum of its other keys
// (names and values, in file order) and a file whose sum does not match is never restored.
const QString kChecksum = QStringLiteral("Checksum");

QString checksumOf(const TIniFile::Entries &entries)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Each key adds key=value and a newline, so renaming a key or changing a value alters the 64
    // hex digit result. The Checksum key is always skipped, which lets this function serve saving,
    // where the key is not present yet, and loading, where it is.
    for (const auto &[key, value] : entries)
        if (key.compare(kChecksum, Qt::CaseInsensitive) != 0)
            hash.addData((key + QLatin1Char('=') + value + QLatin1Char('\n')).toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

// The frame a panel shows until its view exists: its image, faded, over its caption.
QWidget *emptyFrame(const QString &caption, const QIcon &image)
{
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto *picture = new QLabel(frame);
    picture->setPixmap(image.pixmap(QSize(48, 48), QIcon::Disabled));
    picture->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    auto *label = new QLabel(caption, frame);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setForegroundRole(QPalette::PlaceholderText);
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(picture, 1);
    layout->addWidget(label, 1);
    return frame;
}

} // namespace

TDockPanel::TDockPanel(const QString &panelName, const QString &key, const QString &caption, const QIcon &image,
                       bool visibleAtFirstStart, QWidget *parent)
    : QDockWidget(caption, parent), m_panelName(panelName), m_visibleAtFirstStart(visibleAtFirstStart),
      m_holder(new QWidget(this)), m_holderLayout(new QVBoxLayout(m_holder))
{
    // The key becomes the object name, which QMainWindow's saveState and restoreState use to match
    // dock widgets, and key() reads it back.
    setObjectName(key);
    setWindowIcon(image);
    m_holder->setObjectName(panelName);
    // The panel paints its own background; the site's backdrop shows only between panels.
    m_holder->setAutoFillBackground(true);
    m_holderLayout->setContentsMargins(0, 0, 0, 0);
    setWidget(m_holder);
    setContent(emptyFrame(caption, image));
}

void TDockPanel::setContent(QWidget *content)
{
    // Passing the current view again does nothing. Otherwise the old view is removed and deleted
    // later by the event loop, so it must not be used after this call; nullptr leaves the holder
    // empty.
    if (m_content == content)
        return;
    if (m_content) {
        m_holderLayout->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        m_holderLayout->addWidget(content);
}

const QString TDockSite::Key = QStringLiteral("{ED690365-0832-4114-8EAD-D1EC276D9B3F}");

TDockSite::TDockSite(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(Key);
    // Qt::Widget makes this main window an ordinary child widget rather than a top-level window.
    setWindowFlags(Qt::Widget);
    setDockNestingEnabled(true);
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    setDocumentMode(false);
    connect(qApp, &QApplication::focusChanged, this, &TDockSite::onFocusChanged);
    // m_style starts at -1, so this first call is never cut short and applies the default style's
    // tab shape, options and style sheet.
    setDockingStyle(DockingStyles::DefaultIndex);
}

TDockSite::~TDockSite()
{
    // Destroying the panels moves the focus: the application must not call back into a site that
    // is already half gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TDockSite::addPanel(TDockPanel *panel, Qt::DockWidgetArea area)
{
    m_panels << panel;
    // Features are set before the panel joins the site, so it starts with the current float and
    // close options.
    applyPanelFeatures(panel);
    addDockWidget(area, panel);
}

TDockPanel *TDockSite::panelByName(const QString &panelName) const
{
    for (TDockPanel *p : m_panels)
        if (p->panelName() == panelName)
            return p;
    return nullptr;
}

TDockPanel *TDockSite::panelByKey(const QString &key) const
{
    for (TDockPanel *p : m_panels)
        if (p->key().compare(key, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

void TDockSite::saveToFile(const QString &path) const
{
    QStringList keys;
    QStringList open;
    for (const TDockPanel *p : m_panels) {
        keys << p->key();
        if (isOpen(p))
            open << p->key();
    }
    // Panels lists every key and Open only the visible ones, both separated by commas.
    TIniFile::Entries entries{
        {QStringLiteral("Format"), QString::number(kFormat)},
        {QStringLiteral("Site"), Key},
        {QStringLiteral("Panels"), keys.join(QLatin1Char(','))},
        {QStringLiteral("Open"), open.join(QLatin1Char(','))},
        {QStringLiteral("Floatable"), QString::number(int(m_floatable))},
        {QStringLiteral("Closable"), QString::number(int(m_closable))},
        {QStringLiteral("Tabbed"), QString::number(int(m_tabbed))},
        {QStringLiteral("State"), QString::fromLatin1(saveState(kStateVersion).toBase64())},
    };
    entries.append({kChecksum, checksumOf(entries)});
    TIniFile ini;
    ini.setSection(kSection, entries);
    ini.save(path);
}

void TDockSite::loadFromFile(const QString &path)
{
    const TIniFile ini = TIniFile::load(path, TIniFile::Missing::Refused);
    // A missing Format reads as 0 and so counts as damaged. Every check runs before restoreState,
    // so a file refused here leaves the current arrangement and options as they were.
    if (ini.intValue(kSection, QStringLiteral("Format"), 0) != kFormat ||
        ini.value(kSection, kChecksum) != checksumOf(ini.section(kSection)))
        throw AppError(damaged(path));
    const QByteArray state = QByteArray::fromBase64(ini.value(kSection, QStringLiteral("State")).toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (state.isEmpty() || !restoreState(state, kStateVersion))
        throw AppError(damaged(path));
    // The options are applied only after the state is restored; a file without them falls back to
    // 1, all on.
    setPanelsFloatable(ini.intValue(kSection, QStringLiteral("Floatable"), 1) != 0);
    setPanelsClosable(ini.intValue(kSection, QStringLiteral("Closable"), 1) != 0);
    setTabbedDocking(ini.intValue(kSection, QStringLiteral("Tabbed"), 1) != 0);
}

void TDockSite::setPanelsFloatable(bool on)
{
    m_floatable = on;
    for (TDockPanel *p : m_panels)
        applyPanelFeatures(p);
}

void TDockSite::setPanelsClosable(bool on)
{
    m_closable = on;
    for (TDockPanel *p : m_panels)
        applyPanelFeatures(p);
}

void TDockSite::setTabbedDocking(bool on)
{
    m_tabbed = on;
    applyDockOptions();
}

void TDockSite::applyPanelFeatures(TDockPanel *panel) const
{
    // Moving is always allowed; floating and closing are added only while their option is on.
    QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetMovable;
    if (m_floatable)
        features |= QDockWidget::DockWidgetFloatable;
    if (m_closable)
        features |= QDockWidget::DockWidgetClosable;
    panel->setFeatures(features);
}

void TDockSite::applyDockOptions()
{
    QMainWindow::DockOptions options = DockingStyles::all().at(m_style).options;
    // The style's own options are used as they are, except that tabbed docking follows m_tabbed.
    options.setFlag(QMainWindow::AllowTabbedDocks, m_tabbed);
    setDockOptions(options);
}

void TDockSite::setDockingStyle(int index)
{
    const auto &styles = DockingStyles::all();
    // An out-of-range index falls back to the default, e.g. with five styles, 7 or -1 selects
    // DefaultIndex. Choosing the style already in use returns before the signal, so listeners such
    // as the customization dialog do not resync.
    if (index < 0 || index >= styles.size())
        index = DockingStyles::DefaultIndex;
    if (index == m_style)
        return;
    m_style = index;
    setTabShape(styles.at(index).tabShape);
    applyDockOptions();
    applyStyleSheet();
    emit dockingStyleChanged(index);
}

bool TDockSite::setDockingStyleByName(const QString &name)
{
    const int index = DockingStyles::names().indexOf(name);
    if (index < 0)
        return false;
    setDockingStyle(index);
    return true;
}

void TDockSite::setExtraStyleSheet(const QString &sheet)
{
    m_extraSheet = sheet;
    applyStyleSheet();
}

void TDockSite::applyStyleSheet()
{
    const TDockingStyle &style = DockingStyles::all().at(m_style);
    QString sheet = style.styleSheet;
    // Only sheets that name %CLOSE% get the substitutions. The button images take the palette
    // colour of the style's title text role, and %TITLEEND% becomes the colour
    // Contrast::readableOn picks from the palette's Dark and Highlight colours.
    if (sheet.contains(QStringLiteral("%CLOSE%"))) {
        const QColor colour = palette().color(style.titleText);
        sheet.replace(QStringLiteral("%CLOSE%"), titleButtonImage(QStringLiteral("close"), colour));
        sheet.replace(QStringLiteral("%FLOAT%"), titleButtonImage(QStringLiteral("float"), colour));
        const QColor end =
            Contrast::readableOn(colour, palette().color(QPalette::Dark), palette().color(QPalette::Highlight));
        sheet.replace(QStringLiteral("%TITLEEND%"), end.name(QColor::HexRgb));
    }
    // m_extraSheet comes after the style's rules, so at equal specificity its rules win.
    setStyleSheet(sheet + QLatin1Char('\n') + m_extraSheet);
}

QString TDockSite::titleButtonImage(const QString &kind, const QColor &colour)
{
    // Files are named by kind and by colour without the hash sign, e.g. close-ff0000.svg for red,
    // so each image is written once and reused while m_images exists.
    const QString path =
        m_images.filePath(kind + QLatin1Char('-') + colour.name(QColor::HexRgb).mid(1) + QStringLiteral(".svg"));
    if (!QFile::exists(path)) {
        const QString shape =
            kind == QStringLiteral("close")
                ? QStringLiteral("<path d=\"M3 3l6 6M9 3L3 9\" stroke-width=\"1.6\" stroke-linecap=\"round\"/>")
                : QStringLiteral("<rect x=\"1.5\" y=\"3.5\" width=\"7\" height=\"7\" rx=\"1\"/>"
                                 "<path d=\"M4 3.5V1.5h6.5V8H8.5\"/>");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral(
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"12\" viewBox=\"0 0 12 12\" "
                           "fill=\"none\" stroke=\"%1\" stroke-width=\"1.3\" stroke-linejoin=\"round\">%2</svg>")
                           .arg(colour.name(QColor::HexRgb), shape)
                           .toUtf8());
    }
    return path;
}

void TDockSite::showPanel(TDockPanel *panel)
{
    if (!panel)
        return;
    // A panel that opens a dock area of its own gets a third of the site rather than a sliver.
    bool opensArea = !isOpen(panel) && !panel->isFloating();
    const Qt::DockWidgetArea area = dockWidgetArea(panel);
    for (TDockPanel *other : m_panels)
        if (other != panel && isOpen(other) && !other->isFloating() && dockWidgetArea(other) == area)
            opensArea = false;
    panel->show();
    panel->raise();
    if (opensArea) {
        // For example, on a site 900 pixels wide a panel opening the left area gets 300 pixels;
        // the top and bottom areas get a third of the height instead.
        if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea)
            resizeDocks({panel}, {height() / 3}, Qt::Vertical);
        else
            resizeDocks({panel}, {width() / 3}, Qt::Horizontal);
    }
    if (panel->isFloating())
        panel->activateWindow();
    m_active = panel;
}

void TDockSite::hideFloatingPanels()
{
    for (TDockPanel *p : m_panels)
        if (p->isFloating() && !p->isHidden())
            p->hide();
}

TDockPanel *TDockSite::activePanel() const
{
    // The QPointer becomes null if the panel is destroyed, and a closed panel is not reported.
    return m_active && isOpen(m_active) ? m_active.data() : nullptr;
}

bool TDockSite::isOpen(const TDockPanel *panel)
{
    // Panels behind another tab are not hidden, only moved out of sight; closed ones are hidden.
    return !panel->isHidden();
}

QString TDockSite::stateName(const TDockPanel *panel)
{
    if (!isOpen(panel))
        return QStringLiteral("Hidden");
    if (panel->isFloating())
        return QStringLiteral("Floating");
    auto *site = qobject_cast<QMainWindow *>(panel->parentWidget());
    if (site)
        for (QDockWidget *other : site->tabifiedDockWidgets(const_cast<TDockPanel *>(panel)))
            if (!other->isHidden())
                return QStringLiteral("Tabbed");
    return QStringLiteral("Docked");
}

void TDockSite::onFocusChanged(QWidget *, QWidget *now)
{
    // Walks up from the newly focused widget to the first enclosing TDockPanel. A panel of another
    // site stops the walk without changing m_active, and focus outside any panel keeps the last
    // one.
    for (QWidget *w = now; w; w = w->parentWidget())
        if (auto *panel = qobject_cast<TDockPanel *>(w)) {
            if (m_panels.contains(panel))
                m_active = panel;
            return;
        }
}

#include "mainwindow.h"

#include "app/core/applife.h"
#include "app/core/apppath.h"
#include "app/core/errors.h"
#include "app/core/settings.h"
#include "app/exceptionhandler.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QSaveFile>
#include <QScreen>

namespace {

template <typename Hook, typename... Args> void call(const Hook &hook, Args &&...args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

// Steps whose failure is shown and does not stop start-up or shutdown.
template <typename Fn> void reportingErrors(Fn &&fn)
{
    try {
        fn();
    } catch (...) {
        QBExceptionHandler::showCurrentException();
    }
}

} // namespace

TMainInterface::TMainInterface(TMainInterfaceHooks hooks, QWidget *parent)
    : QMainWindow(parent), m_hooks(std::move(hooks)), m_positionalData(keys::PositionalData)
{
    setObjectName(QStringLiteral("MainInterface"));
    setWindowTitle(QStringLiteral("Brindlemark 2006"));
    createMenus();
    FormCreate();
}

TMainInterface::~TMainInterface() = default;

QString TMainInterface::GetAppPath() const { return ::GetAppPath(); }

void TMainInterface::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    AcConnectToDatabase = file->addAction(QStringLiteral("Connect To Database"));
    AcConnectToDatabase->setObjectName(QStringLiteral("AcConnectToDatabase"));
    connect(AcConnectToDatabase, &QAction::triggered, this, &TMainInterface::connectToDatabaseRequested);
    file->addSeparator();
    AcExit = file->addAction(QStringLiteral("E&xit"));
    AcExit->setObjectName(QStringLiteral("AcExit"));
    connect(AcExit, &QAction::triggered, this, &TMainInterface::AcExitExecute);
}

void TMainInterface::FormCreate()
{
    // The application folder follows the Path setting each time it is asked for (GetAppPath);
    // Qt paints every widget double-buffered.
    call(m_hooks.fillDockStyles);
    m_helpFile = appFile(QStringLiteral("help\\brm2006.chm"));
    // The exception handler is the application object itself, created before this window.
    m_positionalData.add(this, "openDialogFolder", QStringLiteral("OpenDialogFolder"));
    m_positionalData.add(this, "trayIconActive", QStringLiteral("TrayIconActive"));
    reportingErrors([this] { call(m_hooks.createLayoutManager); });
    m_dockStyleIndex = Settings().read(keys::StyleManager);
    call(m_hooks.selectDockStyle, m_dockStyleIndex);
}

void TMainInterface::setVisible(bool visible)
{
    // Form storage and the first-show handler run before the window appears, as a show handler would.
    if (visible && !isVisible()) {
        m_positionalData.restore();
        if (!m_shown) {
            m_shown = true;
            AppLife::setMainWindowShown();
            FormShow();
        }
    }
    QMainWindow::setVisible(visible);
}

void TMainInterface::FormShow()
{
    Settings settings;
    call(m_hooks.applyDockStyle);

    m_skinned = settings.read(keys::Skinned);
    if (QFileInfo::exists(appFile(QStringLiteral("skin\\current.skn"))))
        call(m_hooks.applySkin, m_skinned);

    const int state = settings.read(keys::FormState::State);
    if (state == 0) {
        if (const QScreen *s = screen())
            resize(s->size());
        setWindowState(windowState() | Qt::WindowMaximized);
    }

    m_clientSortField = settings.read(keys::ClientSortField);
    call(m_hooks.applyClientSort, m_clientSortField);

    if (state == 1)
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));

    // A tool window has no taskbar button; the tray icon stays.
    if (settings.read(keys::FormState::HideTask))
        setWindowFlag(Qt::Tool, true);

    if (!isMaximized()) {
        resize(settings.read(keys::FormState::Width), settings.read(keys::FormState::Height));
        move(settings.read(keys::FormState::Left), settings.read(keys::FormState::Top));
    }

    call(m_hooks.loadPlannerOptions);
    call(m_hooks.openPlannerDatasets);
    if (settings.read(keys::firstrun))
        call(m_hooks.showSetupWizard);
    call(m_hooks.refreshTasks);
}

void TMainInterface::closeEvent(QCloseEvent *event)
{
    FormClose();
    m_positionalData.save();
    event->accept();
    AppLife::terminate();
}

void TMainInterface::FormClose()
{
    {
        Settings settings;
        if (isMaximized() && !isMinimized())
            settings.write(keys::FormState::State, 0);
        else if (!isMinimized())
            settings.write(keys::FormState::State, 1);
        // Qt keeps the bounds a minimised window had before it was minimised.
        settings.write(keys::FormState::Width, width());
        settings.write(keys::FormState::Height, height());
        settings.write(keys::FormState::Left, x());
        settings.write(keys::FormState::Top, y());

        settings.write(keys::StyleManager, m_dockStyleIndex);
        settings.write(keys::ClientSortField, m_clientSortField);
        settings.write(keys::Skinned, m_skinned);
    }
    // A lost connection must not keep the program from closing: the error is shown, closing goes on.
    reportingErrors([this] { writeRoleFile(); });
    call(m_hooks.saveSkin);
    call(m_hooks.savePlannerOptions);
    reportingErrors([this] { call(m_hooks.saveLayouts); });
}

void TMainInterface::writeRoleFile()
{
    if (!m_hooks.databaseRoles)
        return;
    const QStringList roles = m_hooks.databaseRoles();
    const QString fileName = appFile(QStringLiteral("ini\\role.ini"));
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    for (const QString &role : roles)
        file.write(role.toUtf8() + '\n');
    if (!file.commit())
        throw AppError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

void TMainInterface::AcExitExecute()
{
    // Ends the event loop without closing the window, so the close handler saves nothing.
    AppLife::terminate();
}

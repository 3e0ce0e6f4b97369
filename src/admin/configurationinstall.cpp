/*
 * Keeps one instance of the configuration dialog and of each wizard per main window, held by an
 * object that is a named direct child of that window. installConfiguration makes that holder and
 * gives each command an operation that runs exec() on its dialog; the accessor functions find the
 * holder by name and make the dialog the first time it is asked for. Every accessor throws
 * AppError when installConfiguration has not yet run for that window.
 */
#include "configurationinstall.h"

#include "clients/frmincrementalsearch.h"
#include "configuration.h"
#include "core/errors.h"
#include "data/datalinker.h"
#include "disbursementwizard.h"
#include "dockettypewizard.h"
#include "main/commandset.h"
#include "main/docksite.h"
#include "main/mainwindow.h"
#include "profilewizard.h"
#include "timetypewizard.h"
#include "wizard1.h"

#include <QPointer>

namespace {

// Holds the dialogs of this folder for one main window; a child of that window.
class TConfigurationDialogs : public QObject {
public:
    // The object name dialogs() looks up among the window's direct children.
    static inline const QString name = QStringLiteral("ConfigurationDialogs");

    TConfigurationDialogs(TMainInterface &main, TDataAcc &data) : QObject(&main), m_main(main), m_data(data)
    {
        setObjectName(name);
    }

    // A QPointer turns null once its dialog is deleted, so a later call makes a new one. Every
    // wizard derived from TWizardFrame gets a help operation that runs the help contents command.
    template <typename T> T &get(QPointer<T> &slot)
    {
        if (!slot) {
            slot = make<T>();
            if (auto *wizard = qobject_cast<TWizardFrame *>(slot.data()))
                wizard->setHelpOperation([this] { m_main.commands().AcHelpContents->execute(); });
        }
        return *slot;
    }

    QPointer<TConfig> config;
    QPointer<TStartWiz> setup;
    QPointer<Tprofwizard> profile;
    QPointer<Tdocktypewizard> invoiceType;
    QPointer<TDisbursementWiz> disbursement;
    QPointer<Ttimewizard> timeType;

private:
    // Chooses the constructor at compile time: TConfig takes the window and the data, TStartWiz
    // also the command set, every other wizard the data and a parent; all are parented to the main
    // window.
    template <typename T> T *make()
    {
        if constexpr (std::is_same_v<T, TConfig>)
            return new TConfig(m_main, m_data, &m_main);
        else if constexpr (std::is_same_v<T, TStartWiz>)
            return new TStartWiz(m_data, m_main.commands(), &m_main);
        else
            return new T(m_data, &m_main);
    }

    TMainInterface &m_main;
    TDataAcc &m_data;
};

TConfigurationDialogs &dialogs(TMainInterface &main)
{
    // The static_cast relies on this object name being given only to the holder.
    if (auto *d = main.findChild<QObject *>(TConfigurationDialogs::name, Qt::FindDirectChildrenOnly))
        return *static_cast<TConfigurationDialogs *>(d);
    throw AppError(QStringLiteral("Internal error: the configuration has not been installed."));
}

// slot is a pointer to member, such as &TConfigurationDialogs::config, so one template serves
// every accessor.
template <typename T> T &dialog(TMainInterface &main, QPointer<T> TConfigurationDialogs::*slot)
{
    TConfigurationDialogs &d = dialogs(main);
    return d.get(d.*slot);
}

} // namespace

void installConfiguration(TMainInterface &main, TDataAcc &data)
{
    // Parented to the window, which deletes it; the pointer need not be kept.
    new TConfigurationDialogs(main, data);
    TCommandSet &c = main.commands();
    // The lambdas capture only the window pointer; each dialog is made when its command first
    // runs, not here.
    TMainInterface *window = &main;
    c.AcConfig->setOperation([window] { configurationDialog(*window).exec(); });
    c.AcSetupWizard->setOperation([window] { setupWizard(*window).exec(); });
    c.AcProfileWizard->setOperation([window] { profileWizard(*window).exec(); });
    c.AcDocketWizard->setOperation([window] { invoiceTypeWizard(*window).exec(); });
    c.AcDisbursementWizard->setOperation([window] { disbursementWizard(*window).exec(); });
    c.AcTimeWizard->setOperation([window] { timeTypeWizard(*window).exec(); });
    // The incremental-search panel's "Settings" runs this dialog; once it has closed, the dialog
    // turns back to its first page, where that button's options are. The clients are installed first.
    if (auto *search = qobject_cast<TDFrmIncrementalSearch *>(main.aqIncrementalSearch->content()))
        QObject::connect(search, &TDFrmIncrementalSearch::settingsClosed, &main,
                         [window] { configurationDialog(*window).showPage(TConfig::ProgramOptions); });
    // The first-show handler asks for the wizard before the window has appeared; it opens over
    // the shown window once the event loop runs.
    main.hooks().showSetupWizard = [window] {
        // Queued, so the command runs from the event loop after the current show handling has
        // returned.
        QMetaObject::invokeMethod(
            window, [window] { window->commands().AcSetupWizard->execute(); }, Qt::QueuedConnection);
    };
}

TConfig &configurationDialog(TMainInterface &main)
{
    return dialog(main, &TConfigurationDialogs::config);
}

TStartWiz &setupWizard(TMainInterface &main)
{
    return dialog(main, &TConfigurationDialogs::setup);
}

Tprofwizard &profileWizard(TMainInterface &main)
{
    return dialog(main, &TConfigurationDialogs::profile);
}

Tdocktypewizard &invoiceTypeWizard(TMainInterface &main)
{
    return dialog(main, &TConfigurationDialogs::invoiceType);
}

TDisbursementWiz &disbursementWizard(TMainInterface &main)
{
    return dialog(main, &TConfigurationDialogs::disbursement);
}

Ttimewizard &timeTypeWizard(TMainInterface &main)
{
    return dialog(main, &TConfigurationDialogs::timeType);
}

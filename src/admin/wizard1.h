#pragma once

#include "wizardframe.h"

class TCommandSet;
class TDataAcc;

// "Welcome to BRM2006", the setup wizard: leads a new office through creating (or choosing) a
// profile, then time types, disbursement types and invoice types, each with its own wizard. It
// cannot be closed while the database holds no profile; closing it otherwise clears `firstrun`.
class TStartWiz : public TWizardFrame {
    Q_OBJECT
public:
    enum Page { Welcome, Profile, TimeTypes, Disbursements, InvoiceTypes, Complete };

    static inline const QString noProfilesText =
        QStringLiteral("The wizard has detected there are no profiles in the database. Please create at least one.");
    static inline const QString noTimeTypesText =
        QStringLiteral("The wizard has detected there are no time types in the database. Please create at least one.");
    static inline const QString cannotCloseText =
        QStringLiteral("The wizard has detected there are no profiles in the database. You may not continue.");

    // The four wizard commands run the small wizards from the steps' buttons.
    TStartWiz(TDataAcc &data, TCommandSet &commands, QWidget *parent = nullptr);

protected:
    bool leavePage(int from, int to) override;
    bool canClose() override;

private:
    QWidget *commandStep(const QString &explanation, QAction *command);
    bool hasProfile() const;

    TDataAcc &m_data;
};

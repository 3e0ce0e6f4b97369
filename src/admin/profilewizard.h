#pragma once

#include "wizardpages.h"

class TDataAcc;

// "Profile Wizard": creates office profiles, one each time its details page is passed.
class Tprofwizard : public TRowWizard {
    Q_OBJECT
public:
    enum Page { GettingStarted, EnterDetails, Finish };

    explicit Tprofwizard(TDataAcc &data, QWidget *parent = nullptr);
};

#pragma once

#include "wizardpages.h"

class TDataAcc;

// "Disbursement Wizard": creates disbursement presets, and their categories on the way, in a
// chosen profile.
class TDisbursementWiz : public TRowWizard {
    Q_OBJECT
public:
    enum Page { GettingStarted, SelectProfile, CreateCategory, SelectCategory, EnterDetails, Finish };

    explicit TDisbursementWiz(TDataAcc &data, QWidget *parent = nullptr);
};

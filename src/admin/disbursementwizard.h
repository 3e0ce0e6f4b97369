#pragma once

#include "wizardpages.h"

class TDataAcc;

// "Disbursement Wizard": creates disbursement presets, and their categories on the way, in a
// chosen profile.
class TDisbursementWiz : public TCategoryRowWizard {
    Q_OBJECT
public:
    explicit TDisbursementWiz(TDataAcc &data, QWidget *parent = nullptr);
};

#pragma once

#include "wizardpages.h"

class TDataAcc;

// "Invoice Type Wizard": creates docket types ("invoice types") in a chosen profile.
class Tdocktypewizard : public TRowWizard {
    Q_OBJECT
public:
    enum Page { GettingStarted, SelectProfile, EnterDetails, Finish };

    explicit Tdocktypewizard(TDataAcc &data, QWidget *parent = nullptr);
};

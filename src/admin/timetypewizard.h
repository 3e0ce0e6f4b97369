#pragma once

#include "wizardpages.h"

class TDataAcc;

// "Time Type Wizard": creates time types (work types with their hourly cost), and their
// categories on the way, in a chosen profile.
class Ttimewizard : public TCategoryRowWizard {
    Q_OBJECT
public:
    explicit Ttimewizard(TDataAcc &data, QWidget *parent = nullptr);
};

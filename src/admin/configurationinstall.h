#pragma once

class TConfig;
class TDataAcc;
class TDisbursementWiz;
class TMainInterface;
class TStartWiz;
class Tdocktypewizard;
class Tprofwizard;
class Ttimewizard;

// The configuration dialog and the setup wizards: gives "Config" and the five wizard commands
// their operations and shows the setup wizard after the first show of the main window while
// `firstrun` is set. The dialogs are made when first needed and live as long as the main window.
void installConfiguration(TMainInterface &main, TDataAcc &data);

// The single instances, made on first use (after installConfiguration). The incremental search's
// "Settings" button, for one, runs "Config" and then turns the dialog back to its first page.
TConfig &configurationDialog(TMainInterface &main);
TStartWiz &setupWizard(TMainInterface &main);
Tprofwizard &profileWizard(TMainInterface &main);
Tdocktypewizard &invoiceTypeWizard(TMainInterface &main);
TDisbursementWiz &disbursementWizard(TMainInterface &main);
Ttimewizard &timeTypeWizard(TMainInterface &main);

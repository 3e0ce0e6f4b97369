#pragma once

class TAdminPanel;
class TDataAcc;
class TMainInterface;

// Database administration: makes the "Database Administration" dialog (one for the run, a child of
// the main window) and gives "Database Admin" its operation.
void installAdmin(TMainInterface &main, TDataAcc &data);

// The dialog made by installAdmin (null before).
TAdminPanel *adminPanel(TMainInterface &main);

#pragma once

class TDataAcc;
class TMainInterface;

// The dockets part of the main window: the docket editor, the time entry and disbursement dialogs
// behind the docket, time and disbursement commands, and the quick timer in the "QuickTimer" panel.
void installDockets(TMainInterface &window, TDataAcc &data);

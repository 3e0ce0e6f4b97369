#pragma once

class TDataAcc;
class TMainInterface;

// The clients part of the main window: the client editor behind the client commands, the client
// details panel, the client list, the three search panels and the conflict check, and the client
// sort step of the first show (the main window's applyClientSort hook, which the configuration's
// sort list runs too).
void installClients(TMainInterface &main, TDataAcc &data);

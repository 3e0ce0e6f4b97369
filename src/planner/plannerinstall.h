#pragma once

class TDataAcc;
class TMainInterface;
class TDFrmDayPlanner;

// Puts the day planner into the main window: the "Day Planner" panel's view, the Planner menu's
// operations (Print, Resources > New/Edit/Delete), the planner options loaded at the first show and
// saved at close, and the planner datasets opened at the first show. Returns the panel's view.
TDFrmDayPlanner *installPlanner(TMainInterface &window, TDataAcc &data);

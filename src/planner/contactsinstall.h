#pragma once

class TDataAcc;
class TMainInterface;
class TDFrmContacts;
class TDFrmToDoList;

struct TContactsPanels {
    TDFrmContacts *contacts = nullptr;
    TDFrmToDoList *toDoList = nullptr;
};

// Puts the address book and the to-do list of the current resource into the main window: the
// "Contacts" and "ToDoList" panels' views, the to-do list rebuilt whenever its panel is shown, and
// the tasks refreshed at the window's first show.
TContactsPanels installContacts(TMainInterface &window, TDataAcc &data);

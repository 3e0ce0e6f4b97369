#pragma once

class TDataAcc;
class TDFrmDocumentManager;
class TDocumentStore;
class TMainInterface;

struct TDocumentViews {
    TDocumentStore *store;         // the operations both document lists share
    TDFrmDocumentManager *manager; // in the "Document Manager" panel
};

// Puts the document manager into its panel and gives the client panel's document buttons their
// operations (install the clients part first). Everything is owned by the window; the copies made
// for viewing are removed when it goes.
TDocumentViews installDocuments(TMainInterface &main, TDataAcc &data);

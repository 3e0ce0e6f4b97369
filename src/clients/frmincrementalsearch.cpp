/*
 * Builds a standalone incremental search panel: a TIncrementalSearchBox over data.Client and four
 * buttons. Clear and Paste act on the box directly, and Copy copies its text. Settings runs the
 * configuration command and then emits settingsClosed. Like the client list, the box follows
 * TClientSort: its ordering at construction and on every sortFieldChanged, and emptying on
 * searchTextCleared.
 */
#include "frmincrementalsearch.h"

#include "clientsort.h"
#include "data/datalinker.h"
#include "incrementalsearch.h"
#include "main/commandset.h"
#include "main/mainwindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TDFrmIncrementalSearch::TDFrmIncrementalSearch(TMainInterface &main, TDataAcc &data, TClientSort &sort, QWidget *parent)
    : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("TDFrmIncrementalSearch"));
    SearchBox = new TIncrementalSearchBox(data.Client);
    SearchBox->setObjectName(QStringLiteral("SearchBox"));
    SearchBox->setSearchOrdering(sort.current().ordering);

    auto button = [this](const char *name, const char *caption, const char *hint) {
        auto *b = new QPushButton(QLatin1String(caption));
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QLatin1String(hint));
        // No button becomes a default button, so Return typed in the box does not press one when
        // the panel sits in a dialog.
        b->setAutoDefault(false);
        return b;
    };
    Clear = button("Clear", "Clear", "Empty the search box");
    Paste = button("Paste", "Paste", "Paste into the search box and search");
    Copy = button("Copy", "Copy", "Copy the search text");
    Settings = button("Settings", "Settings", "Choose the field to sort and search by");
    connect(Clear, &QPushButton::clicked, SearchBox, &QLineEdit::clear);
    connect(Paste, &QPushButton::clicked, SearchBox, &QLineEdit::paste);
    // This copies the whole search text, not just the selection as QLineEdit::copy would.
    connect(Copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(SearchBox->text()); });
    connect(Settings, &QPushButton::clicked, this, &TDFrmIncrementalSearch::settings);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Clear, Paste, Copy, Settings})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(SearchBox);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(&sort, &TClientSort::searchTextCleared, SearchBox, &QLineEdit::clear);
    connect(&sort, &TClientSort::sortFieldChanged, this,
            [this](const ClientSortField &field) { SearchBox->setSearchOrdering(field.ordering); });
}

void TDFrmIncrementalSearch::settings()
{
    // settingsClosed is emitted only after execute has returned.
    m_main.commands().AcConfig->execute();
    emit settingsClosed();
}

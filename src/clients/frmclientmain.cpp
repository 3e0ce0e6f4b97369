/*
 * Builds the client details panel from the main window's client commands and two datasets:
 * data.Client for the current client and data.DocManage for its documents. The tool bar only shows
 * commands owned elsewhere. One FieldBinding on data.Client feeds the info boxes and the notes.
 * The two address labels and the photograph are not bound. refreshDetails rebuilds them instead,
 * on the data access's refresh request, on a change to the current row, and on a move of the
 * current row. The three document buttons are commands made here without an operation.
 */
#include "frmclientmain.h"

#include "addresslabels.h"
#include "clientpicture.h"
#include "data/datalinker.h"
#include "data/datasetmodel.h"
#include "data/ui/datasetgridlink.h"
#include "data/ui/fieldbinding.h"
#include "main/commandset.h"
#include "main/mainwindow.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The helper makes a read-only box for address lines. Lines do not wrap, and Tab moves the focus
// instead of inserting a tab.
QPlainTextEdit *label(const QString &objectName)
{
    auto *l = new QPlainTextEdit;
    l->setObjectName(objectName);
    l->setReadOnly(true);
    l->setTabChangesFocus(true);
    l->setLineWrapMode(QPlainTextEdit::NoWrap);
    return l;
}

} // namespace

TDFrmClientMain::TDFrmClientMain(TMainInterface &main, TDataAcc &data, QWidget *parent)
    : QWidget(parent), m_binding(new FieldBinding(&data.Client, this)), Info(*m_binding), m_data(data)
{
    setObjectName(QStringLiteral("TDFrmClientMain"));
    // The tool bar's actions are the main window's command objects, so their state and handlers
    // come from the command set, not from this panel.
    TCommandSet &c = main.commands();
    ToolBar = new QToolBar;
    ToolBar->setObjectName(QStringLiteral("ClientToolBar"));
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->addActions({c.AcClient_First, c.AcClient_Prior, c.AcClient_Next, c.AcClient_Last});
    ToolBar->addSeparator();
    ToolBar->addActions({c.AcClient_New, c.AcClient_Edit, c.AcClient_Delete, c.AcClient_Refresh});
    ToolBar->addSeparator();
    ToolBar->addActions({c.AcClient_Search, c.AcClient_Order, c.AcClient_Count, c.AcClient_Cancel, c.AcClient_Reset});
    // "Order Rows" opens its list of orderings from the button.
    if (auto *order = qobject_cast<QToolButton *>(ToolBar->widgetForAction(c.AcClient_Order)))
        order->setPopupMode(QToolButton::InstantPopup);

    // The stretch factors split the lower row 3:2:2 among the addresses, the photograph and the
    // documents.
    auto *lower = new QHBoxLayout;
    lower->addWidget(addressInfo(), 3);
    lower->addWidget(picture(), 2);
    lower->addWidget(documents(), 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(ToolBar);
    layout->addWidget(clientInfo());
    layout->addLayout(lower, 1);

    connect(&data, &TDataAcc::clientPanelRefreshRequested, this, &TDFrmClientMain::refreshDetails);
    // A posted edit changes the current row in place.
    connect(&data.Client, &Dataset::rowChanged, this, [this](int row) {
        // An edit to some other row leaves the panel's labels and picture as they are.
        if (row == m_data.Client.currentRow())
            refreshDetails();
    });
    // Re-reading the list (after a post) keeps the current client without a move.
    connect(&data.Client, &Dataset::currentRowChanged, this, &TDFrmClientMain::refreshDetails);
    // This initial call fills the labels and picture for the client already current before any
    // signal arrives.
    refreshDetails();
}

QWidget *TDFrmClientMain::clientInfo()
{
    auto *box = new QGroupBox(QStringLiteral("Client Info"));
    auto *layout = new QHBoxLayout(box);
    layout->addLayout(Info.names, 1);
    layout->addLayout(Info.numbers, 1);
    return box;
}

QWidget *TDFrmClientMain::addressInfo()
{
    AddressLabel = label(QStringLiteral("AddressLabel"));
    AlternateAddressLabel = label(QStringLiteral("AlternateAddressLabel"));
    Notes = new QPlainTextEdit;
    Notes->setObjectName(QStringLiteral("Notes"));
    Notes->setTabChangesFocus(true);
    // Unlike the two address labels, the notes are bound to the NOTES column and change through
    // the binding.
    m_binding->bind(Notes, QStringLiteral("NOTES"));
    AddressTabs = new QTabWidget;
    AddressTabs->addTab(AddressLabel, QStringLiteral("Address"));
    AddressTabs->addTab(AlternateAddressLabel, QStringLiteral("Alternate"));
    AddressTabs->addTab(Notes, QStringLiteral("Notes"));
    auto *box = new QGroupBox(QStringLiteral("Address Info"));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(AddressTabs);
    return box;
}

QWidget *TDFrmClientMain::picture()
{
    Picture = new TPictureView;
    Picture->setObjectName(QStringLiteral("Picture"));
    auto *box = new QGroupBox(QStringLiteral("Picture"));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(Picture);
    return box;
}

QWidget *TDFrmClientMain::documents()
{
    // The documents grid reads m_data.DocManage and shows only its FILENAME column, without
    // headers.
    auto *model = new DatasetModel(&m_data.DocManage, this);
    model->setColumns({QStringLiteral("FILENAME")}, {QStringLiteral("File Name")});
    DocumentList = new QTableView;
    DocumentList->setObjectName(QStringLiteral("DocumentList"));
    DocumentList->setModel(model);
    DocumentList->setSelectionBehavior(QAbstractItemView::SelectRows);
    DocumentList->setSelectionMode(QAbstractItemView::SingleSelection);
    DocumentList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DocumentList->horizontalHeader()->setStretchLastSection(true);
    DocumentList->horizontalHeader()->hide();
    DocumentList->verticalHeader()->hide();
    new DatasetGridLink(DocumentList, model, this);

    // Each command gets a name, caption, hint and the "Tools" category, and is parented to the
    // panel; no operation is attached here.
    auto command = [this](const char *name, const char *caption, const char *hint) {
        auto *cmd = new TCommand(QLatin1String(name), QLatin1String(caption), QLatin1String(hint),
                                 QStringLiteral("Tools"), this);
        return cmd;
    };
    DocumentView = command("DocumentView", "View", "Open the stored document");
    DocumentSaveAs = command("DocumentSaveAs", "Save As", "Save the stored document to a file");
    DocumentDelete = command("DocumentDelete", "Delete", "Remove the document from the database");
    auto *buttons = new QHBoxLayout;
    for (TCommand *cmd : {DocumentView, DocumentSaveAs, DocumentDelete}) {
        auto *b = new QToolButton;
        // The button's object name is the command's name with "Button" appended, for example
        // "DocumentViewButton".
        b->setObjectName(cmd->name() + QStringLiteral("Button"));
        // With a default action, the button takes its text, enabled state and click from the
        // command.
        b->setDefaultAction(cmd);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto *box = new QGroupBox(QStringLiteral("Documents"));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(DocumentList, 1);
    layout->addLayout(buttons);
    return box;
}

void TDFrmClientMain::refreshDetails()
{
    Dataset &client = m_data.Client;
    // With a closed dataset or no current row, every column reads as empty, so both labels empty
    // and the picture gets an empty byte array.
    const bool current = client.isActive() && client.hasCurrentRow();
    // The address helpers read the client's columns through this lambda, so the no-client case
    // needs no separate path.
    const auto text = [&client, current](const char *column) {
        return current ? client.text(QLatin1String(column)) : QString();
    };
    // Stored line breaks may be CR LF pairs.
    const auto lines = [](const QStringList &label) {
        // For example, the lines "12 High St\r\nUnit 4" and "Springfield" become "12 High St\nUnit
        // 4\nSpringfield".
        return label.join(QLatin1Char('\n')).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    const QString billing = lines(addresslabels::billing(text));
    const QString alternate = lines(addresslabels::alternate(text));
    // Text is set only when it differs, since setPlainText resets the cursor, scroll position and
    // undo history and this method runs on many signals.
    if (AddressLabel->toPlainText() != billing)
        AddressLabel->setPlainText(billing);
    if (AlternateAddressLabel->toPlainText() != alternate)
        AlternateAddressLabel->setPlainText(alternate);
    // The photograph is the raw bytes of the PICTURE column.
    Picture->setPicture(current ? client.value(QStringLiteral("PICTURE")).toByteArray() : QByteArray());
}

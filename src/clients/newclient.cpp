/*
 * Builds the client editor dialog and carries its OK, Cancel and picture actions onto one row of
 * the client dataset. The constructor lays out the name and contact boxes from the field binding,
 * two address tabs, the notes and a picture pane. It wires the dataset's row and state signals to
 * showPicture, so the frame follows whatever row is current. execute shows the dialog centred.
 * accept runs post inside runUserOperation, so a thrown refusal skips QDialog::accept and leaves
 * the dialog open. reject cancels the row, and the picture actions write the PICTURE field only
 * while the row is being edited.
 */
#include "newclient.h"

#include "clientcode.h"
#include "clientpicture.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/interaction.h"
#include "data/dataset.h"
#include "data/ui/fieldbinding.h"
#include "main/useroperation.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A null value and one whose text is empty both count as missing, so a field never filled and a
// field cleared to "" are refused alike.
bool isEmpty(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty();
}

} // namespace

QString TClientManage::refusalText()
{
    // Thrown as an AppError by post when either name is missing; a carriage return separates the
    // two sentences.
    return QStringLiteral("Please enter a first (given) name and a last name (surname).\r"
                          "These fields are required in order to create a unique ID");
}

TClientManage::TClientManage(Dataset &client, QWidget *parent)
    : QDialog(parent), m_binding(new FieldBinding(&client, this)), Info(*m_binding), m_client(client)
{
    setObjectName(QStringLiteral("TClientManage"));
    setWindowTitle(QStringLiteral("Client Management"));
    setModal(true);

    // Each single-line box is made at least as wide as 24 'x' glyphs in its own font, so the left
    // column keeps a usable width whatever the font size.
    for (QLineEdit *box : {Info.First, Info.Last, Info.Internal, Info.RefKey, Info.Company, Info.Bus, Info.Home,
                           Info.Fax, Info.Cell, Info.Email})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
    // The left column stacks the two group boxes with a stretch below them; the right column has
    // the address tabs above a row that holds the notes and the picture.
    auto *left = new QVBoxLayout;
    left->addWidget(group(QStringLiteral("Client Info"), Info.names));
    left->addWidget(group(QStringLiteral("Contact Info"), Info.numbers));
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(addressInfo());
    auto *lower = new QHBoxLayout;
    // The notes take the spare width (stretch 1) and the picture keeps its own size hint.
    lower->addWidget(notes(), 1);
    lower->addWidget(picture());
    right->addLayout(lower, 1);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);

    auto *buttons = new QDialogButtonBox;
    OK = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    Cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    OK->setObjectName(QStringLiteral("OK"));
    Cancel->setObjectName(QStringLiteral("Cancel"));
    OK->setDefault(true);
    // The box's signals go to this class's accept and reject overrides, so OK always passes
    // through post and every other way of closing passes through the cancel.
    connect(buttons, &QDialogButtonBox::accepted, this, &TClientManage::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TClientManage::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);

    // The picture is redrawn when another row becomes current, when the row's values change and
    // when the dataset's state changes, for example after a post or cancel, so the frame never
    // shows a stale picture.
    connect(&m_client, &Dataset::currentRowChanged, this, &TClientManage::showPicture);
    connect(&m_client, &Dataset::rowChanged, this, &TClientManage::showPicture);
    connect(&m_client, &Dataset::stateChanged, this, &TClientManage::showPicture);
}

QWidget *TClientManage::group(const QString &title, QLayout *content)
{
    auto *box = new QGroupBox(title);
    box->setLayout(content);
    return box;
}

QWidget *TClientManage::addressInfo()
{
    // Builds one address tab. The out-parameters are references to the dialog's member pointers,
    // so a single builder fills both the main and the alternate set of fields.
    auto page = [this](const QString &prefix, const char *address, const char *city, const char *province,
                       const char *postal, const char *country, QPlainTextEdit *&addressEdit, QLineEdit *&cityEdit,
                       QLineEdit *&provinceEdit, QLineEdit *&postalEdit, QLineEdit *&countryEdit) {
        auto *w = new QWidget;
        auto *form = new QFormLayout(w);
        addressEdit = new QPlainTextEdit;
        addressEdit->setObjectName(prefix + QStringLiteral("Address"));
        addressEdit->setTabChangesFocus(true);
        // Limits the address box to four text lines plus 12 pixels of frame.
        addressEdit->setMaximumHeight(addressEdit->fontMetrics().lineSpacing() * 4 + 12);
        m_binding->bind(addressEdit, QLatin1String(address));
        cityEdit = boundClientBox(*m_binding, prefix + QStringLiteral("City"), city, 50);
        provinceEdit = boundClientBox(*m_binding, prefix + QStringLiteral("Province"), province, 50);
        postalEdit = boundClientBox(*m_binding, prefix + QStringLiteral("Postal"), postal, 20);
        countryEdit = boundClientBox(*m_binding, prefix + QStringLiteral("Country"), country, 50);
        form->addRow(QStringLiteral("Address"), addressEdit);
        form->addRow(QStringLiteral("City"), cityEdit);
        form->addRow(QStringLiteral("Prov/State"), provinceEdit);
        form->addRow(QStringLiteral("Postal/Zip"), postalEdit);
        form->addRow(QStringLiteral("Country"), countryEdit);
        return w;
    };
    auto *box = new QGroupBox(QStringLiteral("Address Info"));
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("AddressTabs"));
    // An empty prefix gives the object names "Address", "City" and so on; the second tab's "Alt"
    // prefix gives "AltAddress", "AltCity" and so on, each bound to its own ALT column.
    tabs->addTab(page(QString(), "BILLINGADDRESS", "CITY", "STATEORPROVINCE", "POSTALCODE", "COUNTRY_REGION", Address,
                      City, Province, Postal, Country),
                 QStringLiteral("Address"));
    tabs->addTab(page(QStringLiteral("Alt"), "ALTADDRESS", "ALTCITY", "ALTSTATEORPROVINCE", "ALTPOSTALCODE",
                      "ALTCOUNTRY_REGION", AltAddress, AltCity, AltProvince, AltPostal, AltCountry),
                 QStringLiteral("Alternate"));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(tabs);
    return box;
}

QWidget *TClientManage::notes()
{
    auto *box = new QGroupBox(QStringLiteral("Notes "));
    Notes = new QPlainTextEdit;
    Notes->setObjectName(QStringLiteral("Notes"));
    Notes->setTabChangesFocus(true);
    m_binding->bind(Notes, QStringLiteral("NOTES"));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(Notes);
    return box;
}

QWidget *TClientManage::picture()
{
    auto *box = new QGroupBox(QStringLiteral("Picture"));
    Picture = new TPictureView;
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->setToolTip(QStringLiteral("Right click for options"));
    // A right click emits customContextMenuRequested with a point in the picture's coordinates;
    // mapToGlobal turns it into a screen position for the popup.
    Picture->setContextMenuPolicy(Qt::CustomContextMenu);
    PictureMenu = new QMenu(this);
    // Wraps a member function in a slot that runs it through runUserOperation, so the menu items
    // and the buttons run each picture action the same way.
    const auto operation = [this](void (TClientManage::*fn)()) {
        return [this, fn] { runUserOperation([this, fn] { (this->*fn)(); }); };
    };
    PictureMenu->addAction(QStringLiteral("Open"), this, operation(&TClientManage::openPicture));
    PictureMenu->addAction(QStringLiteral("Cut"), this, operation(&TClientManage::cutPicture));
    PictureMenu->addAction(QStringLiteral("Copy"), this, operation(&TClientManage::copyPicture));
    PictureMenu->addAction(QStringLiteral("Paste"), this, operation(&TClientManage::pastePicture));
    PictureMenu->addAction(QStringLiteral("Clear"), this, operation(&TClientManage::clearPicture));
    connect(Picture, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PictureMenu->popup(Picture->mapToGlobal(at)); });

    // Captures by reference, including operation; this is sound only because every button is made
    // and connected before picture() returns.
    auto button = [&](const QString &caption, void (TClientManage::*fn)()) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QStringLiteral("Picture") + caption);
        // Without this, a focused picture button would become the dialog's default, and Enter
        // would press it instead of OK.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, operation(fn));
        return b;
    };
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("Open"), &TClientManage::openPicture));
    buttons->addWidget(button(QStringLiteral("Paste"), &TClientManage::pastePicture));
    buttons->addWidget(button(QStringLiteral("Clear"), &TClientManage::clearPicture));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(Picture, 1);
    layout->addLayout(buttons);
    return box;
}

// Calls showPicture first because no dataset signal may yet have fired for the row that the
// command put into insert or edit state.
int TClientManage::execute()
{
    showPicture();
    adjustSize();
    // With no primary screen the dialog is not moved and keeps the position the window system
    // gives it.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    Info.First->setFocus();
    return exec();
}

void TClientManage::accept()
{
    // If post throws, QDialog::accept is never reached, so the dialog stays open with everything
    // the user typed.
    runUserOperation([this] {
        post();
        QDialog::accept();
    });
}

void TClientManage::post()
{
    // The names are checked on the row's stored values, not on the boxes, so a name set only
    // through the binding still counts.
    if (isEmpty(m_client.value(QStringLiteral("CONTACTLASTNAME"))) ||
        isEmpty(m_client.value(QStringLiteral("CONTACTFIRSTNAME"))))
        throw AppError(refusalText());
    // The code is made at each attempt, so a save that failed as a duplicate gets a new one.
    if (m_client.state() == Dataset::State::Insert)
        m_client.setValue(QStringLiteral("AUTOCLIENTNO"),
                          clientCode(m_client.text(QStringLiteral("CONTACTLASTNAME")),
                                     m_client.text(QStringLiteral("CONTACTFIRSTNAME")), Clock::now().time()));
    // The code is set before the post, so it is saved together with the new row.
    m_client.post();
}

void TClientManage::reject()
{
    // Unlike accept, the closing is not inside the operation: the row's changes are cancelled
    // first, and then the dialog closes.
    runUserOperation([this] { m_client.cancel(); });
    QDialog::reject();
}

void TClientManage::setPicture(const QVariant &data)
{
    // When the row is not being edited or inserted, every picture change is silently ignored, so
    // picture actions on a browsed row do nothing.
    if (!m_client.isEditing())
        return;
    m_client.setValue(QStringLiteral("PICTURE"), data);
    showPicture();
}

void TClientManage::showPicture()
{
    // A closed dataset or a missing current row gives an empty byte array, which clears the frame.
    const bool current = m_client.isActive() && m_client.hasCurrentRow();
    Picture->setPicture(current ? m_client.value(QStringLiteral("PICTURE")).toByteArray() : QByteArray());
}

void TClientManage::openPicture()
{
    // Only JPEG files are offered; an empty name means the dialog was cancelled, and the picture
    // is left unchanged.
    const QString file =
        Interaction::current().openFileName(QStringLiteral("Open"), QString(), QStringLiteral("JPEG (*.jpg)"));
    if (!file.isEmpty())
        setPicture(clientpicture::fromFile(file));
}

void TClientManage::pastePicture()
{
    // Clipboard content that is not an image yields a null QImage and is ignored.
    const QImage image = QGuiApplication::clipboard()->image();
    if (!image.isNull())
        setPicture(clientpicture::fromImage(image));
}

void TClientManage::copyPicture()
{
    // The stored picture at its own size, not the one scaled for the frame.
    const QImage image = QImage::fromData(m_client.value(QStringLiteral("PICTURE")).toByteArray());
    // An empty or undecodable PICTURE value copies nothing and leaves the clipboard as it was.
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

void TClientManage::cutPicture()
{
    // The clear still runs when there was nothing to copy; like any other change, it takes effect
    // only while the row is being edited.
    copyPicture();
    clearPicture();
}

void TClientManage::clearPicture()
{
    // Clearing writes a null value through setPicture, so it obeys the same edit-state rule as
    // loading a picture.
    setPicture(QVariant());
}

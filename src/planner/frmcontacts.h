#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

class DatasetModel;
class FieldBinding;
class QComboBox;
class QLabel;
class QTabBar;
class QTabWidget;
class QTableView;
class TDataAcc;
class TDatasetCommand;
class TResourceBar;

// The "Contacts" panel: the address book of the current resource. A list of the contacts beside
// three pages of fields ("General", "Address", "Contact"), a navigator, the resource spinner, the
// editing label and letter tabs under the list. Fields take typing only while a contact is
// inserted or edited through the navigator.
class TDFrmContacts : public QWidget {
    Q_OBJECT

public:
    static const QString editingText;      // "EDITING"
    static const QString notEditingText;   // "NOT EDITING"
    static const QString deleteRecordText; // the navigator's own question
    // The phone types by name; a type is stored as its position in this list.
    static const QStringList phoneTypes;
    // The list's columns, the only names a click on a title may sort by.
    static const QStringList listColumns;

    explicit TDFrmContacts(TDataAcc &data, QWidget *parent = nullptr);

    // Handlers of the frame.
    void JvSpinButton1TopClick();
    void JvSpinButton1BottomClick();
    void JvDBGrid1TitleClick(int section);
    void AdvOfficePager2Change(int letterIndex);
    void EnableEditing();
    void DisableEditing();

    // The navigator's commands: first, prior, next, last, insert, delete, edit, post, cancel, refresh.
    QList<TDatasetCommand *> navigator() const { return m_navigator; }
    TDatasetCommand *navigatorCommand(const QString &name) const;

    QTableView *JvDBGrid1 = nullptr;
    DatasetModel *ContactsModel = nullptr;
    QTabBar *AdvOfficePager2 = nullptr;    // letter tabs
    QTabWidget *AdvOfficePager1 = nullptr; // "General", "Address", "Contact"
    QLabel *EditingLabel = nullptr;
    TResourceBar *ResourceBar = nullptr;
    QComboBox *PhoneType[5] = {};
    // The edit widget bound to a column.
    QWidget *field(const QString &column) const { return m_fields.value(column); }

private:
    QWidget *createGeneralPage();
    QWidget *createAddressPage();
    QWidget *createContactPage();
    QWidget *createNavigator();
    template <typename Widget> Widget *bound(Widget *widget, const QString &column, int maxLength = 0);
    QWidget *dateField(const QString &column);
    void showPhoneTypes();
    void phoneTypePicked(int slot, int type);
    void showPageOf(const QString &column);

    TDataAcc &m_data;
    FieldBinding *m_binding;
    QHash<QString, QWidget *> m_fields;
    QList<TDatasetCommand *> m_navigator;
};

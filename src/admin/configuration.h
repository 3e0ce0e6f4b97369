#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QStackedWidget;
class QTreeWidget;
class TConfigGeneralPage;
class TConfigInvoiceOptionsPage;
class TConfigProfileLockPage;
class TConfigProfileSetupPage;
class TConfigProgramOptionsPage;
class TDataAcc;
class TMainInterface;

// "Configuration": the office profiles with their taxes, billing increment, letterhead margin and
// invoice texts; the time types, invoice (docket) types, disbursement presets and certifications of
// the current profile; the invoice title table; and the program options. Its pages edit the shared
// datasets in place. Shown modally; its current page stays from one opening to the next.
class TConfig : public QDialog {
    Q_OBJECT
public:
    // The pages in the order of the page selector.
    enum Page {
        ProgramOptions,
        Certifications,
        InvoiceOptions,
        InvoiceTypes,
        Disbursements,
        ProfileSetup,
        General,
        Header,
        Footer,
        TimeTypes,
        PageCount
    };

    TConfig(TMainInterface &main, TDataAcc &data, QWidget *parent = nullptr);

    // The selector's entry and the title a page shows.
    static QString selectorText(Page page);
    static QString titleText(Page page);

    void showPage(Page page);
    Page currentPage() const;
    // The title line above the page.
    QString shownTitle() const;
    QWidget *page(Page page) const;

    TConfigProgramOptionsPage &programOptions() const { return *m_programOptions; }
    TConfigInvoiceOptionsPage &invoiceOptions() const { return *m_invoiceOptions; }
    TConfigProfileSetupPage &profileSetup() const { return *m_profileSetup; }
    TConfigGeneralPage &general() const { return *m_general; }
    TConfigProfileLockPage &header() const { return *m_header; }
    TConfigProfileLockPage &footer() const { return *m_footer; }

    // OK posts the profile (a refused post keeps the dialog open); every close cancels the other
    // pending edits and writes the invoice title table.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pageShown();
    // Puts the current profile into edit mode for a page over its columns; when it cannot (another
    // user edits it), the page's boxes are disabled and the reason is shown.
    void lockProfile(TConfigProfileLockPage &page);
    void setLockedOut(TConfigProfileLockPage &page, bool lockedOut);
    void relockLater();
    void cancelPendingEdits(bool includingProfile);

    TMainInterface &m_main;
    TDataAcc &m_data;
    QTreeWidget *m_selector;
    QLabel *m_title;
    QStackedWidget *m_pages;
    TConfigProgramOptionsPage *m_programOptions;
    TConfigInvoiceOptionsPage *m_invoiceOptions;
    TConfigProfileSetupPage *m_profileSetup;
    TConfigGeneralPage *m_general;
    TConfigProfileLockPage *m_header;
    TConfigProfileLockPage *m_footer;
    bool m_relockPending = false;
};

#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QHBoxLayout;

// A step-by-step dialog: a sequence of pages, each with a title and a subtitle shown above it, and
// a button bar "&Start", "To &Last Page", "< &Back", "&Next >", "&Finish", "Cancel", "&Help".
// Showing the wizard always starts it at its first page. Every move off a page asks the wizard
// first (leavePage), so a page can keep the user until its row is posted; "&Finish", "Cancel", the
// close box and Escape ask canClose() and then run closing().
class TWizardFrame : public QDialog {
    Q_OBJECT
public:
    explicit TWizardFrame(const QString &caption, QWidget *parent = nullptr);

    // Adds a page; returns its index.
    int addPage(QWidget *page, const QString &title, const QString &subtitle);
    int pageCount() const;
    int currentPage() const;
    QWidget *page(int index) const;
    QString pageTitle(int index) const;
    QString pageSubtitle(int index) const;
    // The title and subtitle shown now.
    QString shownTitle() const;
    QString shownSubtitle() const;

    // Moves to the page, asking the current page first; false when it keeps the user.
    bool goToPage(int index);

    // What "&Help" does.
    void setHelpOperation(std::function<void()> help) { m_help = std::move(help); }
    // A panel left of the pages (the setup wizard's).
    void setSidePanel(QWidget *panel);

    QPushButton *startButton() const { return m_start; }
    QPushButton *lastButton() const { return m_last; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *finishButton() const { return m_finish; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *helpButton() const { return m_helpButton; }

    void done(int result) override;

protected:
    // Called before leaving page `from` for page `to`; false keeps the user on `from`.
    virtual bool leavePage(int from, int to);
    // Called after page `index` has become the current page.
    virtual void enterPage(int index);
    // Asked when the wizard is about to close; false keeps it open.
    virtual bool canClose();
    // Runs as the wizard closes (after canClose agreed).
    virtual void closing();

    void showEvent(QShowEvent *event) override;

private:
    struct PageInfo {
        QString title;
        QString subtitle;
    };
    void showPage(int index);
    void updateButtons();

    QStackedWidget *m_pages;
    QHBoxLayout *m_body;
    QLabel *m_title;
    QLabel *m_subtitle;
    QList<PageInfo> m_info;
    QPushButton *m_start;
    QPushButton *m_last;
    QPushButton *m_back;
    QPushButton *m_next;
    QPushButton *m_finish;
    QPushButton *m_cancel;
    QPushButton *m_helpButton;
    std::function<void()> m_help;
    bool m_moving = false;
};

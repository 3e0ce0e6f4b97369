#pragma once

#include "reporttemplate.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace report {

// One control of a template's dialog page, as its script sees it (by its name): edits have a
// `text`, dates a `date` (yyyy-MM-dd), check boxes `checked`.
class DialogControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString date READ date WRITE setDate)
    Q_PROPERTY(bool checked READ checked WRITE setChecked)

public:
    DialogControl(const DialogControlDef &def, const QDate &today);

    const DialogControlDef &def() const { return m_def; }
    ControlKind kind() const { return m_def.kind; }
    QString name() const { return m_def.name; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &c) { m_caption = c; }
    QString text() const { return m_text; }
    void setText(const QString &t) { m_text = t; }
    QString date() const;
    void setDate(const QString &isoDate);
    QDate dateValue() const { return m_date; }
    void setDateValue(const QDate &d) { m_date = d; }
    bool checked() const { return m_checked; }
    void setChecked(bool c) { m_checked = c; }

private:
    DialogControlDef m_def;
    QString m_caption;
    QString m_text;
    QDate m_date;
    bool m_checked = false;
};

// A dialog page of a template, shown before the report runs. The window that shows it copies what
// the user typed into the controls and calls click() for the button pressed.
class DialogPage {
public:
    using Handler = std::function<void(const QString &function, QObject *sender, int line)>;

    DialogPage(const DialogDef &def, const QDate &today, Handler handler);

    QString name() const { return m_def.name; }
    QString caption() const { return m_def.caption; }
    const std::vector<std::unique_ptr<DialogControl>> &controls() const { return m_controls; }
    DialogControl *control(const QString &name) const;

    // Runs the button's handler and returns its result (None: the dialog stays open).
    DialogResult click(DialogControl &button);

private:
    DialogDef m_def;
    std::vector<std::unique_ptr<DialogControl>> m_controls;
    Handler m_handler;
};

// Shows dialog pages to the user; tests answer them from a script.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // True when the page ended with a button whose result is OK.
    virtual bool run(DialogPage &page) = 0;
};

} // namespace report

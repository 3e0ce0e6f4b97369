#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Every question, message, prompt and file/colour/font dialog the program shows goes through the
// current Interaction. The product installs one that shows real dialogs (GUI library); tests install
// a ScriptedInteraction that records what was asked and answers from a queue.
class Interaction {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    // Buttons and answers share one set of values.
    enum Button {
        NoButton = 0x0,
        Ok = 0x1,
        Cancel = 0x2,
        Yes = 0x4,
        No = 0x8,
        Abort = 0x10,
        Retry = 0x20,
        Ignore = 0x40,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    virtual ~Interaction() = default;

    // A message box; returns the button pressed.
    virtual Button message(const QString &title, const QString &text, Icon icon, Buttons buttons,
                           Button defaultButton = NoButton) = 0;
    // Asks for a line of text; false on Cancel.
    virtual bool prompt(const QString &title, const QString &label, QString &value, bool password = false) = 0;
    // File dialogs: empty when cancelled. filter in Qt's "Name (*.ext);;All (*)" form.
    virtual QString openFileName(const QString &title, const QString &dir, const QString &filter) = 0;
    virtual QString saveFileName(const QString &title, const QString &dir, const QString &filter) = 0;
    virtual bool chooseColor(QColor &color) = 0;
    virtual bool chooseFont(QFont &font) = 0;

    // Shortcuts for the usual forms.
    void inform(const QString &text, const QString &title = QString())
    {
        message(title, text, Icon::Information, Ok);
    }
    void warn(const QString &text, const QString &title = QString()) { message(title, text, Icon::Warning, Ok); }
    void error(const QString &text, const QString &title = QString()) { message(title, text, Icon::Error, Ok); }
    bool confirm(const QString &text, const QString &title = QString())
    {
        return message(title, text, Icon::Question, Buttons(Yes) | No, Yes) == Yes;
    }
    bool confirmOkCancel(const QString &text, const QString &title = QString())
    {
        return message(title, text, Icon::Question, Buttons(Ok) | Cancel, Ok) == Ok;
    }

    // The program-wide instance. Never null: a silent default answers the default button.
    static Interaction &current();
    static void install(std::shared_ptr<Interaction> interaction);

private:
    static std::shared_ptr<Interaction> &slot();
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Interaction::Buttons)

// For tests: records every request and answers from a queue (the default button when empty).
class ScriptedInteraction : public Interaction {
public:
    struct Asked {
        QString kind; // "message", "prompt", "open", "save", "color", "font"
        QString title;
        QString text;
        Icon icon = Icon::None;
        Buttons buttons;
    };

    Button message(const QString &title, const QString &text, Icon icon, Buttons buttons,
                   Button defaultButton = NoButton) override;
    bool prompt(const QString &title, const QString &label, QString &value, bool password = false) override;
    QString openFileName(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &dir, const QString &filter) override;
    bool chooseColor(QColor &color) override;
    bool chooseFont(QFont &font) override;

    void answer(Button b) { m_buttons.push_back(b); }
    void answerText(const QString &text, bool ok = true) { m_texts.push_back({text, ok}); }
    void answerFile(const QString &path) { m_files.push_back(path); }

    const QList<Asked> &asked() const { return m_asked; }
    QStringList texts() const;
    void clear() { m_asked.clear(); }

private:
    QList<Asked> m_asked;
    QList<Button> m_buttons;
    QList<QPair<QString, bool>> m_texts;
    QStringList m_files;
};

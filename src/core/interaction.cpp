/*
 * Holds the program-wide Interaction in a single static shared pointer, which starts as a silent
 * implementation that answers without showing anything. install replaces that instance and falls
 * back to the silent one when given null, so current never dereferences null. The
 * ScriptedInteraction test double appends each request to m_asked before answering from its
 * queues, in the order the answers were queued.
 */
#include "interaction.h"

namespace {

// Used until the program installs its own: answers every question with its default.
class SilentInteraction : public Interaction {
public:
    // Returns the default button when one is given, else Ok if it was offered, else NoButton;
    // confirm, for instance, passes Yes as its default and so gets Yes.
    Button message(const QString &, const QString &, Icon, Buttons buttons, Button defaultButton) override
    {
        if (defaultButton != NoButton)
            return defaultButton;
        return buttons.testFlag(Ok) ? Ok : NoButton;
    }
    bool prompt(const QString &, const QString &, QString &, bool) override { return false; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool chooseColor(QColor &) override { return false; }
    bool chooseFont(QFont &) override { return false; }
};

} // namespace

std::shared_ptr<Interaction> &Interaction::slot()
{
    // A function-local static, created on first use, so current works even before install is
    // called.
    static std::shared_ptr<Interaction> instance = std::make_shared<SilentInteraction>();
    return instance;
}

Interaction &Interaction::current() { return *slot(); }

void Interaction::install(std::shared_ptr<Interaction> interaction)
{
    slot() = interaction ? std::move(interaction) : std::make_shared<SilentInteraction>();
}

Interaction::Button ScriptedInteraction::message(const QString &title, const QString &text, Icon icon,
                                                 Buttons buttons, Button defaultButton)
{
    m_asked.push_back({QStringLiteral("message"), title, text, icon, buttons});
    // A queued answer is returned even when that button was not among the ones offered.
    if (!m_buttons.isEmpty())
        return m_buttons.takeFirst();
    if (defaultButton != NoButton)
        return defaultButton;
    return buttons.testFlag(Ok) ? Ok : NoButton;
}

bool ScriptedInteraction::prompt(const QString &title, const QString &label, QString &value, bool)
{
    m_asked.push_back({QStringLiteral("prompt"), title, label, Icon::None, {}});
    if (m_texts.isEmpty())
        return false;
    // An entry queued with ok false is used up without changing value.
    const auto [text, ok] = m_texts.takeFirst();
    if (ok)
        value = text;
    return ok;
}

QString ScriptedInteraction::openFileName(const QString &title, const QString &, const QString &)
{
    m_asked.push_back({QStringLiteral("open"), title, {}, Icon::None, {}});
    // The open and save dialogs draw from one shared m_files queue, in the order the files were
    // queued.
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedInteraction::saveFileName(const QString &title, const QString &dir, const QString &)
{
    // The text is the preset folder or file name.
    m_asked.push_back({QStringLiteral("save"), title, dir, Icon::None, {}});
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

bool ScriptedInteraction::chooseColor(QColor &)
{
    m_asked.push_back({QStringLiteral("color"), {}, {}, Icon::None, {}});
    return false;
}

bool ScriptedInteraction::chooseFont(QFont &)
{
    m_asked.push_back({QStringLiteral("font"), {}, {}, Icon::None, {}});
    return false;
}

QStringList ScriptedInteraction::texts() const
{
    QStringList out;
    for (const auto &a : m_asked)
        out << a.text;
    return out;
}

/*
 * Builds live controls from a template's dialog definition, which a script can then read and
 * write. Each control's starting value comes from its definition according to its kind. Button
 * presses go to the handler, and the button's result is returned.
 */
#include "dialogpage.h"

#include <QDate>

namespace report {

DialogControl::DialogControl(const DialogControlDef &def, const QDate &today) : m_def(def), m_caption(def.caption)
{
    switch (def.kind) {
    case ControlKind::Date: {
        const QString v = def.value.toString();
        // "today" takes the passed date; other text is parsed as yyyy-MM-dd, and unparsable text
        // leaves an invalid date, which date() returns as empty.
        m_date = v == u"today" ? today : QDate::fromString(v, Qt::ISODate);
        break;
    }
    case ControlKind::Check:
        m_checked = def.value.toBool();
        break;
    default:
        m_text = def.value.toString();
        break;
    }
}

QString DialogControl::date() const
{
    return m_date.isValid() ? m_date.toString(Qt::ISODate) : QString();
}

void DialogControl::setDate(const QString &isoDate)
{
    // Parsing only the first ten characters keeps just the yyyy-MM-dd part of an ISO date-time
    // text.
    m_date = QDate::fromString(isoDate.left(10), Qt::ISODate);
}

DialogPage::DialogPage(const DialogDef &def, const QDate &today, Handler handler)
    : m_def(def), m_handler(std::move(handler))
{
    for (const DialogControlDef &c : def.controls)
        m_controls.push_back(std::make_unique<DialogControl>(c, today));
}

DialogControl *DialogPage::control(const QString &name) const
{
    // Matching ignores case, and among duplicate names the first control wins.
    for (const auto &c : m_controls)
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

DialogResult DialogPage::click(DialogControl &button)
{
    // The handler runs before the result is returned, so it can still change controls.
    if (!button.def().onClick.isEmpty() && m_handler)
        m_handler(button.def().onClick, &button, button.def().line);
    return button.def().result;
}

} // namespace report

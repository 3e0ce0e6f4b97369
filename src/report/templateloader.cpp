/*
 * Turns a report template's XML into a ReportTemplate in one forward pass of a stream reader,
 * throwing ReportError with the file and a line on the first problem. Loader holds the reader, the
 * template being built, the styles read so far, the names already used (upper-cased) and the group
 * names. Each read method is entered on its start element: it takes its attributes first, then
 * loops on nextElement until its own end tag. Leaf elements end with skipEmpty or elementText.
 * Styles must be defined before use, but group references are checked only once the whole report
 * is read.
 */
#include "templateloader.h"

#include "reporterror.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace report {

// Accepts an optional minus sign and digits with an optional fraction, or a bare fraction, then an
// optional unit in lower case. For example, "2.5cm" gives 25, "1in" gives 25.4, "12pt" gives
// 12*25.4/72 ≈ 4.233 and "7" gives 7 mm. On no match it returns false and leaves mm untouched.
bool parseLength(const QString &text, double &mm)
{
    // Static, so it is compiled once. No exponent is accepted, so "1e2" is not a length, and units
    // are case-sensitive ("MM" fails).
    static const QRegularExpression re(QStringLiteral(R"(^\s*(-?\d+(?:\.\d+)?|-?\.\d+)\s*(mm|cm|in|pt)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const double v = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    if (unit == u"cm")
        mm = v * 10;
    else if (unit == u"in")
        mm = v * 25.4;
    else if (unit == u"pt")
        mm = v * 25.4 / 72;
    else
        mm = v;
    return true;
}

namespace {

// The appearance attributes taken by <report>, <style> and every object. appearance() reads each
// of them.
const QSet<QString> appearanceAttributes = {
    QStringLiteral("fontFamily"), QStringLiteral("fontSize"),   QStringLiteral("bold"),
    QStringLiteral("italic"),     QStringLiteral("underline"),  QStringLiteral("color"),
    QStringLiteral("fill"),       QStringLiteral("align"),      QStringLiteral("valign"),
    QStringLiteral("frame"),      QStringLiteral("frameWidth"), QStringLiteral("frameColor"),
    QStringLiteral("padding")};

// Strips the indentation a multi-line memo text gets from the XML around it.
QString dedent(const QString &raw)
{
    // Text that does not start with a line break is returned exactly as written. A one-line text
    // or a text attribute therefore keeps its spaces.
    if (!raw.startsWith(QLatin1Char('\n')) && !raw.startsWith(QStringLiteral("\r\n")))
        return raw;
    // For example, "\n    Total:\n      [x]\n  " splits into "", "    Total:", "      [x]" and "
    // ". Blank lines at either end are dropped, the least indent is 4, and the result is "Total:\n
    // [x]".
    QStringList lines = raw.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    // The smallest leading run of spaces and tabs over the non-blank lines, each character
    // counting as one. It stays -1 when no line has text, and it is then clamped to 0 below.
    qsizetype indent = -1;
    for (const QString &l : lines) {
        if (l.trimmed().isEmpty())
            continue;
        qsizetype n = 0;
        while (n < l.size() && (l[n] == u' ' || l[n] == u'\t'))
            ++n;
        indent = indent < 0 ? n : std::min(indent, n);
    }
    for (QString &l : lines)
        l = l.mid(std::max<qsizetype>(indent, 0));
    return lines.join(QLatin1Char('\n'));
}

// Built for one load: run() moves the finished template out, so it is called once per Loader.
class Loader {
public:
    Loader(const QByteArray &xml, const QString &fileName) : m_xml(xml), m_file(fileName) {}

    ReportTemplate run(const QString &baseDir)
    {
        m_t.fileName = m_file;
        m_t.baseDir = baseDir;
        // The first start element of the document is the root. Text before it fails in
        // nextElement.
        if (!nextElement())
            fail(QStringLiteral("the file holds no report"));
        if (m_xml.name() != u"report")
            fail(QStringLiteral("the first element must be <report>, not <%1>").arg(m_xml.name()));
        readReport();
        return std::move(m_t);
    }

private:
    // A line of -1 means the reader's current line. Callers pass a saved line once the reader has
    // moved past the element at fault.
    [[noreturn]] void fail(const QString &message, int line = -1)
    {
        throw ReportError::at(m_file, line >= 0 ? line : lineNow(), message);
    }
    int lineNow() const { return int(m_xml.lineNumber()); }

    // Moves to the next start element at this level; false at the end of the enclosing element.
    bool nextElement()
    {
        // Skips whitespace, CDATA, comments and processing instructions. Returning false on an end
        // tag consumes that tag, so each caller's loop stops exactly at the end of its own
        // element.
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace() && !m_xml.isCDATA())
                fail(QStringLiteral("unexpected text \"%1\"").arg(m_xml.text().trimmed().left(40)));
        }
        // A malformed document makes the reader stop with an error. That error is reported here
        // rather than read as a normal end.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return false;
    }

    // The element's attributes, refusing names this element does not take.
    QHash<QString, QString> attributes(const QSet<QString> &allowed)
    {
        // Any attribute outside the allowed set fails, which also rejects attributes that belong
        // to another element kind.
        QHash<QString, QString> out;
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            const QString name = a.name().toString();
            if (!allowed.contains(name))
                fail(QStringLiteral("<%1> has no attribute \"%2\"").arg(m_xml.name(), name));
            out.insert(name, a.value().toString());
        }
        return out;
    }

    QString elementText()
    {
        // A child element inside the text is an error. The call leaves the reader past the end
        // tag, so no skipEmpty follows it.
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return text;
    }

    void skipEmpty()
    {
        // Consumes the end tag of an element that takes no children. Any child element is an
        // error.
        if (nextElement())
            fail(QStringLiteral("unexpected element <%1>").arg(m_xml.name()));
    }

    // Trimmed and case-insensitive: true, yes, false or no. An attribute that is present but empty
    // fails rather than taking the default.
    bool boolean(const QHash<QString, QString> &a, const QString &key, bool def)
    {
        if (!a.contains(key))
            return def;
        const QString v = a.value(key).trimmed().toLower();
        if (v == u"true" || v == u"yes")
            return true;
        if (v == u"false" || v == u"no")
            return false;
        fail(QStringLiteral("\"%1\" must be true or false, not \"%2\"").arg(key, a.value(key)));
    }

    double length(const QHash<QString, QString> &a, const QString &key, double def)
    {
        if (!a.contains(key))
            return def;
        double mm = 0;
        if (!parseLength(a.value(key), mm))
            fail(QStringLiteral("\"%1\" is not a length: \"%2\"").arg(key, a.value(key)));
        return mm;
    }

    double number(const QHash<QString, QString> &a, const QString &key, double def)
    {
        if (!a.contains(key))
            return def;
        bool ok = false;
        const double v = a.value(key).trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" is not a number: \"%2\"").arg(key, a.value(key)));
        return v;
    }

    // An empty value or "none" gives an invalid QColor, which means no colour (for example no
    // fill). Other values go to QColor's name parser, and an unknown name fails.
    QColor colour(const QHash<QString, QString> &a, const QString &key, const QColor &def)
    {
        if (!a.contains(key))
            return def;
        const QString v = a.value(key).trimmed();
        if (v.isEmpty() || v == u"none")
            return QColor();
        const QColor c(v);
        if (!c.isValid())
            fail(QStringLiteral("\"%1\" is not a colour: \"%2\"").arg(key, v));
        return c;
    }

    // Compares ignoring case and returns the first pair that matches; for example, align="CENTER"
    // gives HAlign::Center. On no match the error lists every accepted name. fail does not return,
    // so no return statement follows.
    template <typename E>
    E choice(const QHash<QString, QString> &a, const QString &key, E def, const QList<QPair<const char *, E>> &values)
    {
        if (!a.contains(key))
            return def;
        const QString v = a.value(key).trimmed();
        QStringList names;
        for (const auto &p : values) {
            if (v.compare(QLatin1String(p.first), Qt::CaseInsensitive) == 0)
                return p.second;
            names << QLatin1String(p.first);
        }
        fail(QStringLiteral("\"%1\" must be one of %2, not \"%3\"").arg(key, names.join(QStringLiteral(", ")), v));
    }

    // Splits on commas and whitespace and ORs the sides together. For example, "left, bottom"
    // gives 1|8 = 9. "none" adds nothing and clears nothing, so "all none" is still 15, while an
    // empty value gives FrameNone.
    int frameSides(const QString &text)
    {
        int sides = FrameNone;
        for (const QString &part : text.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts)) {
            const QString p = part.toLower();
            if (p == u"all")
                sides |= FrameAll;
            else if (p == u"none")
                continue;
            else if (p == u"left")
                sides |= FrameLeft;
            else if (p == u"top")
                sides |= FrameTop;
            else if (p == u"right")
                sides |= FrameRight;
            else if (p == u"bottom")
                sides |= FrameBottom;
            else
                fail(QStringLiteral("\"frame\" takes all, none, left, top, right, bottom; not \"%1\"").arg(part));
        }
        return sides;
    }

    // Changes a field only when its attribute is present, so the caller seeds look with the report
    // defaults or a style. The font size range is checked even when it is inherited.
    void appearance(const QHash<QString, QString> &a, Appearance &look)
    {
        if (a.contains(QStringLiteral("fontFamily")))
            look.font.family = a.value(QStringLiteral("fontFamily"));
        look.font.size = number(a, QStringLiteral("fontSize"), look.font.size);
        if (look.font.size <= 0 || look.font.size > 400)
            fail(QStringLiteral("\"fontSize\" must lie between 0 and 400 points"));
        look.font.bold = boolean(a, QStringLiteral("bold"), look.font.bold);
        look.font.italic = boolean(a, QStringLiteral("italic"), look.font.italic);
        look.font.underline = boolean(a, QStringLiteral("underline"), look.font.underline);
        look.color = colour(a, QStringLiteral("color"), look.color);
        look.fill = colour(a, QStringLiteral("fill"), look.fill);
        look.align = choice<HAlign>(a, QStringLiteral("align"), look.align,
                                    {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}});
        look.valign = choice<VAlign>(a, QStringLiteral("valign"), look.valign,
                                     {{"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}});
        if (a.contains(QStringLiteral("frame")))
            look.frame = frameSides(a.value(QStringLiteral("frame")));
        look.frameWidth = length(a, QStringLiteral("frameWidth"), look.frameWidth);
        look.frameColor = colour(a, QStringLiteral("frameColor"), look.frameColor);
        look.padding = length(a, QStringLiteral("padding"), look.padding);
    }

    // An empty value counts as absent: it fails when required and is returned empty otherwise. A
    // non-empty value must be a letter or _ followed by letters, digits or _.
    QString identifier(const QHash<QString, QString> &a, const QString &key, bool required)
    {
        static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        const QString v = a.value(key);
        if (v.isEmpty()) {
            if (required)
                fail(QStringLiteral("<%1> needs a \"%2\"").arg(m_xml.name(), key));
            return v;
        }
        if (!re.match(v).hasMatch())
            fail(QStringLiteral("\"%1\" is not a name (letters, digits and _): \"%2\"").arg(key, v));
        return v;
    }

    // One shared set for variables, queries, dialogs, controls, bands, objects and groups,
    // compared upper-cased. A band "Total" and an object "TOTAL" therefore clash. Empty names are
    // skipped, so any number of items may be unnamed.
    void uniqueName(const QString &name, const char *what)
    {
        if (name.isEmpty())
            return;
        if (m_names.contains(name.toUpper()))
            fail(QStringLiteral("%1 \"%2\" is named twice").arg(QLatin1String(what), name));
        m_names.insert(name.toUpper());
    }

    // ---- report

    void readReport()
    {
        // "version" is accepted but not stored. The appearance attributes here become
        // m_t.defaults, which later styles and objects start from.
        auto a = attributes(QSet<QString>{QStringLiteral("name"), QStringLiteral("doublePass"),
                                          QStringLiteral("dateFormat"), QStringLiteral("version"),
                                          QStringLiteral("author"), QStringLiteral("description")} +
                            appearanceAttributes);
        m_t.name = a.value(QStringLiteral("name"));
        m_t.author = a.value(QStringLiteral("author"));
        m_t.description = a.value(QStringLiteral("description"));
        m_t.doublePass = boolean(a, QStringLiteral("doublePass"), false);
        if (a.contains(QStringLiteral("dateFormat")))
            m_t.dateFormat = a.value(QStringLiteral("dateFormat"));
        appearance(a, m_t.defaults);

        // Children may come in any order. Variables, queries, dialogs and bodies may repeat and
        // append. A later <page> overrides an earlier one, and a later <script> replaces one
        // before it. Page-level bands go through single() and may appear only once.
        while (nextElement()) {
            const QString el = m_xml.name().toString();
            if (el == u"page")
                readPage();
            else if (el == u"styles")
                readStyles();
            else if (el == u"variables")
                readVariables();
            else if (el == u"queries")
                readQueries();
            else if (el == u"dialog")
                readDialog();
            else if (el == u"script") {
                attributes({});
                // Taken before elementText, because reading the text moves the reader to the end
                // tag.
                m_t.scriptLine = lineNow();
                m_t.script = elementText();
            } else if (el == u"title")
                single(m_t.title, BandKind::Title);
            else if (el == u"overlay")
                single(m_t.overlay, BandKind::Overlay);
            else if (el == u"pageHeader")
                single(m_t.pageHeader, BandKind::PageHeader);
            else if (el == u"pageFooter")
                single(m_t.pageFooter, BandKind::PageFooter);
            else if (el == u"summary")
                single(m_t.summary, BandKind::Summary);
            else if (el == u"noData")
                single(m_t.noData, BandKind::NoData);
            else if (el == u"body")
                readBody();
            else
                fail(QStringLiteral("<report> has no element <%1>").arg(el));
        }
        // Runs last because a group may be declared after the variables and memos that name it.
        checkReferences();
    }

    // The reader still sits on the element, so its name gives the error. A second occurrence fails
    // instead of replacing the first.
    void single(std::optional<BandDef> &slot, BandKind kind)
    {
        if (slot)
            fail(QStringLiteral("<%1> appears twice").arg(m_xml.name()));
        slot = readBand(kind);
    }

    // The named size is applied first, then width and height override it, then landscape swaps the
    // two. For example, size="A4" orientation="landscape" gives 297 × 210, and width="100"
    // height="200" with landscape gives 200 × 100.
    void readPage()
    {
        auto a = attributes({QStringLiteral("size"), QStringLiteral("width"), QStringLiteral("height"),
                             QStringLiteral("orientation"), QStringLiteral("margins")});
        QSizeF size = choice<QSizeF>(a, QStringLiteral("size"), m_t.page.size,
                                     {{"Letter", QSizeF(215.9, 279.4)},
                                      {"Legal", QSizeF(215.9, 355.6)},
                                      {"A4", QSizeF(210, 297)},
                                      {"A5", QSizeF(148, 210)}});
        size.setWidth(length(a, QStringLiteral("width"), size.width()));
        size.setHeight(length(a, QStringLiteral("height"), size.height()));
        const bool landscape =
            choice<bool>(a, QStringLiteral("orientation"), false, {{"portrait", false}, {"landscape", true}});
        if (landscape)
            size = size.transposed();
        // Each side of the page must be at least 20 mm after the swap.
        if (size.width() < 20 || size.height() < 20)
            fail(QStringLiteral("the page is too small"));
        m_t.page.size = size;
        if (a.contains(QStringLiteral("margins"))) {
            QList<double> v;
            // Split on spaces only, like CSS shorthand. "10 20" gives top 10, right 20, bottom 10,
            // left 20, and "10 20 30" takes left from right. "10,20" is one part that is not a
            // length, so it fails.
            for (const QString &part : a.value(QStringLiteral("margins")).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                double mm = 0;
                if (!parseLength(part, mm))
                    fail(QStringLiteral("\"margins\" holds one to four lengths: top right bottom left"));
                v << mm;
            }
            if (v.isEmpty() || v.size() > 4)
                fail(QStringLiteral("\"margins\" holds one to four lengths: top right bottom left"));
            const double top = v[0];
            const double right = v.size() > 1 ? v[1] : top;
            const double bottom = v.size() > 2 ? v[2] : top;
            const double left = v.size() > 3 ? v[3] : right;
            m_t.page.margins = QMarginsF(left, top, right, bottom);
        }
        // Checked even without a margins attribute, against the margins currently set (15 mm each
        // by default). At least 10 mm must remain across and down; for example, on A5 (148 mm
        // wide) left plus right must stay under 138.
        if (m_t.page.margins.left() + m_t.page.margins.right() >= size.width() - 10 ||
            m_t.page.margins.top() + m_t.page.margins.bottom() >= size.height() - 10)
            fail(QStringLiteral("the margins leave no room on the page"));
        skipEmpty();
    }

    // A style starts from an earlier style named in its "style" attribute, or else from the report
    // defaults. Style names are kept apart from the shared name set, and a repeated name replaces
    // the earlier look.
    void readStyles()
    {
        attributes({});
        while (nextElement()) {
            if (m_xml.name() != u"style")
                fail(QStringLiteral("<styles> holds only <style>"));
            auto a = attributes(QSet<QString>{QStringLiteral("name"), QStringLiteral("style")} + appearanceAttributes);
            const QString name = identifier(a, QStringLiteral("name"), true);
            Appearance look = baseLook(a);
            appearance(a, look);
            m_styles.insert(name, look);
            skipEmpty();
        }
    }

    // The look is copied, so later styles never change objects already read. The style name is
    // matched exactly, unlike other names, which ignore case.
    Appearance baseLook(const QHash<QString, QString> &a)
    {
        if (!a.contains(QStringLiteral("style")))
            return m_t.defaults;
        const QString s = a.value(QStringLiteral("style"));
        if (!m_styles.contains(s))
            fail(QStringLiteral("no style named \"%1\" (styles must come before their use)").arg(s));
        return m_styles.value(s);
    }

    void readVariables()
    {
        attributes({});
        while (nextElement()) {
            if (m_xml.name() != u"variable")
                fail(QStringLiteral("<variables> holds only <variable>"));
            auto a = attributes({QStringLiteral("name"), QStringLiteral("expression"), QStringLiteral("dataset"),
                                 QStringLiteral("calculation"), QStringLiteral("reset"), QStringLiteral("group"),
                                 QStringLiteral("value")});
            VariableDef v;
            v.line = lineNow();
            v.name = identifier(a, QStringLiteral("name"), true);
            uniqueName(v.name, "variable");
            // Trimmed: an empty expression makes the variable a parameter (isParameter).
            v.expression = a.value(QStringLiteral("expression")).trimmed();
            v.dataset = a.value(QStringLiteral("dataset")).trimmed();
            v.calculation = choice<Calculation>(a, QStringLiteral("calculation"), Calculation::Value,
                                                {{"value", Calculation::Value},
                                                 {"sum", Calculation::Sum},
                                                 {"count", Calculation::Count},
                                                 {"distinctCount", Calculation::DistinctCount},
                                                 {"min", Calculation::Min},
                                                 {"max", Calculation::Max},
                                                 {"average", Calculation::Average}});
            v.reset = choice<Reset>(a, QStringLiteral("reset"), Reset::Report,
                                    {{"report", Reset::Report}, {"page", Reset::Page}, {"group", Reset::Group}});
            // Stored whatever the reset is, but required only when the reset is per group. Whether
            // the group exists is checked in checkReferences.
            v.resetGroup = a.value(QStringLiteral("group"));
            if (v.reset == Reset::Group && v.resetGroup.isEmpty())
                fail(QStringLiteral("a variable reset per group names the group (\"group\")"));
            // Kept as the attribute's text. An absent value leaves the QVariant invalid.
            if (a.contains(QStringLiteral("value")))
                v.value = a.value(QStringLiteral("value"));
            if (v.isParameter() && v.calculation != Calculation::Value)
                fail(QStringLiteral("a calculated variable needs an \"expression\""));
            // A calculation adds up once per row, so it needs a dataset. When the expression is
            // just "Dataset.COLUMN", the dataset is taken from it; for example, "Orders.AMOUNT"
            // gives "Orders". A longer expression such as "Orders.A * 2" needs an explicit
            // "dataset".
            if (v.calculation != Calculation::Value && v.dataset.isEmpty()) {
                // "Dataset.COLUMN" names its own dataset.
                static const QRegularExpression field(
                    QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.[A-Za-z_][A-Za-z0-9_$]*$"));
                const auto m = field.match(v.expression);
                if (!m.hasMatch())
                    fail(QStringLiteral("variable \"%1\" adds up per row: name its \"dataset\"").arg(v.name));
                v.dataset = m.captured(1);
            }
            m_t.variables.push_back(v);
            skipEmpty();
        }
    }

    void readQueries()
    {
        attributes({});
        while (nextElement()) {
            if (m_xml.name() != u"query")
                fail(QStringLiteral("<queries> holds only <query>"));
            auto a = attributes({QStringLiteral("name")});
            QueryDef q;
            q.line = lineNow();
            q.name = identifier(a, QStringLiteral("name"), true);
            uniqueName(q.name, "query");
            // <sql> and <param> may come in any order. Params keep document order, and a later
            // <sql> replaces an earlier one.
            while (nextElement()) {
                if (m_xml.name() == u"sql") {
                    attributes({});
                    q.sql = elementText().trimmed();
                } else if (m_xml.name() == u"param") {
                    auto pa = attributes({QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("value")});
                    QueryParamDef p;
                    p.name = identifier(pa, QStringLiteral("name"), true);
                    p.type = choice<ParamType>(pa, QStringLiteral("type"), ParamType::Text,
                                               {{"text", ParamType::Text},
                                                {"date", ParamType::Date},
                                                {"integer", ParamType::Integer},
                                                {"number", ParamType::Number}});
                    // Stored as text whatever the type. An absent value stays an invalid QVariant.
                    if (pa.contains(QStringLiteral("value")))
                        p.value = pa.value(QStringLiteral("value"));
                    q.params << p;
                    skipEmpty();
                } else {
                    fail(QStringLiteral("<query> holds <sql> and <param>"));
                }
            }
            // The saved line of <query> is used because the reader is now past its end tag. A
            // blank <sql> counts as missing, since it was trimmed.
            if (q.sql.isEmpty())
                fail(QStringLiteral("query \"%1\" has no <sql>").arg(q.name), q.line);
            m_t.queries.push_back(q);
        }
    }

    void readDialog()
    {
        auto a = attributes({QStringLiteral("name"), QStringLiteral("caption")});
        DialogDef d;
        d.line = lineNow();
        d.name = identifier(a, QStringLiteral("name"), true);
        uniqueName(d.name, "dialog");
        d.caption = a.value(QStringLiteral("caption"));
        // Each control ends with skipEmpty, so controls take no children. Control names share the
        // global name set, so two dialogs cannot reuse a control name.
        while (nextElement()) {
            const QString el = m_xml.name().toString();
            DialogControlDef c;
            c.line = lineNow();
            if (el == u"label") {
                c.kind = ControlKind::Label;
                auto ca = attributes({QStringLiteral("name"), QStringLiteral("caption")});
                // A label's name is optional, unlike the other controls.
                c.name = identifier(ca, QStringLiteral("name"), false);
                c.caption = ca.value(QStringLiteral("caption"));
            } else if (el == u"edit" || el == u"date" || el == u"check") {
                c.kind = el == u"edit" ? ControlKind::Edit : el == u"date" ? ControlKind::Date : ControlKind::Check;
                auto ca = attributes({QStringLiteral("name"), QStringLiteral("label"), QStringLiteral("value")});
                c.name = identifier(ca, QStringLiteral("name"), true);
                c.caption = ca.value(QStringLiteral("label"));
                const QString value = ca.value(QStringLiteral("value"));
                if (c.kind == ControlKind::Date) {
                    // "today" is resolved when the dialog is shown.
                    if (!value.isEmpty() && value != u"today" && !QDate::fromString(value, Qt::ISODate).isValid())
                        fail(
                            QStringLiteral("a date's value is written yyyy-MM-dd or \"today\", not \"%1\"").arg(value));
                    c.value = value.isEmpty() ? QStringLiteral("today") : value;
                } else if (c.kind == ControlKind::Check) {
                    // A missing value means unchecked. Any value other than true, yes, false or no
                    // fails.
                    c.value = boolean(ca, QStringLiteral("value"), false);
                } else {
                    c.value = value;
                }
            } else if (el == u"button") {
                c.kind = ControlKind::Button;
                auto ca = attributes({QStringLiteral("name"), QStringLiteral("caption"), QStringLiteral("result"),
                                      QStringLiteral("onClick")});
                c.name = identifier(ca, QStringLiteral("name"), true);
                c.caption = ca.value(QStringLiteral("caption"));
                c.onClick = ca.value(QStringLiteral("onClick"));
                c.result = choice<DialogResult>(
                    ca, QStringLiteral("result"), DialogResult::None,
                    {{"none", DialogResult::None}, {"ok", DialogResult::Ok}, {"cancel", DialogResult::Cancel}});
            } else {
                fail(QStringLiteral("<dialog> holds <label>, <edit>, <date>, <check> and <button>, not <%1>").arg(el));
            }
            // Unnamed labels pass, since uniqueName skips empty names.
            uniqueName(c.name, "control");
            d.controls << c;
            skipEmpty();
        }
        m_t.dialogs.push_back(d);
    }

    // ---- bands

    BandDef readBand(BandKind kind)
    {
        // Every band kind takes the same attributes, so for example "repeat" or "printOnFirstPage"
        // is accepted on any band. A missing height is 0.
        auto a = attributes({QStringLiteral("name"), QStringLiteral("height"), QStringLiteral("visible"),
                             QStringLiteral("onBeforePrint"), QStringLiteral("startNewPage"), QStringLiteral("repeat"),
                             QStringLiteral("printOnFirstPage"), QStringLiteral("printOnLastPage"),
                             QStringLiteral("allowSplit")});
        BandDef b;
        b.kind = kind;
        b.line = lineNow();
        b.name = identifier(a, QStringLiteral("name"), false);
        uniqueName(b.name, "band");
        b.height = length(a, QStringLiteral("height"), 0);
        if (b.height < 0)
            fail(QStringLiteral("a band's height cannot be negative"));
        visibility(a, b.visible, b.visibleExpr);
        b.onBeforePrint = a.value(QStringLiteral("onBeforePrint"));
        b.startNewPage = boolean(a, QStringLiteral("startNewPage"), false);
        b.repeat = boolean(a, QStringLiteral("repeat"), false);
        b.printOnFirstPage = boolean(a, QStringLiteral("printOnFirstPage"), true);
        b.printOnLastPage = boolean(a, QStringLiteral("printOnLastPage"), true);
        b.allowSplit = boolean(a, QStringLiteral("allowSplit"), false);
        while (nextElement()) {
            const QString el = m_xml.name().toString();
            // Nested <data> is allowed only under <detail>. Any other child is read as an object,
            // and readObject rejects unknown kinds.
            if (el == u"data") {
                if (kind != BandKind::Detail)
                    fail(QStringLiteral("only a <detail> band holds nested <data>"));
                b.children.push_back(readData());
                continue;
            }
            ObjectDef o = readObject(el);
            // An object's bottom (top plus height) may exceed the band's height by at most 0.001
            // mm. Line objects are exempt from this check.
            if (o.box.bottom() > b.height + 0.001 && o.kind != ObjectKind::Line)
                fail(QStringLiteral("\"%1\" reaches below its band (%2 mm high)")
                         .arg(o.name.isEmpty() ? el : o.name)
                         .arg(b.height),
                     o.line);
            b.objects.push_back(std::move(o));
        }
        return b;
    }

    // Only the exact lower-case words "true" and "false" are constants. Anything else, including
    // "True" or "yes", is stored as an expression, and visible keeps its default of true.
    void visibility(const QHash<QString, QString> &a, bool &visible, QString &expr)
    {
        if (!a.contains(QStringLiteral("visible")))
            return;
        const QString v = a.value(QStringLiteral("visible")).trimmed();
        if (v == u"true")
            visible = true;
        else if (v == u"false")
            visible = false;
        else
            expr = v;
    }

    ObjectDef readObject(const QString &el)
    {
        ObjectDef o;
        o.line = lineNow();
        // The kind decides the allowed set before attributes are read, so a memo-only attribute on
        // a rect fails as unknown.
        QSet<QString> allowed =
            QSet<QString>{QStringLiteral("name"),    QStringLiteral("left"),          QStringLiteral("top"),
                          QStringLiteral("width"),   QStringLiteral("height"),        QStringLiteral("style"),
                          QStringLiteral("visible"), QStringLiteral("onBeforePrint"), QStringLiteral("float"),
                          QStringLiteral("stretch")} +
            appearanceAttributes;
        if (el == u"memo") {
            o.kind = ObjectKind::Memo;
            allowed += {QStringLiteral("text"),       QStringLiteral("expressions"), QStringLiteral("wrap"),
                        QStringLiteral("format"),     QStringLiteral("dateFormat"),  QStringLiteral("rotation"),
                        QStringLiteral("evaluation"), QStringLiteral("group")};
        } else if (el == u"line") {
            o.kind = ObjectKind::Line;
        } else if (el == u"rect") {
            o.kind = ObjectKind::Rect;
        } else if (el == u"picture") {
            o.kind = ObjectKind::Picture;
            allowed += {QStringLiteral("file"), QStringLiteral("field"), QStringLiteral("scale")};
        } else {
            fail(QStringLiteral("a band holds <memo>, <line>, <rect> and <picture>, not <%1>").arg(el));
        }
        auto a = attributes(allowed);
        o.name = identifier(a, QStringLiteral("name"), false);
        uniqueName(o.name, "object");
        o.look = baseLook(a);
        // Set after the style, so a style's frame never reaches a rectangle. Only the rect's own
        // frame attribute changes it.
        if (o.kind == ObjectKind::Rect)
            o.look.frame = FrameAll; // a rectangle shows its outline unless told otherwise
        appearance(a, o.look);
        // In millimetres, relative to the band. Each missing coordinate or size is 0.
        o.box = QRectF(length(a, QStringLiteral("left"), 0), length(a, QStringLiteral("top"), 0),
                       length(a, QStringLiteral("width"), 0), length(a, QStringLiteral("height"), 0));
        // Lines may have zero width or height, as a vertical or horizontal line does. Other
        // objects need a positive width and a height that is not negative (zero is allowed).
        if (o.kind != ObjectKind::Line && (o.box.width() <= 0 || o.box.height() < 0))
            fail(QStringLiteral("<%1> needs a width and a height").arg(el));
        visibility(a, o.visible, o.visibleExpr);
        o.onBeforePrint = a.value(QStringLiteral("onBeforePrint"));
        o.floats = boolean(a, QStringLiteral("float"), false);
        // Band stretch is accepted for any kind. Text stretch is kept to memos just below.
        o.stretch = choice<Stretch>(a, QStringLiteral("stretch"), Stretch::None,
                                    {{"none", Stretch::None}, {"text", Stretch::Text}, {"band", Stretch::Band}});
        if (o.stretch == Stretch::Text && o.kind != ObjectKind::Memo)
            fail(QStringLiteral("only a memo grows with its text"));

        if (o.kind == ObjectKind::Memo) {
            o.expressions = boolean(a, QStringLiteral("expressions"), true);
            o.wrap = boolean(a, QStringLiteral("wrap"), true);
            o.format = a.value(QStringLiteral("format"));
            o.dateFormat = a.value(QStringLiteral("dateFormat"));
            o.rotation = number(a, QStringLiteral("rotation"), 0);
            o.evaluation = choice<Evaluation>(a, QStringLiteral("evaluation"), Evaluation::Now,
                                              {{"now", Evaluation::Now},
                                               {"report", Evaluation::Report},
                                               {"page", Evaluation::Page},
                                               {"group", Evaluation::Group}});
            // Stored even when evaluation is not per group. Whether the group exists is checked in
            // checkReferences.
            o.evaluationGroup = a.value(QStringLiteral("group"));
            if (o.evaluation == Evaluation::Group && o.evaluationGroup.isEmpty())
                fail(QStringLiteral("a memo evaluated at the end of a group names the group (\"group\")"));
            if (o.evaluation != Evaluation::Now && o.stretch == Stretch::Text)
                fail(QStringLiteral("a memo evaluated later cannot grow with its text"));
            const bool hasAttr = a.contains(QStringLiteral("text"));
            // elementText also consumes the end tag, which is why this branch returns without
            // skipEmpty. Content made only of spaces, with no line break, is not emptied by
            // dedent, so alongside a "text" attribute it fails.
            const QString body = dedent(elementText());
            if (hasAttr && !body.isEmpty())
                fail(QStringLiteral("a memo's text is given once: as \"text\" or as its content"), o.line);
            // Attribute text is kept as written, without dedent.
            o.text = hasAttr ? a.value(QStringLiteral("text")) : body;
            return o;
        }
        if (o.kind == ObjectKind::Picture) {
            o.file = a.value(QStringLiteral("file"));
            o.field = a.value(QStringLiteral("field"));
            o.scale = choice<PictureScale>(
                a, QStringLiteral("scale"), PictureScale::Fit,
                {{"fit", PictureScale::Fit}, {"stretch", PictureScale::Stretch}, {"none", PictureScale::None}});
            // The file is resolved against baseDir and loaded now, so an unreadable picture fails
            // the load. "field" is only stored, and both may be given.
            if (!o.file.isEmpty()) {
                const QString path = QDir(m_t.baseDir).filePath(o.file);
                if (!o.image.load(path))
                    fail(QStringLiteral("picture \"%1\" cannot be read").arg(o.file));
            }
        }
        skipEmpty();
        return o;
    }

    void readBody()
    {
        attributes({});
        // Bands and data sections keep their document order in body. Each item holds exactly one
        // of the two.
        while (nextElement()) {
            BodyItem item;
            if (m_xml.name() == u"band")
                item.band = readBand(BandKind::Band);
            else if (m_xml.name() == u"data")
                item.data = readData();
            else
                fail(QStringLiteral("<body> holds <band> and <data>, not <%1>").arg(m_xml.name()));
            m_t.body.push_back(std::move(item));
        }
    }

    DataSection readData()
    {
        auto a = attributes(
            {QStringLiteral("name"), QStringLiteral("dataset"), QStringLiteral("master"), QStringLiteral("link")});
        DataSection d;
        d.line = lineNow();
        d.name = identifier(a, QStringLiteral("name"), false);
        // A section's own name is optional and stays outside the shared name set. The dataset name
        // is required.
        d.dataset = identifier(a, QStringLiteral("dataset"), true);
        d.masterDataset = identifier(a, QStringLiteral("master"), false);
        // For example, "ID=ORDER_ID, X=Y" gives the pairs (ID, ORDER_ID) and (X, Y). "A=B=C" or
        // "=B" fails, and empty parts between commas are skipped.
        for (const QString &pair : a.value(QStringLiteral("link")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList sides = pair.split(QLatin1Char('='));
            if (sides.size() != 2 || sides[0].trimmed().isEmpty() || sides[1].trimmed().isEmpty())
                fail(QStringLiteral("\"link\" pairs columns as DETAIL=MASTER, separated by commas"));
            d.link << qMakePair(sides[0].trimmed(), sides[1].trimmed());
        }
        // Master and link are given together or not at all.
        if (d.link.isEmpty() != d.masterDataset.isEmpty())
            fail(QStringLiteral("a nested <data> names both its \"master\" and its \"link\""));
        bool detail = false;
        while (nextElement()) {
            const QString el = m_xml.name().toString();
            if (el == u"header")
                single(d.header, BandKind::Header);
            else if (el == u"footer")
                single(d.footer, BandKind::Footer);
            else if (el == u"empty")
                single(d.empty, BandKind::Empty);
            else if (el == u"group") {
                // Groups must precede <detail>. Header, footer and empty may come anywhere, each
                // once, through single().
                if (detail)
                    fail(QStringLiteral("groups come before the <detail> band"));
                d.groups.push_back(readGroup());
            } else if (el == u"detail") {
                if (detail)
                    fail(QStringLiteral("<detail> appears twice"));
                d.detail = readBand(BandKind::Detail);
                detail = true;
            } else
                fail(
                    QStringLiteral("<data> holds <header>, <group>, <detail>, <footer> and <empty>, not <%1>").arg(el));
        }
        // Uses the section's saved line because the reader is past </data>.
        if (!detail)
            fail(QStringLiteral("<data> needs a <detail> band"), d.line);
        return d;
    }

    GroupDef readGroup()
    {
        auto a = attributes({QStringLiteral("name"), QStringLiteral("expression"), QStringLiteral("keepTogether"),
                             QStringLiteral("startNewPage")});
        GroupDef g;
        g.line = lineNow();
        g.name = identifier(a, QStringLiteral("name"), true);
        uniqueName(g.name, "group");
        // Trimmed; a blank expression counts as missing.
        g.expression = a.value(QStringLiteral("expression")).trimmed();
        if (g.expression.isEmpty())
            fail(QStringLiteral("group \"%1\" needs an \"expression\"").arg(g.name));
        g.keepTogether = boolean(a, QStringLiteral("keepTogether"), false);
        g.startNewPage = boolean(a, QStringLiteral("startNewPage"), false);
        while (nextElement()) {
            if (m_xml.name() == u"header")
                single(g.header, BandKind::GroupHeader);
            else if (m_xml.name() == u"footer")
                single(g.footer, BandKind::GroupFooter);
            else
                fail(QStringLiteral("<group> holds <header> and <footer>"));
        }
        // Recorded upper-cased, so references from variables and memos match ignoring case. Only
        // groups whose element was read through to the end are recorded.
        m_groups.insert(g.name.toUpper());
        return g;
    }

    void checkReferences()
    {
        // Every group in the file is known by now, wherever it appeared.
        for (const VariableDef &v : m_t.variables)
            if (v.reset == Reset::Group && !m_groups.contains(v.resetGroup.toUpper()))
                fail(QStringLiteral("variable \"%1\" is reset by group \"%2\", which does not exist")
                         .arg(v.name, v.resetGroup),
                     v.line);
        // bands() also reaches bands of nested data sections, so memos at any depth are checked.
        for (BandDef *band : m_t.bands())
            for (const ObjectDef &o : band->objects)
                if (o.evaluation == Evaluation::Group && !m_groups.contains(o.evaluationGroup.toUpper()))
                    fail(QStringLiteral("\"%1\" is evaluated at the end of group \"%2\", which does not exist")
                             .arg(o.name, o.evaluationGroup),
                         o.line);
        if (m_t.pageHeader && m_t.pageHeader->children.size())
            fail(QStringLiteral("a page header holds no data"), m_t.pageHeader->line);
    }

    // Reads from the byte array given to the constructor; the reader holds it for the whole parse.
    QXmlStreamReader m_xml;
    QString m_file;
    ReportTemplate m_t;
    QHash<QString, Appearance> m_styles;
    // Upper-cased names from uniqueName, shared by every named kind.
    QSet<QString> m_names;
    QSet<QString> m_groups;
};

} // namespace

// Returns the complete template or throws ReportError from the first failing check. baseDir is
// where picture files are looked up.
ReportTemplate loadTemplate(const QByteArray &xml, const QString &fileName, const QString &baseDir)
{
    return Loader(xml, fileName).run(baseDir);
}

} // namespace report

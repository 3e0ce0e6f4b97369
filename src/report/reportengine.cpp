/*
 * Lays a report template out into pages of prepared objects. Engine::run builds the script host,
 * the datasets (program sources, then template queries), the variables, the proxies and the
 * dialogs. It then runs the dialogs, opens the datasets and makes one or two layout passes. A
 * layout walks the body, printing bands and data sections row by row, opening and closing groups,
 * feeding variables, breaking pages, splitting tall bands and moving kept-together groups.
 * Bracketed expressions compile once into field, variable or script expressions, and memos
 * evaluated later wait as Pending records. The script calls back through field, variable,
 * setVariable, setParam and requery.
 */
#include "reportengine.h"

#include "db/decimal.h"
#include "dialogpage.h"
#include "queryrunner.h"
#include "reporterror.h"
#include "reportformat.h"
#include "textmeasure.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace report {

// A template query as a dataset: run when the report starts, or again when the script asks.
class QuerySource : public TableDataSource {
public:
    // Parameters are keyed upper-case so setParam and the runner find them in any spelling. One
    // with no default starts as a null QVariant. A default that convert cannot read throws
    // AppError while the engine is still building its sources.
    QuerySource(const QueryDef &def, std::shared_ptr<QueryRunner> runner, const QString &fileName)
        : TableDataSource(def.name, {}), m_def(def), m_runner(std::move(runner)), m_file(fileName)
    {
        for (const QueryParamDef &p : def.params)
            m_params.insert(p.name.toUpper(), p.value.isValid() ? convert(p, p.value) : QVariant());
    }

    void open() override
    {
        // Runs the query only the first time; if the script already called requery before the run
        // opened the sources, those rows are kept.
        if (!m_ran)
            requery();
    }

    void requery()
    {
        // Without a runner nothing can fetch rows, so the error points at the query's line in the
        // template.
        if (!m_runner)
            throw ReportError::at(m_file, m_def.line,
                                  QStringLiteral("query \"%1\" has no database to run on").arg(m_def.name));
        try {
            QueryRunner::Result r = m_runner->run(m_def.sql, m_params);
            setRows(r.columns, std::move(r.rows));
        } catch (const ReportError &) {
            throw;
        } catch (const AppError &e) {
            throw ReportError::at(m_file, m_def.line, QStringLiteral("query \"%1\": %2").arg(m_def.name, e.message()));
        }
        // Set only after the rows are in place; when the runner throws, m_ran keeps its earlier
        // value.
        m_ran = true;
    }

    void setParam(const QString &name, const QVariant &value)
    {
        // Matched case-insensitively against the declared parameters and stored under the declared
        // name upper-cased. An undeclared name throws instead of adding a new parameter.
        for (const QueryParamDef &p : m_def.params)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
                m_params.insert(p.name.toUpper(), convert(p, value));
                return;
            }
        throw AppError(QStringLiteral("query \"%1\" has no parameter \"%2\"").arg(m_def.name, name));
    }

private:
    // Null or invalid values stay null. Dates accept QDate, QDateTime (its date part) or text, and
    // integers accept doubles or whole-number text. Numbers become db::Decimal. Text that cannot
    // be read throws AppError naming the parameter.
    QVariant convert(const QueryParamDef &p, const QVariant &value) const
    {
        if (!value.isValid() || value.isNull())
            return QVariant();
        // Trimmed copy used for parsing and error messages; the Text case returns the untrimmed
        // string instead.
        const QString text = value.toString().trimmed();
        switch (p.type) {
        case ParamType::Text:
            return value.toString();
        case ParamType::Date: {
            if (value.typeId() == QMetaType::QDate)
                return value;
            if (value.typeId() == QMetaType::QDateTime)
                return value.toDateTime().date();
            // Taking the first ten characters lets ISO text with a time after the date still parse
            // as its date part; otherwise the locale's short date format is tried.
            QDate d = QDate::fromString(text.left(10), Qt::ISODate);
            if (!d.isValid())
                d = QLocale().toDate(text, QLocale::ShortFormat);
            if (!d.isValid())
                throw AppError(QStringLiteral("parameter \"%1\" needs a date, not \"%2\"").arg(p.name, text));
            return d;
        }
        case ParamType::Integer: {
            bool ok = false;
            // A double is rounded by llround, so 2.5 gives 3 and -2.5 gives -3; any other type is
            // parsed from its trimmed text, so "12" gives 12 while "12.0" throws.
            const qint64 v =
                value.typeId() == QMetaType::Double ? qint64(std::llround(value.toDouble())) : text.toLongLong(&ok);
            if (value.typeId() != QMetaType::Double && !ok)
                throw AppError(QStringLiteral("parameter \"%1\" needs a whole number, not \"%2\"").arg(p.name, text));
            return v;
        }
        case ParamType::Number: {
            // Doubles go through Decimal::fromDouble at six places; everything else is parsed from
            // its trimmed text.
            if (value.typeId() == QMetaType::Double)
                return QVariant::fromValue(db::Decimal::fromDouble(value.toDouble(), 6));
            bool ok = false;
            const db::Decimal d = db::Decimal::fromString(text, &ok);
            if (!ok)
                throw AppError(QStringLiteral("parameter \"%1\" needs a number, not \"%2\"").arg(p.name, text));
            return QVariant::fromValue(d);
        }
        }
        // Reached only for a ParamType value outside the listed cases; the value is passed on as
        // given.
        return value;
    }

    QueryDef m_def;
    std::shared_ptr<QueryRunner> m_runner;
    QString m_file;
    // Current parameter values keyed by upper-case name, handed to the runner on every requery.
    QVariantHash m_params;
    // Whether a run has succeeded yet; open uses it so the query does not run twice.
    bool m_ran = false;
};

namespace {

// Tolerance for position comparisons, so rounding in millimetre sums does not push a band that
// exactly fits onto the next page.
constexpr double eps = 0.01; // millimetres

// ---- values

// An exact decimal for a number: db::Decimal, integers, doubles (to six places), numeric text.
bool toDecimal(const QVariant &v, db::Decimal &out)
{
    qint64 units = 0;
    int scale = 0;
    // Values exactDecimal accepts keep their units and scale unchanged.
    if (exactDecimal(v, units, scale)) {
        out = db::Decimal(units, scale);
        return true;
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // NaN and infinities are not numbers here, so callers fall back to their non-numeric
        // handling.
        if (!std::isfinite(d))
            return false;
        db::Decimal x = db::Decimal::fromDouble(d, 6);
        // Trailing zeros of the six-place form are dropped: 1.5 as units 1500000 at scale 6
        // reduces step by step to units 15 at scale 1.
        while (x.scale() > 0 && x.units() % 10 == 0)
            x = db::Decimal(x.units() / 10, x.scale() - 1);
        out = x;
        return true;
    }
    // Only QString text is parsed; ok reports whether it read as a number.
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        out = db::Decimal::fromString(v.toString(), &ok);
        return ok;
    }
    return false;
}

// Orders two values of one kind: numbers by value, dates by date, the rest as text.
int compareValues(const QVariant &a, const QVariant &b)
{
    // Numbers compare first, so the integer 2 and the text "10" order as 2 < 10. If either side is
    // not numeric, two QDates or two QDateTimes compare by time. Anything else compares as
    // case-sensitive strings.
    db::Decimal x, y;
    if (toDecimal(a, x) && toDecimal(b, y))
        return x < y ? -1 : (y < x ? 1 : 0);
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    return a.toString().compare(b.toString());
}

// A value as a key that compares equal for equal values (1 and 1.00, trailing blanks of CHAR).
QString keyText(const QVariant &v)
{
    // Null and invalid values share a single key, distinct from the prefixed keys built below.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("\x01");
    db::Decimal d;
    // Text is kept out of the numeric branch, so "1" and "1.0" in a text column stay different
    // keys. Numbers lose trailing zeros, so 1 and 1.00 both reduce to units 1 at scale 0 and give
    // the same key.
    if (v.typeId() != QMetaType::QString && toDecimal(v, d)) {
        while (d.scale() > 0 && d.units() % 10 == 0)
            d = db::Decimal(d.units() / 10, d.scale() - 1);
        return QStringLiteral("n") + d.toString();
    }
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return QStringLiteral("d") + formatValue(v, QString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QString s = v.toString();
    // Only trailing spaces are dropped, so blank-padded CHAR values match their unpadded text;
    // leading spaces still make a different key.
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return QStringLiteral("s") + s;
}

// Null is false, booleans are taken as they are, and non-text numbers are false only at zero. Text
// is false only when empty or "false" in any case, so the text "0" is true. Any other value is
// true.
bool truthy(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    db::Decimal d;
    if (v.typeId() != QMetaType::QString && toDecimal(v, d))
        return d.units() != 0;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        return !s.isEmpty() && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    }
    return true;
}

// A declared value as written in the template: true/false, a number, or text.
QVariant literal(const QVariant &value)
{
    // Only text is interpreted; other values from the template are returned as they are.
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString s = value.toString().trimmed();
    // The comparison is case-sensitive, so "True" stays text.
    if (s == u"true")
        return true;
    if (s == u"false")
        return false;
    // Only plain decimals such as -12 or 3.50 become db::Decimal; forms like 1e3, +5 or .5 stay
    // text.
    static const QRegularExpression number(QStringLiteral(R"(^-?\d+(\.\d+)?$)"));
    if (number.match(s).hasMatch())
        return QVariant::fromValue(db::Decimal::fromString(s));
    return value;
}

// Sum, count, minimum... of the values one variable sees.
struct Accumulator {
    Calculation calc = Calculation::Value;
    db::Decimal sum;
    qint64 count = 0;
    QVariant best; // min, max, last value
    // Holds keyText keys, so 1 and 1.00 count once for DistinctCount.
    QSet<QString> distinct;
    // Variable name used only in the error message of Sum and Average.
    QString name;

    // Leaves calc and name alone; only the running values go back to empty.
    void reset()
    {
        sum = db::Decimal();
        count = 0;
        best = QVariant();
        distinct.clear();
    }

    void add(const QVariant &v)
    {
        // Value keeps every value, nulls included, so it reads as the last value seen.
        if (calc == Calculation::Value) {
            best = v;
            return;
        }
        // Every other calculation skips nulls, so Count counts non-null values and Average divides
        // by those only.
        if (!v.isValid() || v.isNull())
            return;
        switch (calc) {
        case Calculation::Sum:
        case Calculation::Average: {
            db::Decimal d;
            // Text that does not read as a number throws; accumulate turns the AppError into a
            // ReportError at the variable's line.
            if (!toDecimal(v, d))
                throw AppError(
                    QStringLiteral("variable \"%1\" adds up \"%2\", which is not a number").arg(name, v.toString()));
            sum = sum + d;
            ++count;
            break;
        }
        case Calculation::Count:
            ++count;
            break;
        case Calculation::DistinctCount:
            distinct.insert(keyText(v));
            break;
        case Calculation::Min:
            // The first non-null value starts the minimum; after that compareValues decides, so
            // values of unlike kinds fall back to text order.
            if (!best.isValid() || compareValues(v, best) < 0)
                best = v;
            break;
        case Calculation::Max:
            if (!best.isValid() || compareValues(v, best) > 0)
                best = v;
            break;
        case Calculation::Value:
            break;
        }
    }

    QVariant value() const
    {
        switch (calc) {
        case Calculation::Sum:
            return QVariant::fromValue(sum);
        case Calculation::Average:
            // No values yet gives null instead of dividing by zero.
            if (count == 0)
                return QVariant();
            // The mean keeps two more places than the sum: a sum of 10.5 (scale 1) over 4 values
            // gives 2.625 at scale 3.
            return QVariant::fromValue(db::Decimal::fromDouble(sum.toDouble() / double(count), sum.scale() + 2));
        case Calculation::Count:
            return count;
        case Calculation::DistinctCount:
            return qint64(distinct.size());
        // Min, Max and Value all report best.
        default:
            return best;
        }
    }
};

// One compiled bracket expression: a dataset field read directly, a variable looked up by name, or
// script code compiled by the host. Identical text shares one entry through exprCache.
struct Expr {
    enum Kind { Field, Variable, Script } kind = Script;
    // Index into sources for a Field expression.
    int source = -1;
    QString column;
    int col = -2; // -2: not looked up yet
    QString name;
    // The host's handle for a Script expression.
    int script = -1;
    // Template line used in error messages.
    int line = 0;
};

// A piece of expanded text: the literal when expr is -1, otherwise the expression whose formatted
// value takes its place.
struct Segment {
    QString literal;
    int expr = -1;
};
using CompiledText = std::vector<Segment>;

struct Source {
    std::shared_ptr<ReportDataSource> data;
    // Non-null only for template queries, so query() can reach setParam and requery.
    QuerySource *query = nullptr;
    int cursor = -1; // the row a band walking the rows is at; -1: the source's current row
    // Columns the script asked for by name: it reads a few fields for every row.
    QHash<QString, int> columns;

    // Cached by the exact spelling the script used; another letter case of the same column gets
    // its own entry.
    int column(const QString &name)
    {
        if (auto it = columns.constFind(name); it != columns.cend())
            return *it;
        const int c = data->columnIndex(name);
        if (c >= 0) // a query that has not run yet has no columns so far
            columns.insert(name, c);
        return c;
    }
};

// Per-variable run state. def points into the template, and expr is compiled on first use. source
// is the dataset whose rows feed the variable, or -1 for none. param holds a parameter's value
// from the template or the program.
struct VarState {
    const VariableDef *def = nullptr;
    int expr = -1;
    int source = -1;
    Accumulator acc;
    QVariant param;
};

// Content bands take room in the flow and are logged so groups can move; Chrome is used for the
// overlay, page header and repeated headers; Footer for the page footer.
enum class Role { Content, Chrome, Footer };

// A memo placed with its text left unexpanded until its page, its group or the report is finished;
// page is the 1-based page it was put on.
struct Pending {
    std::shared_ptr<PreparedObject> object;
    const ObjectDef *def = nullptr;
    QString text; // the memo's text when it was placed
    Evaluation scope = Evaluation::Report;
    QString group;
    int page = 0;
};

// Record of one put. page is 0-based, first and count index that page's objects, and y is where
// the band started. keepTogether uses these records to move a group's bands.
struct LogEntry {
    int page = 0;
    int first = 0;
    int count = 0;
    double y = 0;
    double height = 0;
    Role role = Role::Content;
    std::vector<std::pair<int, QVariant>> contributions; // page-reset variables fed by this band's row
};

struct BandOut {
    double height = 0;
    std::vector<std::shared_ptr<PreparedObject>> objects; // y relative to the band
    // Deferred memos of the band; put files them once the page is known.
    std::vector<Pending> pending;
};

struct LayoutPage {
    std::vector<std::shared_ptr<PreparedObject>> objects;
};

// Per-group state within one data section. page (0-based), objects, log and y mark where the open
// group began, so keepTogether can cut back to that point. pageVars holds the page-reset variables
// as they were then.
struct GroupRun {
    GroupDef *def = nullptr;
    bool open = false;
    bool repeatPushed = false;
    // Where the group began, for keeping it together.
    int page = 0;
    int objects = 0;
    size_t log = 0;
    double y = 0;
    bool atTop = false;
    std::vector<Accumulator> pageVars;
};

} // namespace

struct Engine::Impl {
    ReportTemplate t;
    Setup setup;
    std::unique_ptr<ScriptHost> host;
    // Proxies the script sees for named bands and objects, owned here; proxyByName finds them by
    // exact name for OnBeforePrint handlers.
    std::vector<std::unique_ptr<QObject>> proxies;
    QHash<QString, QObject *> proxyByName;
    std::vector<std::unique_ptr<DialogPage>> dialogs;

    std::vector<Source> sources;
    QHash<QString, int> sourceIndex;
    QHash<QString, int> sourceBySpelling; // names as the script spells them
    std::vector<VarState> vars;
    QHash<QString, int> varIndex;
    QHash<QString, QVariant> extras; // program values the template does not declare

    std::vector<Expr> exprs;
    // Keyed by trimmed text, so each distinct expression compiles once.
    QHash<QString, int> exprCache;
    // Keyed by the untrimmed memo text.
    QHash<QString, CompiledText> textCache;

    // Layout
    QSizeF pageSize;
    std::vector<LayoutPage> pages;
    std::vector<LogEntry> log;
    double y = 0;
    // Top of the page's flowing content, below the title, page header and repeated headers;
    // atPageTop compares y against it.
    double contentStart = 0;
    int totalPages = 0;
    // Page number forced while a deferred memo is filled in, so [Page] shows the memo's own page;
    // 0 means the current page count.
    int pageOverride = 0;
    // One counter per nested data section; Line reads the innermost.
    std::vector<int> lineNumbers;
    // Repeat-marked headers of sections and groups open now; startPage prints each again on every
    // new page.
    std::vector<BandDef *> repeats;
    std::vector<Pending> pagePending;
    std::vector<Pending> firedPagePending; // kept in case a group moves off their page
    std::vector<Pending> reportPending;
    QHash<QString, std::vector<Pending>> groupPending;
    // Page-reset variable values fed since the last put; the next content band's log entry takes
    // them.
    std::vector<std::pair<int, QVariant>> contributions;
    bool anyData = false;
    // anyData records that a data section ran, anyRows that one of them had rows; together they
    // decide the no-data band.
    bool anyRows = false;

    Impl(const ReportTemplate &tmpl, Setup s) : t(tmpl), setup(std::move(s)) {}

    // Always throws, so callers may use it where a value would otherwise be returned.
    [[noreturn]] void fail(int line, const QString &message) const { throw ReportError::at(t.fileName, line, message); }

    // ---------------------------------------------------------------- set-up

    void prepareScript(ScriptResolver &resolver)
    {
        host = std::make_unique<ScriptHost>(t.fileName, resolver);

        // Datasets and variables are declared to the host before the script runs, so the script
        // can name them.
        QStringList datasetNames;
        for (auto it = setup.sources.cbegin(); it != setup.sources.cend(); ++it)
            addSource(it.value(), nullptr);
        // Program datasets come first; a template query with the same name replaces that dataset
        // in addSource.
        for (const QueryDef &q : t.queries) {
            auto query = std::make_shared<QuerySource>(q, setup.queries, t.fileName);
            addSource(query, query.get());
        }
        for (const Source &s : sources)
            datasetNames << s.data->name();
        host->defineDatasets(datasetNames);

        // Built-in names are declared with the template's variables so the script can read them as
        // variables.
        QStringList varNames{QStringLiteral("Page"), QStringLiteral("TotalPages"), QStringLiteral("Line"),
                             QStringLiteral("Date"), QStringLiteral("Time")};
        for (const VariableDef &v : t.variables) {
            VarState st;
            st.def = &v;
            st.acc.calc = v.calculation;
            st.acc.name = v.name;
            st.param = literal(v.value);
            // A program value given for the variable overrides the template's declared value,
            // matched in any letter case.
            for (auto it = setup.variables.cbegin(); it != setup.variables.cend(); ++it)
                if (it.key().compare(v.name, Qt::CaseInsensitive) == 0)
                    st.param = it.value();
            if (!v.dataset.isEmpty()) {
                // Matched upper-case, so a variable may name its dataset in any case; an unknown
                // one stops the run at the variable's line.
                st.source = sourceIndex.value(v.dataset.toUpper(), -1);
                if (st.source < 0)
                    fail(v.line, QStringLiteral("variable \"%1\" reads dataset \"%2\", which the report does not have")
                                     .arg(v.name, v.dataset));
            }
            // Keys are upper-case, matching variableValue and setVariable.
            varIndex.insert(v.name.toUpper(), int(vars.size()));
            vars.push_back(st);
            varNames << v.name;
        }
        // Program values the template does not declare keep the letter case they were set with.
        for (auto it = setup.variables.cbegin(); it != setup.variables.cend(); ++it)
            if (!varIndex.contains(it.key().toUpper())) {
                extras.insert(it.key().toUpper(), it.value());
                varNames << it.key();
            }
        host->defineVariables(varNames);

        // Unnamed bands and objects get no proxy; a later duplicate name replaces the earlier one
        // in proxyByName.
        for (BandDef *band : t.bands()) {
            if (!band->name.isEmpty())
                defineProxy(band->name, std::make_unique<BandProxy>(*band));
            for (ObjectDef &o : band->objects)
                if (!o.name.isEmpty())
                    defineProxy(o.name, std::make_unique<ObjectProxy>(o));
        }
        for (const DialogDef &d : t.dialogs) {
            auto page =
                std::make_unique<DialogPage>(d, setup.now.date(), [this](const QString &fn, QObject *sender, int line) {
                    host->call(fn, sender, line);
                });
            for (const auto &c : page->controls())
                if (!c->name().isEmpty())
                    host->defineObject(c->name(), c.get());
            dialogs.push_back(std::move(page));
        }
        // The script runs last, after every name it may refer to is defined.
        host->runScript(t.script, t.scriptLine);
    }

    void addSource(std::shared_ptr<ReportDataSource> data, QuerySource *query)
    {
        const QString key = data->name().toUpper();
        Source s;
        s.data = std::move(data);
        s.query = query;
        // A second dataset with the same name in any letter case replaces the first in place,
        // keeping its index.
        if (sourceIndex.contains(key)) {
            sources[size_t(sourceIndex.value(key))] = s;
            return;
        }
        sourceIndex.insert(key, int(sources.size()));
        sources.push_back(s);
    }

    void defineProxy(const QString &name, std::unique_ptr<QObject> proxy)
    {
        host->defineObject(name, proxy.get());
        proxyByName.insert(name, proxy.get());
        proxies.push_back(std::move(proxy));
    }

    // ---------------------------------------------------------------- expressions

    int compileExpr(const QString &text, int line)
    {
        // Returns an index into exprs; the same trimmed text always gives the same index.
        const QString key = text.trimmed();
        if (auto it = exprCache.constFind(key); it != exprCache.cend())
            return *it;
        static const QRegularExpression fieldRe(
            QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_$]*)$"));
        static const QRegularExpression nameRe(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        Expr e;
        e.line = line;
        const auto fm = fieldRe.match(key);
        // Dataset.Column becomes a direct field read only when Dataset names a known source; any
        // other dotted name goes to the script.
        if (fm.hasMatch() && sourceIndex.contains(fm.captured(1).toUpper())) {
            e.kind = Expr::Field;
            e.source = sourceIndex.value(fm.captured(1).toUpper());
            e.column = fm.captured(2);
        } else if (nameRe.match(key).hasMatch() && isVariable(key)) {
            e.kind = Expr::Variable;
            e.name = key;
        } else {
            // compileText never passes a blank bracket, so only blank text from other callers,
            // such as a blank group expression, reaches this.
            if (key.isEmpty())
                fail(line, QStringLiteral("an empty expression"));
            e.kind = Expr::Script;
            e.script = host->compile(key, line);
        }
        exprs.push_back(e);
        exprCache.insert(key, int(exprs.size()) - 1);
        return int(exprs.size()) - 1;
    }

    bool isVariable(const QString &name) const
    {
        static const QSet<QString> builtins{QStringLiteral("PAGE"), QStringLiteral("TOTALPAGES"),
                                            QStringLiteral("LINE"), QStringLiteral("DATE"), QStringLiteral("TIME")};
        const QString key = name.toUpper();
        return builtins.contains(key) || varIndex.contains(key) || extras.contains(key);
    }

    // Fields and variables are answered by the engine itself; only Script expressions go to the
    // host.
    QVariant eval(int index)
    {
        Expr &e = exprs[size_t(index)];
        switch (e.kind) {
        case Expr::Field:
            return fieldValue(sources[size_t(e.source)], e.column, e.col, e.line);
        case Expr::Variable:
            return variableValue(e.name, e.line);
        case Expr::Script:
            break;
        }
        return host->evaluate(e.script);
    }

    // Script expressions use the host's own truth test; fields and variables use truthy, so the
    // text "0" counts as true here.
    bool evalBool(int index)
    {
        const Expr &e = exprs[size_t(index)];
        if (e.kind == Expr::Script)
            return host->isTrue(e.script);
        return truthy(eval(index));
    }

    QVariant fieldValue(Source &s, const QString &column, int &col, int line)
    {
        // The column is looked up on first use and stored back into the Expr through col, so later
        // rows skip the name search.
        if (col == -2 || col < 0) {
            const int c = s.data->columnIndex(column);
            if (c < 0) {
                if (s.data->columnNames().isEmpty())
                    return QVariant(); // a query that has not run yet
                // A dataset that has columns but lacks this one is an error at the expression's
                // line.
                fail(line, QStringLiteral("dataset \"%1\" has no column \"%2\"").arg(s.data->name(), column));
            }
            col = c;
        }
        // A band walking the rows sets cursor; elsewhere the dataset's own current row applies,
        // and no row gives null.
        const int row = s.cursor >= 0 ? s.cursor : s.data->currentRow();
        if (row < 0)
            return QVariant();
        return s.data->value(row, col);
    }

    QVariant variableValue(const QString &name, int line)
    {
        const QString key = name.toUpper();
        // The running page count, except while a deferred memo is filled in.
        if (key == u"PAGE")
            return pageOverride > 0 ? pageOverride : int(pages.size());
        if (key == u"TOTALPAGES")
            return totalPages;
        if (key == u"LINE")
            return lineNumbers.empty() ? 0 : lineNumbers.back();
        if (key == u"DATE")
            return setup.now.date();
        if (key == u"TIME")
            return setup.now.time();
        if (auto it = varIndex.constFind(key); it != varIndex.cend()) {
            VarState &v = vars[size_t(*it)];
            // Parameters return their declared or program value, never an accumulated one.
            if (v.def->isParameter())
                return v.param;
            if (v.source < 0 && v.def->calculation == Calculation::Value) {
                // A formula: worked out whenever it is read.
                if (v.expr < 0)
                    v.expr = compileExpr(v.def->expression, v.def->line);
                return eval(v.expr);
            }
            // Variables fed by a dataset, or with a calculation, return their accumulated result.
            return v.acc.value();
        }
        if (auto it = extras.constFind(key); it != extras.cend())
            return *it;
        // Unknown names stop the run at the given line.
        fail(line, QStringLiteral("no variable \"%1\"").arg(name));
    }

    // Splits text into literal runs and [expression] segments, cached per text. "Total: [x] mm"
    // gives the literal "Total: ", expression x, then the literal " mm". Unclosed brackets and
    // brackets holding only blanks stay literal text.
    const CompiledText &compileText(const QString &text, int line)
    {
        if (auto it = textCache.constFind(text); it != textCache.cend())
            return *it;
        CompiledText out;
        QString lit;
        qsizetype i = 0;
        const qsizetype n = text.size();
        while (i < n) {
            const QChar c = text[i];
            if (c != u'[') {
                lit += c;
                ++i;
                continue;
            }
            const qsizetype close = matchBracket(text, i);
            if (close < 0) {
                lit += text.mid(i);
                break;
            }
            const QString inner = text.mid(i + 1, close - i - 1);
            if (inner.trimmed().isEmpty()) {
                lit += text.mid(i, close - i + 1);
            } else {
                if (!lit.isEmpty())
                    out.push_back({lit, -1});
                lit.clear();
                out.push_back({QString(), compileExpr(inner, line)});
            }
            i = close + 1;
        }
        if (!lit.isEmpty())
            out.push_back({lit, -1});
        return *textCache.insert(text, std::move(out));
    }

    // Counts nested brackets from open, skipping anything inside single or double quotes, where a
    // backslash escapes the next character. Returns the index of the matching ], or -1 if none. In
    // [a["]"]], the quoted ] is skipped and the last ] is returned.
    static qsizetype matchBracket(const QString &text, qsizetype open)
    {
        int depth = 0;
        QChar quote;
        for (qsizetype k = open; k < text.size(); ++k) {
            const QChar ch = text[k];
            if (!quote.isNull()) {
                if (ch == u'\\')
                    ++k;
                else if (ch == quote)
                    quote = QChar();
                continue;
            }
            if (k > open && (ch == u'"' || ch == u'\''))
                quote = ch;
            else if (ch == u'[')
                ++depth;
            else if (ch == u']' && --depth == 0)
                return k;
        }
        return -1;
    }

    QString expand(const ObjectDef &def, const QString &text)
    {
        // Objects without expressions, or text with no bracket, are returned unchanged without
        // compiling anything.
        if (!def.expressions || !text.contains(QLatin1Char('[')))
            return text;
        // An object's own date format wins over the template's.
        const QString dateFormat = def.dateFormat.isEmpty() ? t.dateFormat : def.dateFormat;
        QString out;
        for (const Segment &s : compileText(text, def.line))
            out += s.expr < 0 ? s.literal : formatValue(eval(s.expr), def.format, dateFormat);
        return out;
    }

    // Objects and bands: the flag the script may change, then the template's expression.
    template <typename Def> bool visible(const Def &def)
    {
        return def.visible && (def.visibleExpr.isEmpty() || evalBool(compileExpr(def.visibleExpr, def.line)));
    }

    // Unknown or empty names give nullptr, which reaches the handler as its sender.
    QObject *proxyOf(const QString &name) const { return proxyByName.value(name); }

    void beforePrint(const QString &handler, const QString &name, int line)
    {
        if (!handler.isEmpty())
            host->call(handler, proxyOf(name), line);
    }

    // ---------------------------------------------------------------- variables

    void resetVariables(Reset scope, const QString &group = QString())
    {
        // Parameters are never reset; group-reset variables reset only for the named group,
        // matched in any letter case.
        for (VarState &v : vars)
            if (!v.def->isParameter() && v.def->reset == scope &&
                (scope != Reset::Group || v.def->resetGroup.compare(group, Qt::CaseInsensitive) == 0))
                v.acc.reset();
    }

    // Feeds every variable bound to the dataset with the current row, in template order.
    // runSection calls it before printing the detail band, so the detail band sees totals that
    // include its own row.
    void accumulate(int source)
    {
        for (size_t i = 0; i < vars.size(); ++i) {
            VarState &v = vars[i];
            if (v.source != source)
                continue;
            if (v.expr < 0)
                v.expr = compileExpr(v.def->expression, v.def->line);
            const QVariant value = eval(v.expr);
            try {
                v.acc.add(value);
            } catch (const AppError &e) {
                fail(v.def->line, e.message());
            }
            // Page-reset values are remembered per band so keepTogether can replay them onto the
            // page a group moves to.
            if (v.def->reset == Reset::Page)
                contributions.emplace_back(int(i), value);
        }
    }

    // Snapshot of the page-reset accumulators in vars order; restorePageVariables depends on that
    // same order.
    std::vector<Accumulator> pageVariables() const
    {
        std::vector<Accumulator> out;
        for (const VarState &v : vars)
            if (v.def->reset == Reset::Page)
                out.push_back(v.acc);
        return out;
    }

    void restorePageVariables(const std::vector<Accumulator> &saved)
    {
        size_t k = 0;
        for (VarState &v : vars)
            if (v.def->reset == Reset::Page && k < saved.size())
                v.acc = saved[k++];
    }

    // ---------------------------------------------------------------- pages

    double contentBottom() const
    {
        // The page footer's height is reserved on every page, including pages where the footer
        // does not print.
        const double footer = t.pageFooter ? t.pageFooter->height : 0;
        return pageSize.height() - t.page.margins.bottom() - footer;
    }
    double contentHeight() const { return contentBottom() - t.page.margins.top(); }
    bool atPageTop() const { return y <= contentStart + eps; }
    int pageNumber() const { return int(pages.size()); }

    void startPage()
    {
        // The page is added before anything prints, so pageNumber and [Page] already count it.
        pages.emplace_back();
        host->bridge().setPage(pageNumber());
        resetVariables(Reset::Page);
        y = t.page.margins.top();
        contentStart = y;
        if (t.overlay) {
            printBand(*t.overlay, Role::Chrome);
            // The overlay prints from the top margin but takes no room: y goes back so the title
            // and header also start at the margin.
            y = contentStart;
        }
        // The title prints only on page 1, as content.
        if (pageNumber() == 1 && t.title)
            printBand(*t.title, Role::Content);
        if (t.pageHeader && (pageNumber() > 1 || t.pageHeader->printOnFirstPage))
            printBand(*t.pageHeader, Role::Chrome);
        // Headers of the rows that go on from the page before.
        const std::vector<BandDef *> again = repeats;
        for (BandDef *b : again)
            printBand(*b, Role::Chrome);
        // Content starts below everything printed so far, so the first band after the repeated
        // headers still counts as at the page top.
        contentStart = y;
    }

    void finishPage(bool last)
    {
        if (t.pageFooter && (!last || t.pageFooter->printOnLastPage) &&
            (pageNumber() > 1 || t.pageFooter->printOnFirstPage)) {
            // The footer sits at a fixed distance from the bottom, wherever the content ended.
            y = pageSize.height() - t.page.margins.bottom() - t.pageFooter->height;
            printBand(*t.pageFooter, Role::Footer);
        }
        std::vector<Pending> due;
        std::vector<Pending> later;
        // Page memos placed on this page are filled in now; those of other pages keep waiting.
        for (Pending &p : pagePending)
            (p.page == pageNumber() ? due : later).push_back(std::move(p));
        pagePending = std::move(later);
        // Fired memos are kept in firedPagePending so keepTogether can fill them in again if a
        // group leaves their page.
        fire(due, &firedPagePending);
    }

    void newPage()
    {
        finishPage(false);
        startPage();
    }

    void fire(std::vector<Pending> &due, std::vector<Pending> *keep = nullptr)
    {
        // For each memo the page number is forced to the memo's own page while its text expands,
        // then restored. The lines are broken again for the new text, but the memo's box height
        // stays as placed.
        for (Pending &p : due) {
            if (keep)
                keep->push_back(p);
            pageOverride = p.page;
            host->bridge().setPage(p.page);
            const QString text = expand(*p.def, p.text);
            p.object->text = text;
            p.object->lines = TextMeasure::breakLines(text, p.def->look.font,
                                                      p.def->box.width() - 2 * p.def->look.padding, p.def->wrap);
            pageOverride = 0;
            host->bridge().setPage(pageNumber());
        }
        due.clear();
    }

    // ---------------------------------------------------------------- bands

    Evaluation evaluationOf(const ObjectDef &o) const
    {
        // Explicit evaluation choices stay; in a double pass TotalPages is already known from the
        // first pass, so Now stays Now.
        if (o.evaluation != Evaluation::Now || t.doublePass)
            return o.evaluation;
        static const QRegularExpression totalPagesRe(QStringLiteral("\\bTotalPages\\b"));
        // The plain search spares the expression for the memos of every row.
        return o.expressions && o.text.contains(QLatin1String("TotalPages")) && o.text.contains(totalPagesRe)
                   ? Evaluation::Report
                   : Evaluation::Now;
    }

    // Builds a band's objects at positions relative to the band without placing them on the page.
    // Each object's OnBeforePrint runs before its visibility check, so a handler can hide it.
    BandOut render(BandDef &band)
    {
        BandOut out;
        struct Placed {
            const ObjectDef *def;
            std::shared_ptr<PreparedObject> object;
            double growth;
        };
        std::vector<Placed> placed;
        for (ObjectDef &def : band.objects) {
            beforePrint(def.onBeforePrint, def.name, def.line);
            if (!visible(def))
                continue;
            auto o = std::make_shared<PreparedObject>();
            o->kind = def.kind;
            o->name = def.name;
            o->rect = def.box;
            o->look = def.look;
            double growth = 0;
            if (def.kind == ObjectKind::Memo) {
                o->rotation = def.rotation;
                o->lineHeight = TextMeasure::lineHeight(def.look.font);
                // Deferred memos get no text yet and so never stretch the band.
                const Evaluation when = evaluationOf(def);
                if (when == Evaluation::Now) {
                    o->text = expand(def, def.text);
                    o->lines = TextMeasure::breakLines(o->text, def.look.font, def.box.width() - 2 * def.look.padding,
                                                       def.wrap);
                    if (def.stretch == Stretch::Text) {
                        // Three 5 mm lines with 1 mm padding need 17 mm; in a 10 mm box the memo
                        // grows by 7 mm.
                        const double needed = o->lines.size() * o->lineHeight + 2 * def.look.padding;
                        if (needed > o->rect.height()) {
                            growth = needed - o->rect.height();
                            o->rect.setHeight(needed);
                        }
                    }
                } else {
                    Pending p;
                    p.object = o;
                    p.def = &def;
                    p.text = def.text;
                    p.scope = when;
                    p.group = def.evaluationGroup;
                    out.pending.push_back(p);
                }
            } else if (def.kind == ObjectKind::Picture) {
                o->scale = def.scale;
                if (!def.field.isEmpty()) {
                    const QVariant v = eval(compileExpr(def.field, def.line));
                    // Only byte arrays are loaded; a field of any other type leaves the picture
                    // empty.
                    if (v.typeId() == QMetaType::QByteArray)
                        o->image.loadFromData(v.toByteArray());
                } else {
                    o->image = def.image;
                }
            }
            placed.push_back({&def, o, growth});
        }
        // Objects marked to float move down by the growth of what stretched above them.
        for (Placed &p : placed) {
            if (!p.def->floats)
                continue;
            double shift = 0;
            for (const Placed &q : placed)
                if (&q != &p && !q.def->floats && q.def->box.bottom() <= p.def->box.top() + eps)
                    shift = std::max(shift, q.growth);
            p.object->rect.translate(0, shift);
        }
        double height = band.height;
        for (const Placed &p : placed)
            if (p.object->kind != ObjectKind::Line)
                height = std::max(height, p.object->rect.bottom());
        for (Placed &p : placed) {
            if (p.def->stretch == Stretch::Band)
                p.object->rect.setBottom(height);
            out.objects.push_back(p.object);
        }
        out.height = height;
        return out;
    }

    void printBand(BandDef &band, Role role)
    {
        // Visibility is checked before and after OnBeforePrint: a hidden band runs no handler, and
        // the handler can hide the band.
        if (!visible(band))
            return;
        beforePrint(band.onBeforePrint, band.name, band.line);
        if (!visible(band))
            return;
        // startNewPage breaks only for content bands that are not already at the top of a page.
        if (band.startNewPage && role == Role::Content && !atPageTop())
            newPage();
        // A band of fixed height goes to the next page before it is filled in, so that what it
        // prints ([Page]) is of the page it lands on. One that grows is filled in to learn its
        // height, and again on the next page when it does not fit.
        const bool fits = y + band.height <= contentBottom() + eps;
        // A band that cannot grow and will not fit moves to the next page before rendering.
        if (role == Role::Content && !grows(band) && !fits && !atPageTop())
            newPage();
        BandOut out = render(band);
        // Rendering again after the break makes [Page] and page totals in the band those of the
        // new page.
        if (role == Role::Content && y + out.height > contentBottom() + eps && !atPageTop()) {
            newPage();
            out = render(band);
        }
        // Still too tall at the top of a fresh page: split it when allowed, otherwise place it
        // whole.
        if (role == Role::Content && y + out.height > contentBottom() + eps && band.allowSplit) {
            split(out, role);
            return;
        }
        put(out, role);
    }

    static bool grows(const BandDef &band)
    {
        return std::any_of(band.objects.begin(), band.objects.end(),
                           [](const ObjectDef &o) { return o.stretch == Stretch::Text; });
    }

    void put(BandOut &out, Role role)
    {
        LogEntry entry;
        // The log's page is 0-based, while Pending.page below is 1-based.
        entry.page = pageNumber() - 1;
        LayoutPage &page = pages.back();
        entry.first = int(page.objects.size());
        entry.count = int(out.objects.size());
        entry.y = y;
        entry.height = out.height;
        entry.role = role;
        // Only content bands keep the pending contributions; every put clears them.
        if (role == Role::Content)
            entry.contributions = std::move(contributions);
        contributions.clear();
        for (auto &o : out.objects) {
            // Objects go from band-relative to page positions: the left margin across, the current
            // y down.
            o->rect.translate(t.page.margins.left(), y);
            page.objects.push_back(o);
        }
        for (Pending &p : out.pending) {
            // Deferred memos get the page they landed on and are filed by scope.
            p.page = pageNumber();
            if (p.scope == Evaluation::Page)
                pagePending.push_back(p);
            else if (p.scope == Evaluation::Group)
                groupPending[p.group.toUpper()].push_back(p);
            else
                reportPending.push_back(p);
        }
        log.push_back(std::move(entry));
        y += out.height;
    }

    // A band taller than a page: what fits stays, the rest goes on the next pages. Memos are cut
    // between lines.
    void split(BandOut &out, Role role)
    {
        // Repeats for bands that span more than two pages.
        while (y + out.height > contentBottom() + eps) {
            const double room = contentBottom() - y;
            BandOut here, rest;
            here.height = room;
            // All deferred memos go with the remainder, so they are filed on the last page the
            // band reaches.
            rest.pending = std::move(out.pending);
            for (auto &o : out.objects) {
                // Objects wholly above the cut stay; those wholly below move up by room onto the
                // next page.
                if (o->rect.bottom() <= room + eps) {
                    here.objects.push_back(o);
                    continue;
                }
                if (o->rect.top() >= room - eps) {
                    o->rect.translate(0, -room);
                    rest.objects.push_back(o);
                    continue;
                }
                // Crosses the cut.
                if (o->kind == ObjectKind::Memo && o->lineHeight > 0) {
                    const double top = o->rect.top() + o->look.padding;
                    // Whole lines that fit below the top padding: a memo at 4 mm with 1 mm padding
                    // and 5 mm lines, in 20 mm of room, keeps (20 - 5) / 5 = 3 lines.
                    const int fit = std::max(0, int((room - top) / o->lineHeight + eps));
                    auto tail = std::make_shared<PreparedObject>(*o);
                    o->lines = o->lines.mid(0, fit);
                    o->rect.setBottom(room);
                    tail->lines = tail->lines.mid(fit);
                    // The tail's text is rebuilt from its remaining lines, and it starts at the
                    // top of the next page.
                    tail->text = tail->lines.join(QLatin1Char('\n'));
                    tail->rect = QRectF(o->rect.left(), 0, o->rect.width(),
                                        tail->lines.size() * tail->lineHeight + 2 * tail->look.padding);
                    here.objects.push_back(o);
                    rest.objects.push_back(tail);
                } else {
                    // Other objects are cut into two boxes, the lower one starting at the top of
                    // the next page.
                    auto tail = std::make_shared<PreparedObject>(*o);
                    tail->rect = QRectF(o->rect.left(), 0, o->rect.width(), o->rect.bottom() - room);
                    o->rect.setBottom(room);
                    here.objects.push_back(o);
                    rest.objects.push_back(tail);
                }
            }
            // The remainder is as tall as what did not fit.
            rest.height = out.height - room;
            put(here, role);
            newPage();
            out = std::move(rest);
        }
        put(out, role);
    }

    // ---------------------------------------------------------------- data

    // A dataset by name as the script spells it; -1 when the report has none.
    int sourceNamed(const QString &name)
    {
        // Cached by the exact spelling the script used, so each spelling is upper-cased once.
        if (auto it = sourceBySpelling.constFind(name); it != sourceBySpelling.cend())
            return *it;
        const int i = sourceIndex.value(name.toUpper(), -1);
        if (i >= 0)
            sourceBySpelling.insert(name, i);
        return i;
    }

    QuerySource &query(const QString &name)
    {
        const int i = sourceIndex.value(name.toUpper(), -1);
        // Program datasets are not queries, so they throw here even though their names are known.
        if (i < 0 || !sources[size_t(i)].query)
            throw AppError(QStringLiteral("the report has no query \"%1\"").arg(name));
        return *sources[size_t(i)].query;
    }

    Source &sourceFor(const QString &name, int line)
    {
        const int i = sourceIndex.value(name.toUpper(), -1);
        if (i < 0)
            fail(line, QStringLiteral("the report has no dataset \"%1\"").arg(name));
        return sources[size_t(i)];
    }

    std::vector<int> rowsOf(DataSection &s, Source &src)
    {
        std::vector<int> rows;
        const int n = src.data->rowCount();
        // Without a link every row is used, in dataset order.
        if (s.link.isEmpty()) {
            rows.resize(size_t(n));
            for (int i = 0; i < n; ++i)
                rows[size_t(i)] = i;
            return rows;
        }
        Source &master = sourceFor(s.masterDataset, s.line);
        // The master's row is its cursor inside a walking band, else its current row; with no
        // master row there are no detail rows.
        const int masterRow = master.cursor >= 0 ? master.cursor : master.data->currentRow();
        if (masterRow < 0)
            return rows;
        std::vector<std::pair<int, QString>> keys;
        for (const auto &l : s.link) {
            const int dc = src.data->columnIndex(l.first);
            const int mc = master.data->columnIndex(l.second);
            // Each link pair names the detail column first and the master column second.
            if (dc < 0 || mc < 0)
                fail(s.line,
                     QStringLiteral("link %1=%2 names a column the datasets do not have").arg(l.first, l.second));
            // Master key values are worked out once; each detail row is compared through keyText,
            // so 5 matches 5.00 and CHAR padding is ignored.
            keys.emplace_back(dc, keyText(master.data->value(masterRow, mc)));
        }
        for (int i = 0; i < n; ++i) {
            bool match = true;
            for (const auto &k : keys)
                if (keyText(src.data->value(i, k.first)) != k.second) {
                    match = false;
                    break;
                }
            if (match)
                rows.push_back(i);
        }
        return rows;
    }

    void runSection(DataSection &s)
    {
        Source &src = sourceFor(s.dataset, s.line);
        const int srcIndex = sourceIndex.value(s.dataset.toUpper());
        // Set even when no rows match, so the no-data band can tell that data was asked for.
        anyData = true;
        const std::vector<int> rows = rowsOf(s, src);
        if (rows.empty()) {
            if (s.empty)
                printBand(*s.empty, Role::Content);
            return;
        }
        anyRows = true;
        // Restored at the end, so a nested section over the same dataset leaves the outer position
        // intact.
        const int saved = src.cursor;
        bool headerPushed = false;
        if (s.header) {
            printBand(*s.header, Role::Content);
            if (s.header->repeat) {
                repeats.push_back(&*s.header);
                headerPushed = true;
            }
        }
        std::vector<GroupRun> groups(s.groups.size());
        for (size_t g = 0; g < groups.size(); ++g)
            groups[g].def = &s.groups[g];
        std::vector<QString> keys(groups.size());
        // Each section pushes its own line counter, and Line reads the innermost.
        lineNumbers.push_back(0);
        int previous = -1;
        for (size_t k = 0; k < rows.size(); ++k) {
            const int r = rows[k];
            src.cursor = r;
            lineNumbers.back() = int(k) + 1;
            host->bridge().setLine(int(k) + 1);
            std::vector<QString> now(groups.size());
            for (size_t g = 0; g < groups.size(); ++g)
                now[g] = keyText(eval(compileExpr(groups[g].def->expression, groups[g].def->line)));
            // level is the outermost group whose key changed. With keys (A, X) then (A, Y), level
            // 1 closes and reopens only the inner group, and the first row opens them all.
            size_t level = groups.size();
            if (previous < 0)
                level = 0;
            else
                for (size_t g = 0; g < groups.size(); ++g)
                    if (now[g] != keys[g]) {
                        level = g;
                        break;
                    }
            if (previous >= 0 && level < groups.size()) {
                // Group footers print with the previous row as cursor, so they show the values of
                // the group they end.
                src.cursor = previous;
                closeGroups(groups, level);
                src.cursor = r;
            }
            openGroups(groups, level);
            keys = now;
            // Variables take the row before the detail band prints.
            accumulate(srcIndex);
            printBand(s.detail, Role::Content);
            // Child sections run once per detail row, reading this row through the cursor.
            for (DataSection &child : s.detail.children)
                runSection(child);
            previous = r;
        }
        // Every group still open is closed after the last row, innermost first.
        closeGroups(groups, 0);
        lineNumbers.pop_back();
        if (s.footer)
            printBand(*s.footer, Role::Content);
        // Removed by pointer, so page breaks after the section no longer print the header again.
        if (headerPushed)
            repeats.erase(std::find(repeats.begin(), repeats.end(), &*s.header));
        src.cursor = saved;
    }

    void openGroups(std::vector<GroupRun> &groups, size_t from)
    {
        for (size_t g = from; g < groups.size(); ++g) {
            GroupRun &run = groups[g];
            // Group variables restart before any page break and the header.
            resetVariables(Reset::Group, run.def->name);
            if (run.def->startNewPage && !atPageTop())
                newPage();
            run.open = true;
            // The start is recorded after any forced page break, so keepTogether measures from the
            // group's first band.
            run.page = pageNumber() - 1;
            run.objects = int(pages.back().objects.size());
            run.log = log.size();
            run.y = y;
            run.atTop = atPageTop();
            run.pageVars = pageVariables();
            if (run.def->header) {
                printBand(*run.def->header, Role::Content);
                if (run.def->header->repeat) {
                    repeats.push_back(&*run.def->header);
                    run.repeatPushed = true;
                }
            }
        }
    }

    void closeGroups(std::vector<GroupRun> &groups, size_t from)
    {
        // Closes innermost first, down to level from.
        for (size_t g = groups.size(); g-- > from;) {
            GroupRun &run = groups[g];
            if (!run.open)
                continue;
            if (run.def->footer)
                printBand(*run.def->footer, Role::Content);
            if (run.repeatPushed) {
                repeats.erase(std::find(repeats.begin(), repeats.end(), &*run.def->header));
                run.repeatPushed = false;
            }
            // Group memos are filled in once the footer is done, so their group totals are
            // complete.
            auto due = groupPending.take(run.def->name.toUpper());
            fire(due);
            // Runs after the footer and the group memos, so the whole group moves as finished.
            if (run.def->keepTogether)
                keepTogether(run);
            run.open = false;
        }
    }

    // A group that began on one page and ran onto the next starts on a page of its own, when it
    // fits on one.
    void keepTogether(const GroupRun &run)
    {
        // Nothing to do if the group stayed on its start page or already began at a page top,
        // where moving gains nothing.
        if (pageNumber() - 1 == run.page || run.atTop)
            return;
        double height = 0;
        for (size_t i = run.log; i < log.size(); ++i)
            if (log[i].role == Role::Content)
                height += log[i].height;
        // Only content heights count; a group taller than a page's content area stays where it is.
        if (height > contentHeight() + eps)
            return;

        struct Moved {
            LogEntry entry;
            std::vector<std::shared_ptr<PreparedObject>> objects;
        };
        std::vector<Moved> moved;
        for (size_t i = run.log; i < log.size(); ++i) {
            LogEntry &e = log[i];
            if (e.role != Role::Content)
                continue;
            Moved m;
            auto &objs = pages[size_t(e.page)].objects;
            for (int k = e.first; k < e.first + e.count; ++k) {
                auto o = objs[size_t(k)];
                // Objects go back to band-relative positions so put can place them again.
                o->rect.translate(-t.page.margins.left(), -e.y);
                m.objects.push_back(o);
            }
            m.entry = std::move(e);
            moved.push_back(std::move(m));
        }
        // Pages after the start page are dropped, and the start page is cut back to the objects it
        // had before the group began.
        pages.resize(size_t(run.page) + 1);
        pages.back().objects.resize(size_t(run.objects));
        log.resize(run.log);
        // Page-evaluated memos of the removed pages were already filled in; those that move are
        // due on the page they move to.
        std::vector<std::shared_ptr<PreparedObject>> movedObjects;
        for (const Moved &m : moved)
            movedObjects.insert(movedObjects.end(), m.objects.begin(), m.objects.end());
        std::vector<Pending> movedPending;
        for (auto it = pagePending.begin(); it != pagePending.end();) {
            if (std::find(movedObjects.begin(), movedObjects.end(), it->object) != movedObjects.end()) {
                movedPending.push_back(*it);
                it = pagePending.erase(it);
            } else {
                ++it;
            }
        }
        // Waiting page memos from pages after the start page go with those pages; the group's own
        // were taken out above.
        pagePending.erase(std::remove_if(pagePending.begin(), pagePending.end(),
                                         [&](const Pending &p) { return p.page > run.page + 1; }),
                          pagePending.end());
        // The page the group leaves is finished again: its page totals no longer hold the group.
        const auto &kept = pages.back().objects;
        std::vector<Pending> refire;
        // Memos of the start page already filled in and still on it are queued to fire again, so
        // their page totals leave out the group.
        for (const Pending &p : firedPagePending)
            if (p.page == run.page + 1 && std::find(kept.begin(), kept.end(), p.object) != kept.end())
                refire.push_back(p);
        // Fired records from the start page on are dropped; the ones that fire again were queued
        // above.
        firedPagePending.erase(std::remove_if(firedPagePending.begin(), firedPagePending.end(),
                                              [&](const Pending &p) { return p.page > run.page; }),
                               firedPagePending.end());
        pagePending.insert(pagePending.end(), refire.begin(), refire.end());
        // Page variables go back to their values when the group began, before the start page is
        // finished again.
        restorePageVariables(run.pageVars);
        host->bridge().setPage(pageNumber());
        y = run.y;
        // y returns to where the group began, so the start page is finished as it was, then a
        // fresh page opens.
        newPage();
        for (Moved &m : moved) {
            // Page-reset variables are fed again with each moved band's row values, so the new
            // page's totals include the group.
            for (const auto &c : m.entry.contributions)
                vars[size_t(c.first)].acc.add(c.second);
            // Handed back so the entry put logs keeps them for any later move.
            contributions = m.entry.contributions;
            BandOut out;
            out.height = m.entry.height;
            out.objects = std::move(m.objects);
            put(out, Role::Content);
        }
        // Page memos of moved objects are now due on the page they moved to.
        for (Pending &p : movedPending) {
            p.page = pageNumber();
            pagePending.push_back(p);
        }
    }

    // ---------------------------------------------------------------- the run

    void layout()
    {
        // Clears all run state so a second pass starts from nothing; datasets keep their rows.
        pages.clear();
        log.clear();
        repeats.clear();
        pagePending.clear();
        firedPagePending.clear();
        reportPending.clear();
        groupPending.clear();
        contributions.clear();
        lineNumbers.clear();
        anyData = anyRows = false;
        for (VarState &v : vars)
            v.acc.reset();
        for (Source &s : sources)
            s.cursor = -1;

        startPage();
        for (BodyItem &item : t.body) {
            if (item.band)
                printBand(*item.band, Role::Content);
            else if (item.data)
                runSection(*item.data);
        }
        // The no-data band prints only when a section ran and none of them had rows.
        if (anyData && !anyRows && t.noData)
            printBand(*t.noData, Role::Content);
        if (t.summary)
            printBand(*t.summary, Role::Content);
        finishPage(true);
        totalPages = int(pages.size());
        host->bridge().setTotalPages(totalPages);
        // The page count is final here, so report memos see the true TotalPages.
        fire(reportPending);
        // Group memos still waiting, such as those naming a group that never closed, are filled in
        // at the end.
        for (auto it = groupPending.begin(); it != groupPending.end(); ++it)
            fire(*it);
    }
};

// -------------------------------------------------------------------------------------------------

Engine::Engine(const ReportTemplate &t, Setup setup) : d(std::make_unique<Impl>(t, std::move(setup))) {}

Engine::~Engine() = default;

bool Engine::run(PreparedReport &out)
{
    d->pageSize = d->t.page.size;
    // The engine serves as the script's resolver, so script calls to field, variable and the rest
    // come back to this class.
    d->prepareScript(*this);
    for (auto &page : d->dialogs) {
        if (!d->setup.dialogs)
            throw ReportError::at(
                d->t.fileName, 0,
                QStringLiteral("the report asks for input (\"%1\"), which cannot be shown here").arg(page->caption()));
        // A cancelled dialog ends the run with false and out left as it was.
        if (!d->setup.dialogs->run(*page))
            return false;
    }
    // Datasets open after the dialogs, so values the dialogs set through the script reach the
    // queries.
    for (Source &s : d->sources) {
        try {
            s.data->open();
        } catch (const ReportError &) {
            throw;
        } catch (const AppError &e) {
            throw ReportError::at(d->t.fileName, 0,
                                  QStringLiteral("dataset \"%1\": %2").arg(s.data->name(), e.message()));
        }
    }
    const int passes = d->t.doublePass ? 2 : 1;
    for (int pass = 1; pass <= passes; ++pass) {
        d->host->bridge().setFinalPass(pass == passes);
        // The first pass sees the page count from before it (0 on a fresh engine); the second sees
        // the first pass's count.
        d->host->bridge().setTotalPages(d->totalPages);
        d->layout();
        d->totalPages = int(d->pages.size());
        d->host->bridge().setTotalPages(d->totalPages);
    }
    // Memos evaluated at the end of a single pass saw the final page count already.
    out = PreparedReport();
    out.name = d->t.name;
    for (LayoutPage &p : d->pages) {
        PreparedPage page;
        page.size = d->pageSize;
        page.objects.reserve(qsizetype(p.objects.size()));
        // Prepared objects are moved out of their shared pointers into the output.
        for (const auto &o : p.objects)
            page.objects.push_back(std::move(*o));
        out.pages.push_back(std::move(page));
    }
    d->pages.clear();
    d->log.clear();
    return true;
}

QVariant Engine::scriptVariable(const QString &name) const
{
    // Before run builds the host there is nothing to read, so the result is null.
    return d->host ? d->host->global(name) : QVariant();
}

QVariant Engine::field(const QString &dataset, const QString &column)
{
    const int i = d->sourceNamed(dataset);
    if (i < 0)
        throw AppError(QStringLiteral("the report has no dataset \"%1\"").arg(dataset));
    Source &s = d->sources[size_t(i)];
    // The column index is cached in the source per spelling.
    const int c = s.column(column);
    if (c < 0) {
        // A query that has not run yet has no columns, so it reads as null instead of failing.
        if (s.data->columnNames().isEmpty())
            return QVariant();
        throw AppError(QStringLiteral("dataset \"%1\" has no column \"%2\"").arg(dataset, column));
    }
    const int row = s.cursor >= 0 ? s.cursor : s.data->currentRow();
    return row < 0 ? QVariant() : s.data->value(row, c);
}

QVariant Engine::variable(const QString &name)
{
    return d->variableValue(name, 0);
}

void Engine::setVariable(const QString &name, const QVariant &value)
{
    const QString key = name.toUpper();
    if (auto it = d->varIndex.constFind(key); it != d->varIndex.cend()) {
        VarState &v = d->vars[size_t(*it)];
        // Only parameters can be set; calculated variables and formulas throw.
        if (!v.def->isParameter())
            throw AppError(QStringLiteral("variable \"%1\" is worked out by the report and cannot be set").arg(name));
        v.param = value;
        return;
    }
    // Built-in names cannot be set.
    if (key == u"PAGE" || key == u"TOTALPAGES" || key == u"LINE" || key == u"DATE" || key == u"TIME")
        throw AppError(QStringLiteral("\"%1\" cannot be set").arg(name));
    // Any other name adds or replaces a program value under its upper-case key; isVariable checks
    // extras, so expressions compiled after this read it as a variable.
    d->extras.insert(key, value);
}

void Engine::setParam(const QString &query, const QString &param, const QVariant &value)
{
    // Only the stored value changes; the rows change on the next requery.
    d->query(query).setParam(param, value);
}

void Engine::requery(const QString &query)
{
    // Runs the query at once and replaces the dataset's rows.
    d->query(query).requery();
}

} // namespace report

/*
 * Hosts a report's JavaScript in a QJSEngine. ScriptHost creates the engine, publishes a
 * ScriptBridge as the global Engine and runs a prelude of helpers. Datasets and variables are then
 * defined as globals that read and write through the bridge into a ScriptResolver. Expressions are
 * compiled once into wrapper functions, kept by index with their line, and called later by
 * evaluate or isTrue. Values cross through toScript and fromScript, and script errors or resolver
 * exceptions end as a ReportError carrying the file name and a line.
 */
#include "reportscript.h"

#include "db/decimal.h"
#include "reporterror.h"
#include "reportformat.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace report {
namespace {

// Helpers every template may call; money stays in integer cents.
const char *const prelude = R"JS(
(function (g, engine) {
    g.roundTo = function (value, digits) {
        var f = Math.pow(10, digits || 0);
        var x = Number((Math.abs(value) * f).toPrecision(15));
        var r = Math.floor(x + 0.5);
        return (value < 0 ? -r : r) / f;
    };
    g.cents = function (value) {
        if (value === null || value === undefined || value === '')
            return 0;
        var v = Number(value);
        var r = Math.floor(Number((Math.abs(v) * 100).toPrecision(15)) + 0.5);
        return v < 0 ? -r : r;
    };
    g.money = function (amountInCents) {
        var c = Math.round(Number(amountInCents) || 0);
        var negative = c < 0;
        c = Math.abs(c);
        // Grouped by hand: the engine's regular expressions double the separator with a lookahead.
        var digits = Math.floor(c / 100).toString(), whole = '';
        for (var i = 0; i < digits.length; ++i)
            whole += (i > 0 && (digits.length - i) % 3 === 0 ? ',' : '') + digits[i];
        var frac = (c % 100).toString();
        if (frac.length < 2)
            frac = '0' + frac;
        return (negative ? '-$' : '$') + whole + '.' + frac;
    };
    g.formatNumber = function (value, format) { return engine.formatNumber(value, format); };
    g.formatDate = function (value, format) { return engine.formatDate(value, format); };
    g.setParam = function (query, name, value) { engine.setParam(query, name, value); };
    g.requery = function (query) { engine.requery(query); };
})
)JS";

// Each dataset name becomes a Proxy, so reading any string key such as orders.total calls
// engine.field("orders", "total") and no column needs declaring. Symbol keys read as undefined.
const char *const datasetDefiner = R"JS(
(function (g, engine, names) {
    names.forEach(function (n) {
        g[n] = new Proxy({}, {
            get: function (target, key) { return typeof key === 'string' ? engine.field(n, key) : undefined; }
        });
    });
})
)JS";

// Variables become accessor properties, so assigning to one in a script writes through
// setVariable. They are configurable, so a later definition may replace them.
const char *const variableDefiner = R"JS(
(function (g, engine, names) {
    names.forEach(function (n) {
        Object.defineProperty(g, n, {
            get: function () { return engine.variable(n); },
            set: function (v) { engine.setVariable(n, v); },
            configurable: true, enumerable: true
        });
    });
})
)JS";

} // namespace

// ---------------------------------------------------------------------------------------------
// ScriptBridge

template <typename F> void ScriptBridge::guarded(F &&fn)
{
    // C++ exceptions must not unwind through the engine. Instead they become a JavaScript error
    // thrown inside it, carrying AppError's message when the exception is one. The script that
    // called the bridge then sees an exception, which reaches ScriptHost's raise like any other
    // script error.
    try {
        fn();
    } catch (const std::exception &e) {
        const auto *app = dynamic_cast<const AppError *>(&e);
        m_engine.throwError(app ? app->message() : QString::fromLocal8Bit(e.what()));
    }
}

QJSValue ScriptBridge::field(const QString &dataset, const QString &column)
{
    QJSValue out;
    // If the resolver throws, out stays an undefined value while the engine carries the pending
    // error.
    guarded([&] { out = toScript(m_resolver.field(dataset, column)); });
    return out;
}

QJSValue ScriptBridge::variable(const QString &name)
{
    QJSValue out;
    guarded([&] { out = toScript(m_resolver.variable(name)); });
    return out;
}

void ScriptBridge::setVariable(const QString &name, const QJSValue &value)
{
    guarded([&] { m_resolver.setVariable(name, fromScript(value)); });
}

void ScriptBridge::setParam(const QString &query, const QString &param, const QJSValue &value)
{
    guarded([&] { m_resolver.setParam(query, param, fromScript(value)); });
}

void ScriptBridge::requery(const QString &query)
{
    guarded([&] { m_resolver.requery(query); });
}

QString ScriptBridge::formatNumber(const QJSValue &value, const QString &format)
{
    return formatValue(fromScript(value), format, QString());
}

QString ScriptBridge::formatDate(const QJSValue &value, const QString &format)
{
    QVariant v = fromScript(value);
    // A string whose first ten characters parse as an ISO date, the form toScript gives dates,
    // becomes a date again. A longer string is parsed whole as an ISO date-time, and any other
    // text is returned unchanged.
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (!d.isValid())
            return text;
        v = text.size() > 10 ? QVariant(QDateTime::fromString(text, Qt::ISODate)) : QVariant(d);
    }
    return formatValue(v, QString(), format);
}

QJSValue ScriptBridge::toScript(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QJSValue(QJSValue::NullValue);
    // Decimals and every integer kind become doubles, the one number type of JavaScript. Dates
    // become ISO text, which formatDate can read back.
    if (value.userType() == qMetaTypeId<db::Decimal>())
        return QJSValue(value.value<db::Decimal>().toDouble());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJSValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return QJSValue(value.toDouble());
    case QMetaType::QDate:
        return QJSValue(value.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
        return QJSValue(value.toDateTime().toString(Qt::ISODate));
    case QMetaType::QByteArray:
        return QJSValue(QJSValue::NullValue);
    default:
        return QJSValue(value.toString());
    }
}

QVariant ScriptBridge::fromScript(const QJSValue &value)
{
    if (value.isUndefined() || value.isNull())
        return QVariant();
    if (value.isBool())
        return value.toBool();
    // Every number returns as a double, so an integer computed in a script prints through the
    // double path of formatValue.
    if (value.isNumber())
        return value.toNumber();
    if (value.isString())
        return value.toString();
    if (value.isDate())
        return value.toDateTime();
    return value.toVariant();
}

// ---------------------------------------------------------------------------------------------
// ScriptHost

ScriptHost::ScriptHost(const QString &fileName, ScriptResolver &resolver)
    : m_fileName(fileName), m_bridge(new ScriptBridge(m_engine, resolver, &m_engine))
{
    // The console extension makes console.log and its kin available to templates.
    m_engine.installExtensions(QJSEngine::ConsoleExtension);
    m_global = m_engine.globalObject();
    const QJSValue bridge = m_engine.newQObject(m_bridge);
    m_global.setProperty(QStringLiteral("Engine"), bridge);
    // The prelude evaluates to a function, which is called with the global object and the bridge
    // to install its helpers.
    m_engine.evaluate(QString::fromLatin1(prelude)).call({m_global, bridge});
}

ScriptHost::~ScriptHost() = default;

void ScriptHost::defineDatasets(const QStringList &names)
{
    defineNames(datasetDefiner, names);
}

void ScriptHost::defineVariables(const QStringList &names)
{
    defineNames(variableDefiner, names);
}

void ScriptHost::defineNames(const char *definer, const QStringList &names)
{
    // With no names, the definer is not even evaluated.
    if (names.isEmpty())
        return;
    const QJSValue result =
        m_engine.evaluate(QString::fromLatin1(definer))
            .call({m_global, m_global.property(QStringLiteral("Engine")), m_engine.toScriptValue(names)});
    if (result.isError())
        raise(result, 0);
}

void ScriptHost::defineObject(const QString &name, QObject *object)
{
    m_global.setProperty(name, m_engine.newQObject(object));
}

void ScriptHost::setGlobal(const QString &name, const QVariant &value)
{
    m_global.setProperty(name, m_bridge->toScript(value));
}

void ScriptHost::runScript(const QString &script, int line)
{
    // A blank script is skipped without touching the engine.
    if (script.trimmed().isEmpty())
        return;
    // The script's first line is the line after <script>'s own when the text starts on a new line.
    const QJSValue result = m_engine.evaluate(script, m_fileName, line);
    if (result.isError())
        raise(result, line);
}

int ScriptHost::compile(const QString &expression, int line)
{
    // Evaluating the wrapper yields the function without calling it. The newline before the
    // closing parenthesis keeps a trailing // comment in the expression from swallowing ");})".
    // For example, "total * 2" becomes "(function () { return (total * 2\n); })".
    const QJSValue fn = m_engine.evaluate(
        QStringLiteral("(function () { return (") + expression + QStringLiteral("\n); })"), m_fileName, line);
    if (fn.isError()) // at the memo's line: the parser may blame the wrapper's closing line
        throw ReportError::at(m_fileName, line, fn.toString());
    // m_expressions and m_lines grow together, so the returned index selects both the function and
    // its line in evaluate and isTrue.
    m_expressions.push_back(fn);
    m_lines.push_back(line);
    return int(m_expressions.size()) - 1;
}

QVariant ScriptHost::evaluate(int expression)
{
    const QJSValue result = m_expressions[size_t(expression)].call();
    if (result.isError())
        raise(result, m_lines[size_t(expression)]);
    return ScriptBridge::fromScript(result);
}

bool ScriptHost::isTrue(int expression)
{
    const QJSValue result = m_expressions[size_t(expression)].call();
    if (result.isError())
        raise(result, m_lines[size_t(expression)]);
    // JavaScript truthiness applies: 0, "", null, undefined and NaN are false.
    return result.toBool();
}

void ScriptHost::call(const QString &function, QObject *argument, int line)
{
    // The function is looked up by name on the globals at every call. A null argument is passed as
    // undefined.
    QJSValue fn = m_global.property(function);
    if (!fn.isCallable())
        throw ReportError::at(m_fileName, line, QStringLiteral("the script has no function \"%1\"").arg(function));
    const QJSValue result = fn.call({argument ? m_engine.newQObject(argument) : QJSValue()});
    if (result.isError())
        raise(result, line);
}

QVariant ScriptHost::global(const QString &name) const
{
    return ScriptBridge::fromScript(m_global.property(name));
}

void ScriptHost::interrupt()
{
    // QJSEngine makes the running evaluation stop with an error, which then reaches raise like any
    // other.
    m_engine.setInterrupted(true);
}

void ScriptHost::raise(const QJSValue &error, int fallbackLine) const
{
    // The line is the error's own lineNumber when it has one above zero, else the caller's
    // fallback, such as the line an expression was compiled at.
    const int line = error.hasProperty(QStringLiteral("lineNumber"))
                         ? error.property(QStringLiteral("lineNumber")).toInt()
                         : fallbackLine;
    throw ReportError::at(m_fileName, line > 0 ? line : fallbackLine, error.toString());
}

} // namespace report

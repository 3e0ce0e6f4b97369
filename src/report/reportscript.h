#pragma once

#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace report {

// What the script reads from the run: dataset fields of the current rows, variables, the page.
class ScriptResolver {
public:
    virtual ~ScriptResolver() = default;
    virtual QVariant field(const QString &dataset, const QString &column) = 0;
    virtual QVariant variable(const QString &name) = 0;
    virtual void setVariable(const QString &name, const QVariant &value) = 0;
    virtual void setParam(const QString &query, const QString &param, const QVariant &value) = 0;
    virtual void requery(const QString &query) = 0;
};

// The object scripts know as "Engine": the run's state and the program's helpers. Errors raised in
// these calls become script errors at the calling line.
class ScriptBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Page READ page)
    Q_PROPERTY(int TotalPages READ totalPages)
    Q_PROPERTY(bool FinalPass READ finalPass)
    Q_PROPERTY(int Line READ line)

public:
    ScriptBridge(QJSEngine &engine, ScriptResolver &resolver, QObject *parent = nullptr)
        : QObject(parent), m_engine(engine), m_resolver(resolver)
    {
    }

    int page() const { return m_page; }
    int totalPages() const { return m_totalPages; }
    bool finalPass() const { return m_finalPass; }
    int line() const { return m_line; }
    void setPage(int p) { m_page = p; }
    void setTotalPages(int p) { m_totalPages = p; }
    void setFinalPass(bool f) { m_finalPass = f; }
    void setLine(int l) { m_line = l; }

    Q_INVOKABLE QJSValue field(const QString &dataset, const QString &column);
    Q_INVOKABLE QJSValue variable(const QString &name);
    Q_INVOKABLE void setVariable(const QString &name, const QJSValue &value);
    Q_INVOKABLE void setParam(const QString &query, const QString &param, const QJSValue &value);
    Q_INVOKABLE void requery(const QString &query);
    Q_INVOKABLE QString formatNumber(const QJSValue &value, const QString &format);
    Q_INVOKABLE QString formatDate(const QJSValue &value, const QString &format);

    // A value as scripts see it: numbers (exact decimals become numbers), dates as "yyyy-MM-dd"
    // text, null for nothing.
    QJSValue toScript(const QVariant &value) const;
    // A script value as the program keeps it.
    static QVariant fromScript(const QJSValue &value);

private:
    template <typename F> void guarded(F &&fn);

    QJSEngine &m_engine;
    ScriptResolver &m_resolver;
    int m_page = 0;
    int m_totalPages = 0;
    bool m_finalPass = true;
    int m_line = 0;
};

// One template's script and expressions on one JavaScript engine: the script runs once, every
// expression is compiled once into a function, and calls go to those functions.
class ScriptHost {
public:
    ScriptHost(const QString &fileName, ScriptResolver &resolver);
    ~ScriptHost();
    ScriptHost(const ScriptHost &) = delete;
    ScriptHost &operator=(const ScriptHost &) = delete;

    ScriptBridge &bridge() { return *m_bridge; }

    // Names the script sees before it runs: datasets (their current row's fields), variables
    // (read through the run), and objects (report objects, dialog controls).
    void defineDatasets(const QStringList &names);
    void defineVariables(const QStringList &names);
    void defineObject(const QString &name, QObject *object);
    void setGlobal(const QString &name, const QVariant &value);

    // Runs the template's script (its top level: global variables and functions).
    void runScript(const QString &script, int line);
    // Compiles an expression into a function; returns its number for evaluate().
    int compile(const QString &expression, int line);
    QVariant evaluate(int expression);
    bool isTrue(int expression);
    // Calls a global function of the script with an object; an unknown name is an error.
    void call(const QString &function, QObject *argument, int line);

    // A global of the script; invalid (null) when the script has none or it is undefined.
    QVariant global(const QString &name) const;

    // Stops a script that runs away (from another thread).
    void interrupt();

private:
    // Runs a definer (a function of the global object, Engine and the names) over the names.
    void defineNames(const char *definer, const QStringList &names);
    [[noreturn]] void raise(const QJSValue &error, int fallbackLine) const;

    QString m_fileName;
    QJSEngine m_engine;
    QJSValue m_global;
    ScriptBridge *m_bridge;
    std::vector<QJSValue> m_expressions;
    std::vector<int> m_lines;
};

} // namespace report

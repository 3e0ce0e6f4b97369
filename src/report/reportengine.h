#pragma once

#include "preparedreport.h"
#include "reportdata.h"
#include "reportscript.h"
#include "reporttemplate.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <memory>
#include <vector>

namespace report {

class DialogRunner;
class QueryRunner;
class QuerySource;

// A report object as the script sees it by name.
class ObjectProxy : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool visible READ visible WRITE setVisible)
    Q_PROPERTY(double left READ left WRITE setLeft)
    Q_PROPERTY(double top READ top WRITE setTop)
    Q_PROPERTY(double width READ width WRITE setWidth)
    Q_PROPERTY(double height READ height WRITE setHeight)

public:
    explicit ObjectProxy(ObjectDef &def) : m_def(def) {}
    QString name() const { return m_def.name; }
    QString text() const { return m_def.text; }
    void setText(const QString &t) { m_def.text = t; }
    bool visible() const { return m_def.visible; }
    void setVisible(bool v) { m_def.visible = v; }
    double left() const { return m_def.box.left(); }
    void setLeft(double v) { m_def.box.moveLeft(v); }
    double top() const { return m_def.box.top(); }
    void setTop(double v) { m_def.box.moveTop(v); }
    double width() const { return m_def.box.width(); }
    void setWidth(double v) { m_def.box.setWidth(qMax(0.0, v)); }
    double height() const { return m_def.box.height(); }
    void setHeight(double v) { m_def.box.setHeight(qMax(0.0, v)); }

private:
    ObjectDef &m_def;
};

// A band as the script sees it by name.
class BandProxy : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool visible READ visible WRITE setVisible)
    Q_PROPERTY(double height READ height WRITE setHeight)

public:
    explicit BandProxy(BandDef &def) : m_def(def) {}
    QString name() const { return m_def.name; }
    bool visible() const { return m_def.visible; }
    void setVisible(bool v) { m_def.visible = v; }
    double height() const { return m_def.height; }
    void setHeight(double v) { m_def.height = qMax(0.0, v); }

private:
    BandDef &m_def;
};

// One run of a template: its own copy of the template (the script may change objects), the
// script engine, and the layout of bands into pages.
class Engine : public ScriptResolver {
public:
    struct Setup {
        QHash<QString, std::shared_ptr<ReportDataSource>> sources; // by upper-case name
        QHash<QString, QVariant> variables;                        // set by the program
        std::shared_ptr<QueryRunner> queries;
        DialogRunner *dialogs = nullptr;
        QDateTime now;
    };

    Engine(const ReportTemplate &t, Setup setup);
    ~Engine() override;

    // False when a dialog page was cancelled.
    bool run(PreparedReport &out);
    QVariant scriptVariable(const QString &name) const;

    // ScriptResolver
    QVariant field(const QString &dataset, const QString &column) override;
    QVariant variable(const QString &name) override;
    void setVariable(const QString &name, const QVariant &value) override;
    void setParam(const QString &query, const QString &param, const QVariant &value) override;
    void requery(const QString &query) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace report

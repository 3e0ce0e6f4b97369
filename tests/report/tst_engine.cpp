// Golden cases of the report engine: each folder under golden/ holds a template, the rows and values
// it runs with (data.json), and the pages it must produce (expected.txt: every object's box and
// text lines, then the script variables asked for; or the error the run must stop with).
// BRM_UPDATE_GOLDEN=1 rewrites expected.txt from the current output (check the diff before
// committing it).
#include "db/decimal.h"
#include "report/dialogpage.h"
#include "report/report.h"
#include "report/reporterror.h"
#include "report/reportformat.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace report;

namespace {

QString goldenDir()
{
    return TestDatabase::sourceDir() + QStringLiteral("/tests/report/golden");
}

// Turns one JSON cell into the value that a column of the given type holds. A JSON null gives an
// invalid QVariant. A number is first written as text with 15 significant digits, and that text is
// then parsed by type, so 12.5 in a "decimal" column becomes the Decimal of "12.5". A type
// matching none of the four names, including the empty type of an untyped column, keeps the text
// as a QString.
QVariant typed(const QJsonValue &v, const QString &type)
{
    if (v.isNull())
        return QVariant();
    const QString text = v.isString() ? v.toString() : QString::number(v.toDouble(), 'g', 15);
    if (type == u"decimal")
        return QVariant::fromValue(db::Decimal::fromString(text));
    if (type == u"date")
        return QDate::fromString(text, Qt::ISODate);
    if (type == u"int")
        return text.toLongLong();
    if (type == u"bytes")
        return QByteArray::fromBase64(text.toLatin1());
    return text;
}

// Answers dialog pages: fills the named controls, then presses a button.
class ScriptedDialogs : public DialogRunner {
public:
    // Keys are control names plus "click", which names the button to press; values are date text,
    // booleans for check boxes, or text for any other control.
    QJsonObject answers;
    // Captions of the pages that run() saw, in order; runCase prints them before the pages.
    QStringList shown;
    // QJsonObject iterates its keys in sorted order, so the controls are filled in that order
    // whatever the layout of data.json. A name with no control on this page is skipped, so one
    // answers object can serve several pages. A missing "click" or an unknown button returns
    // false, as does a click whose result is not Ok, and prepare then sees the dialog as not
    // confirmed.
    bool run(DialogPage &page) override
    {
        shown << page.caption();
        for (auto it = answers.begin(); it != answers.end(); ++it) {
            if (it.key() == u"click")
                continue;
            DialogControl *c = page.control(it.key());
            if (!c)
                continue;
            if (c->kind() == ControlKind::Date)
                c->setDate(it.value().toString());
            else if (c->kind() == ControlKind::Check)
                c->setChecked(it.value().toBool());
            else
                c->setText(it.value().toString());
        }
        DialogControl *button = page.control(answers.value(QStringLiteral("click")).toString());
        if (!button)
            return false;
        return page.click(*button) == DialogResult::Ok;
    }
};

// Builds the whole text that golden() compares with expected.txt. The steps run in a fixed order:
// load the template, set variables, set memo texts, attach the data sets, then prepare. A
// ReportError from any step is caught at the end, and its message follows whatever lines were
// already written. A missing template gives "no template"; a missing data.json leaves an empty
// object, so the case runs with no data.
QString runCase(const QString &dir)
{
    QFile templ(dir + QStringLiteral("/template.xml"));
    QFile dataFile(dir + QStringLiteral("/data.json"));
    if (!templ.open(QIODevice::ReadOnly))
        return QStringLiteral("no template");
    QJsonObject data;
    if (dataFile.open(QIODevice::ReadOnly))
        data = QJsonDocument::fromJson(dataFile.readAll()).object();

    Report r;
    // A fixed clock makes date and time fields print the same on every run.
    r.setNow(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
    ScriptedDialogs dialogs;
    dialogs.answers = data.value(QStringLiteral("dialog")).toObject();
    // The runner must be in place before prepare, which is what shows the dialog pages.
    r.setDialogRunner(&dialogs);
    QString out;
    try {
        r.loadFromText(templ.readAll(), QStringLiteral("template.xml"), dir);
        const QJsonObject vars = data.value(QStringLiteral("variables")).toObject();
        for (auto it = vars.begin(); it != vars.end(); ++it)
            r.setVariable(it.key(), it.value().toVariant());
        const QJsonObject memos = data.value(QStringLiteral("memos")).toObject();
        // Each memo answer prints whether setMemoText found a memo of that name.
        for (auto it = memos.begin(); it != memos.end(); ++it)
            out += QStringLiteral("setMemoText %1: %2\n")
                       .arg(it.key(), r.setMemoText(it.key(), it.value().toString()) ? "set" : "no such memo");
        const QJsonObject sets = data.value(QStringLiteral("datasets")).toObject();
        for (auto it = sets.begin(); it != sets.end(); ++it) {
            const QJsonObject ds = it.value().toObject();
            QStringList names, types;
            for (const QJsonValue &c : ds.value(QStringLiteral("columns")).toArray()) {
                // A column is written "NAME:type". Without a ":", parts.value(1) is empty and the
                // cells of that column stay text, so "WORK" gives text while "AMOUNT:decimal"
                // gives Decimals.
                const QStringList parts = c.toString().split(QLatin1Char(':'));
                names << parts[0];
                types << parts.value(1);
            }
            QList<QVariantList> rows;
            for (const QJsonValue &row : ds.value(QStringLiteral("rows")).toArray()) {
                QVariantList values;
                const QJsonArray cells = row.toArray();
                // Cells are read per declared column, so extra cells at the end of a row are
                // ignored.
                for (int i = 0; i < names.size(); ++i)
                    values << typed(cells.at(i), types[i]);
                rows << values;
            }
            auto source = std::make_shared<TableDataSource>(it.key(), names, rows);
            // "current" picks the row the source starts on.
            if (ds.contains(QStringLiteral("current")))
                source->setCurrentRow(ds.value(QStringLiteral("current")).toInt());
            r.setDataSource(source);
        }
        // A false result means the run was cancelled; the prepared pages are still dumped after
        // the "cancelled" line.
        const bool done = r.prepare();
        if (!dialogs.shown.isEmpty())
            out += QStringLiteral("dialogs: %1\n").arg(dialogs.shown.join(QStringLiteral(", ")));
        if (!done)
            out += QStringLiteral("cancelled\n");
        out += r.prepared().dump();
        for (const QJsonValue &name : data.value(QStringLiteral("scriptVariables")).toArray()) {
            const QVariant v = r.scriptVariable(name.toString());
            out += QStringLiteral("script %1 = %2\n")
                       .arg(name.toString(), v.isValid() ? formatValue(v, QString(), QString()) : "(none)");
        }
    } catch (const ReportError &e) {
        out += QStringLiteral("error: ") + e.message() + QLatin1Char('\n');
    }
    return out;
}

} // namespace

class TestEngine : public QObject {
    Q_OBJECT
private slots:
    // One row per subfolder of golden/, named after it and sorted by name, so adding a case only
    // takes a new folder.
    void golden_data()
    {
        QTest::addColumn<QString>("dir");
        const QDir root(goldenDir());
        for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            QTest::newRow(qPrintable(name)) << root.filePath(name);
    }
    void golden()
    {
        QFETCH(QString, dir);
        const QString actual = runCase(dir);
        QFile expectedFile(dir + QStringLiteral("/expected.txt"));
        // In update mode the file is rewritten from the actual output and nothing is compared.
        if (qEnvironmentVariableIsSet("BRM_UPDATE_GOLDEN")) {
            QVERIFY(expectedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
            expectedFile.write(actual.toUtf8());
            return;
        }
        QVERIFY2(expectedFile.open(QIODevice::ReadOnly), "expected.txt is missing (BRM_UPDATE_GOLDEN=1 makes it)");
        const QString expected = QString::fromUtf8(expectedFile.readAll());
        // Before the full comparison, the first differing line is logged with its 1-based number.
        // value() gives an empty string past the end of the shorter text, so an extra or missing
        // trailing line is reported too.
        if (actual != expected) {
            const QStringList a = actual.split(QLatin1Char('\n')), e = expected.split(QLatin1Char('\n'));
            for (int i = 0; i < std::max(a.size(), e.size()); ++i)
                if (a.value(i) != e.value(i)) {
                    qWarning().noquote() << "first difference at line" << i + 1 << "\n  expected:" << e.value(i)
                                         << "\n  actual:  " << a.value(i);
                    break;
                }
        }
        QCOMPARE(actual, expected);
    }
};

QTEST_MAIN(TestEngine)
#include "tst_engine.moc"

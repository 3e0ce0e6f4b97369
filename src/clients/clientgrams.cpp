/*
 * Builds the SQL that narrows client searches through the CLIENTGRAMS trigram table. windows cuts
 * typed text into three-code-point pieces. rank asks the server, in one SELECT from RDB$DATABASE,
 * how each piece reads once upper-cased and prefixed with its kind and how many clients hold it,
 * then orders the pieces rarest first. Candidates collects one select per gram or marker, with
 * numbered parameters, and renders their UNION as a derived table to join to a clients table.
 */
#include "clientgrams.h"

#include "db/fbclient.h"

#include <QSet>
#include <algorithm>

namespace clientgrams {

QStringList windows(const QString &text, bool wildcards)
{
    // The text is handled as code points, so a character outside the Basic Multilingual Plane
    // counts as one character.
    const QList<uint> points = text.toUcs4();
    QStringList out;
    qsizetype literal = 0; // literal characters ending at i
    for (qsizetype i = 0; i < points.size(); ++i) {
        const bool wildcard = wildcards && (points[i] == '%' || points[i] == '_');
        // For example, "ab%cde" with wildcards gives the counter 1, 2, 0, 1, 2, 3, so the only
        // window is "cde".
        literal = wildcard ? 0 : literal + 1;
        if (literal >= 3) {
            const QString window = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData() + i - 2), 3);
            if (!out.contains(window))
                out << window;
        }
    }
    return out;
}

QList<QList<Gram>> rank(db::Transaction &tra, const QList<KindedWindows> &texts)
{
    // One round trip for every text: each window's gram as the database upper-cases it, and its
    // bounded count.
    QList<QStringList> countedOf;
    QStringList columns;
    QStringList params;
    for (const auto &[kind, windows] : texts) {
        QStringList counted = windows;
        // Beyond six windows, six are taken evenly spaced, including the first and the last. For
        // example, ten windows give the indices 0, 1, 3, 5, 7 and 9.
        if (counted.size() > maxCounted) {
            counted.clear();
            for (int i = 0; i < maxCounted; ++i)
                counted << windows[i * (windows.size() - 1) / (maxCounted - 1)];
        }
        for (const QString &window : std::as_const(counted)) {
            params << window;
            // Parameter numbers keep counting across texts, so every window has its own :Wn. The
            // server upper-cases the window, so the gram matches what CLIENTGRAMS stores.
            const QString gram =
                QStringLiteral("'%1' || SUBSTRING(UPPER(CAST(:W%2 AS VARCHAR(3) CHARACTER SET UTF8)) FROM 1 FOR 3)")
                    .arg(QLatin1Char(kind))
                    .arg(params.size());
            // Each window adds two columns, its gram and its count. FIRST countLimit stops the
            // count at 2000.
            columns << gram
                    << QStringLiteral(
                           "(SELECT COUNT(*) FROM (SELECT FIRST %1 1 AS ONE FROM CLIENTGRAMS WHERE GRAM = %2))")
                           .arg(countLimit)
                           .arg(gram);
        }
        countedOf << counted;
    }
    QList<QList<Gram>> ranked(texts.size());
    // With no windows at all, the result is one empty list per text, and no query is sent.
    if (columns.isEmpty())
        return ranked;
    db::Statement st(tra, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM RDB$DATABASE"));
    for (qsizetype i = 0; i < params.size(); ++i)
        st.bind(QStringLiteral("W%1").arg(i + 1), params[i]);
    st.open();
    if (st.fetch()) {
        int column = 0;
        // The columns are read in pairs in the order they were built: each text's windows follow
        // those of the text before it.
        for (qsizetype t = 0; t < countedOf.size(); ++t) {
            QList<Gram> &grams = ranked[t];
            QSet<QString> seen;
            for (qsizetype i = 0; i < countedOf[t].size(); ++i, column += 2) {
                const QString gram = st.value(column).toString();
                // Two windows can upper-case to the same gram, such as "abc" and "ABC". The gram
                // is kept once with its first count, and the column still advances past the
                // duplicate.
                if (!seen.contains(gram)) {
                    seen.insert(gram);
                    grams << Gram{gram, st.value(column + 1).toInt()};
                }
            }
            // The sort is stable, so grams with equal counts keep the order of their windows.
            std::stable_sort(grams.begin(), grams.end(),
                             [](const Gram &a, const Gram &b) { return a.clients < b.clients; });
        }
    }
    st.close();
    return ranked;
}

QString Candidates::gramParam(const QString &gram)
{
    // Names run GRAM1, GRAM2 and so on, numbered by the parameters added so far.
    const QString name = QStringLiteral("GRAM%1").arg(m_params.size() + 1);
    m_params.insert(name, gram);
    return QLatin1Char(':') + name;
}

void Candidates::addGram(const Gram &gram)
{
    addSelect(QStringLiteral("SELECT CLIENT_PROF_NUM, CLIENT_AUTOCLIENTNO FROM CLIENTGRAMS WHERE GRAM = ") +
              gramParam(gram.gram));
}

void Candidates::addMarker(const char *marker)
{
    // The marker is written into the SQL as a literal rather than bound as a parameter.
    addSelect(QStringLiteral("SELECT CLIENT_PROF_NUM, CLIENT_AUTOCLIENTNO FROM CLIENTGRAMS WHERE GRAM = '%1'")
                  .arg(QLatin1String(marker)));
}

void Candidates::addSelect(const QString &select)
{
    // Identical selects are kept once, in the order they were first added.
    if (!m_selects.contains(select))
        m_selects << select;
}

QString Candidates::derivedTable() const
{
    // No text found anywhere: no candidate.
    const QStringList selects =
        m_selects.isEmpty()
            ? QStringList{QStringLiteral("SELECT CLIENT_PROF_NUM, CLIENT_AUTOCLIENTNO FROM CLIENTGRAMS WHERE 1 = 0")}
            : m_selects;
    // A lone select is made DISTINCT (a no-op: one row per client and gram) so that the server
    // reads it first instead of merging it into the join and scanning the clients.
    QString text = selects.join(QStringLiteral(" UNION "));
    // The word is inserted right after the leading "SELECT ", which relies on every select
    // starting with that text.
    if (selects.size() == 1)
        text.insert(int(qstrlen("SELECT ")), QStringLiteral("DISTINCT "));
    // Naming the columns lets joinClients refer to CANDIDATES.CANDIDATE_PROF_NUM and
    // CANDIDATES.CANDIDATE_AUTOCLIENTNO.
    return QStringLiteral("(") + text + QStringLiteral(") CANDIDATES (CANDIDATE_PROF_NUM, CANDIDATE_AUTOCLIENTNO)");
}

QString Candidates::joinClients(const QString &table)
{
    // %1 is filled twice with the same table name.
    return QStringLiteral(" JOIN %1 ON %1.PROF_NUM = CANDIDATES.CANDIDATE_PROF_NUM AND %1.AUTOCLIENTNO = "
                          "CANDIDATES.CANDIDATE_AUTOCLIENTNO")
        .arg(table);
}

} // namespace clientgrams

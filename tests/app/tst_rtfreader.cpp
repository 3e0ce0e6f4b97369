/*
 * Feeds small RTF byte strings to RtfReader::read and checks the QTextDocument it fills: paragraph
 * splitting and text decoding, character formats, list detection, block alignment and indent, the
 * shipped readme file, and the errors on bad input. Each test builds its own document, so nothing
 * carries over between tests. The paragraph cases are data rows compared against the plain text
 * split on newlines, one entry per block.
 */
#include "shellfixture.h"

#include "core/errors.h"
#include "core/rtfreader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

namespace {

// Returns the character format at the start of the first match of text, or a default format when
// the text is absent, so a failed find shows up as a failed check.
QTextCharFormat formatAt(const QTextDocument &doc, const QString &text)
{
    const QTextCursor found = doc.find(text);
    if (found.isNull())
        return {};
    // A cursor's charFormat is that of the character before its position, so placing it one past
    // the match start reads the first matched character; a match at offset 6 reads position 7.
    QTextCursor c(found.block());
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void paragraphsAndText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QStringList>("paragraphs");
        // Each \par closes a block, so two \par give two entries.
        QTest::newRow("two paragraphs") << QByteArray("{\\rtf1 First\\par Second\\par}")
                                        << QStringList{"First", "Second"};
        // Font and colour tables and the \* destination are groups whose content must not reach
        // the text; only "Text" survives.
        QTest::newRow("tables and destinations skipped")
            << QByteArray(
                   "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}{\\*\\generator X;}Text\\par}")
            << QStringList{"Text"};
        // A backslash escapes the braces and itself, and \' with two hex digits inserts the
        // character for one byte, checked against the expected string.
        QTest::newRow("escapes and hex") << QByteArray("{\\rtf1 a\\{b\\}c\\\\ caf\\'e9 \\'80\\par}")
                                         << QStringList{QString::fromUtf8("a{b}c\\ caf\u00e9 \u20ac")};
        QTest::newRow("unicode with fallback")
            << QByteArray("{\\rtf1 x\\u8364?y\\par}") << QStringList{QString::fromUtf8("x\u20acy")};
        QTest::newRow("quotes and dashes") << QByteArray("{\\rtf1 \\ldblquote a\\rdblquote\\emdash b\\rquote s\\par}")
                                           << QStringList{QString::fromUtf8("\u201ca\u201d\u2014b\u2019s")};
        // The CR LF in the source is not content, so "one" and "two" join.
        QTest::newRow("line breaks in the source are not text")
            << QByteArray("{\\rtf1 one\r\ntwo\\par}") << QStringList{"onetwo"};
        // Text after the last \par still forms a final block.
        QTest::newRow("last paragraph without par") << QByteArray("{\\rtf1 A\\par B}") << QStringList{"A", "B"};
    }
    void paragraphsAndText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QStringList, paragraphs);
        QTextDocument doc;
        RtfReader::read(rtf, doc);
        // toPlainText separates blocks with '\n', so splitting gives one string per paragraph.
        QCOMPARE(doc.toPlainText().split(QLatin1Char('\n')), paragraphs);
    }

    void characterFormats()
    {
        QTextDocument doc;
        // \fs counts half-points: \fs20 gives 10 pt and \fs36 inside the inner group gives 18 pt;
        // \plain before the final \par resets formatting.
        RtfReader::read("{\\rtf1\\fs20 plain \\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  {\\fs36 big} after"
                        "\\plain\\par}",
                        doc);
        QVERIFY(formatAt(doc, "bold").fontWeight() == QFont::Bold);
        QVERIFY(formatAt(doc, "plain").fontWeight() != QFont::Bold);
        QVERIFY(formatAt(doc, "italic").fontItalic());
        // Checks that \i did not spread back onto the earlier bold run.
        QVERIFY(!formatAt(doc, "bold").fontItalic());
        QVERIFY(formatAt(doc, "under").fontUnderline());
        QCOMPARE(formatAt(doc, "big").fontPointSize(), 18.0);
        QCOMPARE(formatAt(doc, "after").fontPointSize(), 10.0); // the group's size ends with the group
    }

    void bulletsBecomeAList()
    {
        QTextDocument doc;
        // Two bullet forms appear: \bullet\tab at the start of an indented paragraph (One, Two)
        // and the \pntext and \pn groups (Three); all three must join one list, while the \pard
        // paragraphs without them (Intro, End) stay outside.
        RtfReader::read(
            "{\\rtf1\\pard Intro\\par\\pard\\li360\\bullet\\tab One\\par\\bullet\\tab Two\\par"
            "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}Three\\par\\pard End\\par}",
            doc);
        QStringList texts;
        QList<QTextList *> lists;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            texts << b.text();
            lists << b.textList();
        }
        QCOMPARE(texts, (QStringList{"Intro", "One", "Two", "Three", "End"}));
        QVERIFY(!lists[0]);
        QVERIFY(lists[1]);
        // The same pointer means the bullet paragraphs share one QTextList rather than each
        // starting a new one.
        QCOMPARE(lists[2], lists[1]);
        QCOMPARE(lists[3], lists[1]);
        QVERIFY(!lists[4]);
        QCOMPARE(lists[1]->format().style(), QTextListFormat::ListDisc);
    }

    void bulletInsideTextIsACharacter()
    {
        QTextDocument doc;
        // A \bullet in mid-paragraph inserts U+2022 as text and starts no list.
        RtfReader::read("{\\rtf1 a \\bullet  b\\par}", doc);
        QCOMPARE(doc.toPlainText(), QString::fromUtf8("a \u2022 b"));
        QVERIFY(!doc.begin().textList());
    }

    void alignmentAndIndent()
    {
        QTextDocument doc;
        // \qc centres; \li is in twips, so 720 twips, half an inch, is expected as 48, which is 96
        // per inch.
        RtfReader::read("{\\rtf1\\pard\\qc Title\\par\\pard\\li720 Indented\\par}", doc);
        QCOMPARE(doc.begin().blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(doc.begin().next().blockFormat().leftMargin(), 48.0);
    }

    void shippedReadmeReads()
    {
        QTextDocument doc;
        // BRM_SOURCE_DIR is a string macro from the build, so the real resource file in the source
        // tree is read.
        RtfReader::readFile(QStringLiteral(BRM_SOURCE_DIR "/resources/runtime/readme.rtf"), doc);
        QVERIFY(doc.toPlainText().startsWith("Getting Started with Brindlemark 2006"));
        QVERIFY(!doc.find("Logging in").isNull());
        int listed = 0;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            listed += b.textList() ? 1 : 0;
        // Nine blocks of the readme belong to lists.
        QCOMPARE(listed, 9);
    }

    void notRtfOrMissingFails()
    {
        QTextDocument doc;
        // Input without an RTF header and a file that cannot be opened both throw AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, RtfReader::read("plain text", doc));
        QVERIFY_THROWS_EXCEPTION(AppError, RtfReader::readFile("/nonexistent/readme.rtf", doc));
    }
};

QTEST_GUILESS_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"

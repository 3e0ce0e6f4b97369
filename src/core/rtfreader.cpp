/*
 * Parses RTF bytes one character at a time into a QTextDocument. Parser keeps a stack of character
 * states, one per open brace group, while control words change either the top state or the current
 * paragraph's state. Text characters collect into runs of equal look. At each paragraph end the
 * runs are written as one block, and consecutive bulleted blocks are joined into one list.
 * RtfReader::read and readFile check for the "{\rtf" header before running a Parser, and the
 * Parser clears the document first.
 */
#include "rtfreader.h"

#include "errors.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <cctype>
#include <vector>

namespace {

// Windows-1252 differs from Latin-1 in 0x80..0x9F.
QChar fromWindows1252(unsigned char c)
{
    // Indexed by the byte minus 0x80, one entry for each of the 32 bytes in that range.
    static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    // Every other byte keeps its own value as its code point, which is the Latin-1 mapping.
    if (c >= 0x80 && c < 0xA0)
        return QChar(high[c - 0x80]);
    return QChar(c);
}

constexpr double twipsPerPixel = 15.0; // 1440 twips an inch, 96 pixels an inch

// The look of the text plus two parsing flags. It is copied on each '{', so changes made inside
// braces vanish at the matching '}'. halfPoints 24 is 12 points.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;
    bool skip = false; // inside a destination whose text is not shown
    int unicodeSkip = 1;
};

// Not part of the group stack: it persists across braces until \pard, and only the bullet is
// cleared at each paragraph end.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int leftIndent = 0; // twips
    int spaceBefore = 0;
    int spaceAfter = 0;
    bool bullet = false;
};

// Adjacent characters with the same look share one run, so each run becomes one insertText call.
struct Run {
    QString text;
    CharState state;
};

class Parser {
public:
    Parser(const QByteArray &rtf, QTextDocument &doc) : m_in(rtf), m_doc(doc), m_cursor(&doc) {}

    void run()
    {
        m_doc.clear();
        m_cursor = QTextCursor(&m_doc);
        // The base state; the guard on '}' never pops it, so state() always has an entry and an
        // unbalanced '}' is ignored.
        m_groups.push_back(CharState());
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos++];
            switch (c) {
            case '{':
                m_groups.push_back(m_groups.back());
                // Tells the next control word that it opens its group, which is how destinations
                // such as {\fonttbl are recognised. The continue skips the reset at the bottom of
                // the loop.
                m_groupStart = true;
                continue;
            case '}':
                if (m_groups.size() > 1)
                    m_groups.pop_back();
                break;
            case '\\':
                controlWord();
                break;
            // Raw line breaks are not text; only \par or a backslash before a newline ends a
            // paragraph.
            case '\r':
            case '\n':
                break;
            default:
                text(fromWindows1252(static_cast<unsigned char>(c)));
                break;
            }
            // Anything else ends the group start, so in "{x\info" the \info is not treated as a
            // destination.
            m_groupStart = false;
        }
        // A last paragraph without a closing \par is still written. A trailing \par adds no empty
        // block, because no runs follow it.
        if (!m_runs.isEmpty())
            flushParagraph();
    }

private:
    CharState &state() { return m_groups.back(); }

    // Reads letters, then an optional signed number, then one delimiting space: "\fs28 x" gives
    // word fs, param 28, and the text continues at x. A non-letter after the backslash is a
    // control symbol, and a backslash at the end of the input is ignored.
    void controlWord()
    {
        if (m_pos >= m_in.size())
            return;
        const char c = m_in[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in[m_pos])))
            ++m_pos;
        const QByteArray word = m_in.mid(start, m_pos - start);
        bool hasParam = false;
        int param = 0;
        const qsizetype numStart = m_pos;
        if (m_pos < m_in.size() && m_in[m_pos] == '-')
            ++m_pos;
        while (m_pos < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in[m_pos])))
            ++m_pos;
        // When the digits do not convert (a lone "-", or a number too large for int), the position
        // returns to numStart, hasParam stays false, and those characters are read as text.
        if (m_pos > numStart) {
            param = m_in.mid(numStart, m_pos - numStart).toInt(&hasParam);
            if (!hasParam)
                m_pos = numStart;
        }
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos; // the delimiting space belongs to the control word
        // Cleared here, so only the first word in a group sees it.
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        apply(word, hasParam, param, groupStart);
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            text(QChar::fromLatin1(c));
            break;
        case '~':
            text(QChar(0x00A0));
            break;
        case '_':
            text(QChar(0x2011));
            break;
        // Marks the group as ignorable; since skip lives in the group's own state, it ends at the
        // matching '}'.
        case '*':
            state().skip = true;
            break;
        case '\'': {
            // Takes up to two bytes, fewer at the end of the input. A pair that is not hex is
            // consumed and dropped.
            const QByteArray hex = m_in.mid(m_pos, 2);
            m_pos += hex.size();
            bool ok = false;
            const int value = hex.toInt(&ok, 16);
            if (ok)
                text(fromWindows1252(static_cast<unsigned char>(value)));
            break;
        }
        // A backslash before a newline acts as \par.
        case '\r':
        case '\n':
            paragraphEnd();
            break;
        default: // optional hyphen and the rest: nothing to show
            break;
        }
    }

    void apply(const QByteArray &word, bool hasParam, int param, bool groupStart)
    {
        static const QList<QByteArray> destinations = {
            "fonttbl",   "colortbl", "stylesheet", "info",    "pict",     "header",    "footer",
            "headerl",   "headerr",  "footerl",    "footerr", "pntext",   "listtable", "listoverridetable",
            "generator", "object",   "field",      "fldinst", "xmlnstbl", "rsidtbl",   "themedata"};
        CharState &s = state();
        // No parameter or a non-zero one means on: \b turns bold on, \b0 turns it off.
        const bool on = !hasParam || param != 0;

        // A bullet may be announced inside the skipped \pn destination.
        if (word == "pnlvlblt") {
            // Checked before the skip test so that it takes effect inside the skipped group.
            m_para.bullet = true;
            return;
        }
        // Only a word that opens its group starts a destination. skip is set on that group's copy,
        // so the enclosing text resumes after '}'.
        if (groupStart && destinations.contains(word)) {
            s.skip = true;
            return;
        }
        if (word == "uc") {
            // Also handled inside skipped groups. Without a parameter the count becomes 0.
            s.unicodeSkip = param;
            return;
        }
        // Inside a skipped group, none of the words below have any effect.
        if (s.skip)
            return;

        if (word == "par")
            paragraphEnd();
        else if (word == "pard")
            m_para = ParaState();
        else if (word == "plain") {
            // \plain resets the look but keeps skip and unicodeSkip, which belong to parsing
            // rather than look.
            const CharState keep = s;
            s = CharState();
            s.skip = keep.skip;
            s.unicodeSkip = keep.unicodeSkip;
        } else if (word == "b")
            s.bold = on;
        else if (word == "i")
            s.italic = on;
        else if (word == "ul")
            s.underline = on;
        else if (word == "ulnone")
            s.underline = false;
        else if (word == "fs")
            s.halfPoints = hasParam && param > 0 ? param : 24;
        else if (word == "ql")
            m_para.align = Qt::AlignLeft;
        else if (word == "qr")
            m_para.align = Qt::AlignRight;
        else if (word == "qc")
            m_para.align = Qt::AlignHCenter;
        else if (word == "qj")
            m_para.align = Qt::AlignJustify;
        else if (word == "li")
            m_para.leftIndent = param;
        else if (word == "sb")
            m_para.spaceBefore = param;
        else if (word == "sa")
            m_para.spaceAfter = param;
        else if (word == "tab")
            text(QLatin1Char('\t'));
        else if (word == "line")
            text(QChar::LineSeparator);
        else if (word == "bullet") {
            // At a paragraph's start, \bullet makes the paragraph a list item and drops the blanks
            // that follow. Anywhere else it inserts a plain bullet character.
            if (paragraphEmpty()) {
                m_para.bullet = true;
                m_dropLeadingBlanks = true;
            } else {
                text(QChar(0x2022));
            }
        } else if (word == "emdash")
            text(QChar(0x2014));
        else if (word == "endash")
            text(QChar(0x2013));
        else if (word == "lquote")
            text(QChar(0x2018));
        else if (word == "rquote")
            text(QChar(0x2019));
        else if (word == "ldblquote")
            text(QChar(0x201C));
        else if (word == "rdblquote")
            text(QChar(0x201D));
        else if (word == "u" && hasParam) {
            text(QChar(char16_t(param < 0 ? param + 65536 : param)));
            m_pendingSkip = s.unicodeSkip;
            return;
        }
        // Other words (fonts, colours, document settings) change nothing shown here.
    }

    // True when no character has been collected since the last flush.
    bool paragraphEmpty() const
    {
        for (const Run &r : m_runs)
            if (!r.text.isEmpty())
                return false;
        return true;
    }

    void text(QChar ch)
    {
        // The order matters: a skipped group's characters do not use up pending fallback
        // characters, and fallback characters do not end the dropping of leading blanks.
        if (state().skip)
            return;
        if (m_pendingSkip > 0) { // the fallback characters after a \u character
            --m_pendingSkip;
            return;
        }
        if (m_dropLeadingBlanks) {
            if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t'))
                return;
            m_dropLeadingBlanks = false;
        }
        const CharState &s = state();
        // A change of look starts a new run: "a{\b b}c" gives three runs.
        if (m_runs.isEmpty() || !sameLook(m_runs.back().state, s))
            m_runs.push_back({QString(), s});
        m_runs.back().text += ch;
    }

    static bool sameLook(const CharState &a, const CharState &b)
    {
        // skip and unicodeSkip are left out because they do not change how text looks.
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.halfPoints == b.halfPoints;
    }

    void paragraphEnd()
    {
        flushParagraph();
        // Paragraph properties last until \pard; a bullet marks only its own paragraph.
        m_para.bullet = false;
        m_dropLeadingBlanks = false;
    }

    // Writes the collected runs as one block and clears them.
    void flushParagraph()
    {
        QTextBlockFormat block;
        block.setAlignment(m_para.align);
        // Twips become pixels: \sb240 gives 240 / 15 = 16 pixels.
        block.setTopMargin(m_para.spaceBefore / twipsPerPixel);
        block.setBottomMargin(m_para.spaceAfter / twipsPerPixel);
        // Bulleted paragraphs get no left margin, so the list's own indentation applies.
        if (!m_para.bullet)
            block.setLeftMargin(m_para.leftIndent / twipsPerPixel);
        // The cleared document already has one empty block; the first paragraph takes it over, so
        // no blank line appears at the top.
        if (m_firstBlock) {
            m_cursor.setBlockFormat(block);
            m_firstBlock = false;
        } else {
            m_cursor.insertBlock(block, QTextCharFormat());
        }
        for (const Run &r : std::as_const(m_runs))
            m_cursor.insertText(r.text, charFormat(r.state));
        m_runs.clear();

        // Consecutive bulleted paragraphs share one list: the first creates it and later ones are
        // added. A paragraph without a bullet ends the list, so the next bullet starts a new one.
        if (m_para.bullet) {
            if (m_list)
                m_list->add(m_cursor.block());
            else {
                QTextListFormat list;
                list.setStyle(QTextListFormat::ListDisc);
                m_list = m_cursor.createList(list);
            }
        } else {
            m_list = nullptr;
        }
    }

    static QTextCharFormat charFormat(const CharState &s)
    {
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        // Half-points are halved: \fs28 gives 14 points.
        f.setFontPointSize(s.halfPoints / 2.0);
        return f;
    }

    // Held by reference, so the bytes must outlive the Parser; read and readFile keep them alive
    // through run().
    const QByteArray &m_in;
    qsizetype m_pos = 0;
    QTextDocument &m_doc;
    QTextCursor m_cursor;
    std::vector<CharState> m_groups;
    ParaState m_para;
    QList<Run> m_runs;
    // The list that the next bulleted paragraph joins. The document owns it.
    QTextList *m_list = nullptr;
    bool m_firstBlock = true;
    bool m_groupStart = false;
    bool m_dropLeadingBlanks = false;
    int m_pendingSkip = 0;
};

} // namespace

void RtfReader::read(const QByteArray &rtf, QTextDocument &document)
{
    // Leading whitespace before the header is allowed. A non-RTF text throws before the document
    // is touched, so the document keeps its old content.
    if (!rtf.trimmed().startsWith("{\\rtf"))
        throw AppError(QStringLiteral("The text is not in rich text format."));
    Parser(rtf, document).run();
}

void RtfReader::readFile(const QString &fileName, QTextDocument &document)
{
    QFile file(fileName);
    // The error text includes the file name and QFile's own reason.
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray data = file.readAll();
    if (!data.trimmed().startsWith("{\\rtf"))
        throw AppError(QStringLiteral("\"%1\" is not a rich text file.").arg(fileName));
    Parser(data, document).run();
}

#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

// A report template as the loader reads it (see docs/report-templates.md): the page, the named
// datasets and queries it reads, variables, dialog pages, a script, and the bands with their
// objects. Lengths are millimetres; positions of objects are relative to their band.
namespace report {

struct FontStyle {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Sides of an object's frame.
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

// How an object looks: the report's defaults, then its style, then its own attributes.
struct Appearance {
    FontStyle font;
    QColor color = Qt::black; // text and line colour
    QColor fill;              // background; invalid: none
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    int frame = FrameNone;
    double frameWidth = 0.2; // also the width of lines
    QColor frameColor = Qt::black;
    double padding = 0.5;
};

enum class ObjectKind { Memo, Line, Rect, Picture };
// Memo height: fixed, grown to fit its text, or stretched to the band's final height.
enum class Stretch { None, Text, Band };
// When a memo's expressions are evaluated: where it prints, or when its report, page or group ends
// (totals printed above the rows they add up, "page N of M" in one pass).
enum class Evaluation { Now, Report, Page, Group };
enum class PictureScale { Fit, Stretch, None };

struct ObjectDef {
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    int line = 0; // in the template file
    QRectF box;   // relative to the band
    Appearance look;
    bool visible = true;
    QString visibleExpr;
    QString onBeforePrint;
    bool floats = false; // moves down by the growth of stretched objects above it

    // Memo
    QString text;
    bool expressions = true; // [expr] parts are evaluated
    bool wrap = true;
    Stretch stretch = Stretch::None;
    QString format;      // numbers
    QString dateFormat;  // dates; empty: the report's
    double rotation = 0; // degrees, counter-clockwise
    Evaluation evaluation = Evaluation::Now;
    QString evaluationGroup;

    // Picture: a file (relative to the template) or an expression giving image bytes.
    QString file;
    QString field;
    QImage image;
    PictureScale scale = PictureScale::Fit;
};

enum class BandKind {
    Title,
    Overlay, // on every page, beneath everything, taking no room (a watermark)
    PageHeader,
    PageFooter,
    Summary,
    NoData,
    Band,   // a plain band among the body's sections
    Header, // column header of a data section
    Footer, // after a data section's last row
    Detail, // once per row
    Empty,  // instead of the rows when a data section has none
    GroupHeader,
    GroupFooter,
};

struct DataSection;

struct BandDef {
    BandKind kind = BandKind::Band;
    QString name;
    int line = 0;
    double height = 0;
    bool visible = true;
    QString visibleExpr;
    QString onBeforePrint;
    bool startNewPage = false;
    bool repeat = false;          // headers: printed again at the top of every page the rows continue on
    bool printOnFirstPage = true; // page header and footer
    bool printOnLastPage = true;
    bool allowSplit = false; // a band taller than the space left may be split across pages
    std::vector<ObjectDef> objects;
    std::vector<DataSection> children; // detail bands: nested data sections, run after the band per row
};

struct GroupDef {
    QString name;
    QString expression;
    int line = 0;
    bool keepTogether = false;
    bool startNewPage = false;
    std::optional<BandDef> header;
    std::optional<BandDef> footer;
};

struct DataSection {
    QString name;
    QString dataset;
    int line = 0;
    // Nested sections: detail column = master column pairs; rows whose columns equal the master's
    // current row's are printed.
    QString masterDataset;
    QList<QPair<QString, QString>> link;
    std::optional<BandDef> header;
    std::optional<BandDef> footer;
    std::optional<BandDef> empty;
    std::vector<GroupDef> groups; // outermost first
    BandDef detail;
};

struct BodyItem {
    std::optional<BandDef> band;
    std::optional<DataSection> data;
};

enum class Calculation { Value, Sum, Count, DistinctCount, Min, Max, Average };
enum class Reset { Report, Page, Group };

struct VariableDef {
    QString name;
    int line = 0;
    QString expression; // empty: a parameter holding `value`, which the program may set
    QString dataset;    // accumulates once per row of this dataset
    Calculation calculation = Calculation::Value;
    Reset reset = Reset::Report;
    QString resetGroup;
    QVariant value;
    bool isParameter() const { return expression.isEmpty(); }
};

enum class ParamType { Text, Date, Integer, Number };

struct QueryParamDef {
    QString name;
    ParamType type = ParamType::Text;
    QVariant value;
};

struct QueryDef {
    QString name;
    int line = 0;
    QString sql;
    QList<QueryParamDef> params;
};

enum class ControlKind { Label, Edit, Date, Check, Button };
enum class DialogResult { None, Ok, Cancel };

struct DialogControlDef {
    ControlKind kind = ControlKind::Edit;
    QString name;
    QString caption; // label text, button caption
    QVariant value;  // edit text, date (QDate), check state
    QString onClick;
    DialogResult result = DialogResult::None;
    int line = 0;
};

struct DialogDef {
    QString name;
    QString caption;
    int line = 0;
    QList<DialogControlDef> controls;
};

struct PageSetup {
    QSizeF size{215.9, 279.4}; // Letter
    QMarginsF margins{15, 15, 15, 15};
};

struct ReportTemplate {
    QString name; // shown in the preview's caption
    QString author;
    QString description;
    QString fileName; // named in errors
    QString baseDir;  // pictures are found relative to it
    bool doublePass = false;
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    PageSetup page;
    Appearance defaults;

    std::vector<VariableDef> variables;
    std::vector<QueryDef> queries;
    std::vector<DialogDef> dialogs;
    QString script;
    int scriptLine = 0;

    std::optional<BandDef> title;
    std::optional<BandDef> overlay;
    std::optional<BandDef> pageHeader;
    std::optional<BandDef> pageFooter;
    std::optional<BandDef> summary;
    std::optional<BandDef> noData;
    std::vector<BodyItem> body;

    // Every band of the template, in document order.
    std::vector<BandDef *> bands();
    ObjectDef *findObject(const QString &name);
    BandDef *findBand(const QString &name);
    const VariableDef *findVariable(const QString &name) const;
};

} // namespace report

/*
 * Shows a prepared report in a scrolling strip of rendered pages and lets the user page through
 * it, zoom, search, print, export, save and open it. PreviewDialog owns the report, and PageStrip
 * holds a reference to that same member, so replacing the report by assignment keeps the strip
 * pointed at it. The current page is always derived from the vertical scroll bar; navigation sets
 * the scroll value, and the page box follows. Zoom is stored as a mode (a percentage, 0 for page
 * width, -1 for whole page) that is turned into a factor on every relayout.
 */
#include "previewdialog.h"

#include "core/errors.h"
#include "core/interaction.h"
#include "report/reportexport.h"
#include "report/reportrender.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <list>

namespace report {

// The pages one below the other at the preview's zoom, painted from pictures made for the pages in
// sight (the last few are kept).
class PageStrip : public QWidget {
public:
    explicit PageStrip(const PreparedReport &report, QWidget *parent) : QWidget(parent), m_report(report)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(p);
    }

    static constexpr int gap = 12;

    // Cached pictures were rendered at the old resolution, so they are dropped before the pages
    // are laid out again.
    void setZoom(double zoom)
    {
        m_zoom = zoom;
        m_cache.clear();
        layoutPages();
    }
    void reset()
    {
        m_cache.clear();
        layoutPages();
    }
    // The highlight is painted into the cached picture, so the cache is cleared to have the page
    // rendered again with or without it.
    void setHighlight(int page, const QRectF &rect)
    {
        m_highlightPage = page;
        m_highlight = rect;
        m_cache.clear();
        update();
    }
    // Screen dots per inch at the zoom.
    double dpi() const { return logicalDpiX() * m_zoom; }
    // At 96 logical dpi and zoom 1.5 this gives 144 dpi, about 5.67 px per mm.
    double pxPerMm() const { return dpi() / 25.4; }
    QRect pageRect(int page) const { return m_rects.value(page); }
    // The gap below a page counts as part of that page. A y past the last page gives the last
    // page, and an empty report gives 0.
    int pageAt(int y) const
    {
        for (int i = 0; i < m_rects.size(); ++i)
            if (y < m_rects[i].bottom() + gap)
                return i;
        return std::max(0, int(m_rects.size()) - 1);
    }

protected:
    // Only pages that meet the exposed rectangle are painted, so pictures are rendered only for
    // pages in view. The dark fill offset by 3 px shows as a shadow below and to the right of each
    // page.
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        for (int i = 0; i < m_rects.size(); ++i) {
            const QRect r = m_rects[i];
            if (!r.intersects(event->rect()))
                continue;
            painter.fillRect(r.translated(3, 3), QColor(0x40, 0x40, 0x40));
            painter.drawImage(r.topLeft(), picture(i));
        }
    }

private:
    // Stacks the pages top to bottom with a gap around each one. For example, an A4 page at 96 dpi
    // and zoom 1 is 210 × 3.78 = 793.7 px wide, rounded to 794. The fixed size tells the scroll
    // area how far it can scroll.
    void layoutPages()
    {
        m_rects.clear();
        int y = gap;
        int width = 0;
        for (const PreparedPage &p : m_report.pages) {
            const QSize s(int(p.size.width() * pxPerMm() + 0.5), int(p.size.height() * pxPerMm() + 0.5));
            m_rects << QRect(QPoint(gap, y), s);
            y += s.height() + gap;
            width = std::max(width, s.width());
        }
        // Centre the pages.
        const int total = width + 2 * gap;
        // For example, if the widest page gives a total of 818 px, a 794 px page is moved to x =
        // 12, which equals the gap.
        for (QRect &r : m_rects)
            r.moveLeft((total - r.width()) / 2);
        setFixedSize(total, y);
        update();
    }

    // Keeps the most recently used pictures at the front of the list: a hit is spliced to the
    // front, and a miss is rendered and added there, with the oldest pictures dropped beyond six.
    // Rendering at dpi × devicePixelRatio gives every physical pixel on high-density screens, and
    // setting the ratio on the image makes drawImage draw it at its logical size.
    QImage picture(int page)
    {
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
            if (it->first == page) {
                m_cache.splice(m_cache.begin(), m_cache, it);
                return m_cache.front().second;
            }
        const double ratio = devicePixelRatioF();
        QImage image = renderPage(m_report.pages[page], dpi() * ratio);
        if (page == m_highlightPage && !m_highlight.isNull()) {
            QPainter p(&image);
            // Converts millimetres to image pixels; at 144 dpi, k is 5.67, so a highlight 10 mm
            // from the left starts at 56.7 px.
            const double k = dpi() * ratio / 25.4;
            p.fillRect(QRectF(m_highlight.left() * k, m_highlight.top() * k, m_highlight.width() * k,
                              m_highlight.height() * k),
                       QColor(255, 200, 0, 90));
        }
        image.setDevicePixelRatio(ratio);
        m_cache.emplace_front(page, image);
        while (m_cache.size() > 6)
            m_cache.pop_back();
        return image;
    }

    const PreparedReport &m_report;
    double m_zoom = 1.0;
    QList<QRect> m_rects;
    std::list<std::pair<int, QImage>> m_cache;
    int m_highlightPage = -1;
    QRectF m_highlight;
};

// The toolbar is built before the layout adds m_bar. The strip is given the dialog's own m_report,
// so a later setReport is seen through its reference.
PreviewDialog::PreviewDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(tr("Preview"));
    setModal(true);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(m_bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_strip = new PageStrip(m_report, m_scroll);
    m_scroll->setWidget(m_strip);
    layout->addWidget(m_scroll, 1);
    // Scrolling can change which page is current, so the page box is refreshed on each move.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewDialog::scrolled);
    resize(900, 1000);
}

PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::buildToolBar()
{
    m_bar = new QToolBar(this);
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_print = m_bar->addAction(tr("Print..."), this, &PreviewDialog::printWithDialog);
    m_print->setShortcut(QKeySequence::Print);
    m_open = m_bar->addAction(tr("Open..."), this, &PreviewDialog::openPrepared);
    m_save = m_bar->addAction(tr("Save..."), this, &PreviewDialog::savePrepared);

    m_exportMenu = new QMenu(tr("Export"), this);
    const QList<QPair<QString, QString>> kinds{{tr("PDF File..."), QStringLiteral("pdf")},
                                               {tr("PNG Pictures..."), QStringLiteral("png")},
                                               {tr("JPEG Pictures..."), QStringLiteral("jpeg")},
                                               {tr("HTML File..."), QStringLiteral("html")},
                                               {tr("Text File..."), QStringLiteral("text")}};
    for (const auto &k : kinds) {
        QAction *a = m_exportMenu->addAction(k.first);
        a->setObjectName(QStringLiteral("export_") + k.second);
        const QString kind = k.second;
        // The kind is copied into the closure because k goes out of scope when the loop ends.
        connect(a, &QAction::triggered, this, [this, kind] { exportAs(kind); });
    }
    auto *exportButton = new QToolButton(m_bar);
    exportButton->setText(tr("Export"));
    exportButton->setMenu(m_exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    m_bar->addWidget(exportButton);
    m_bar->addSeparator();

    m_bar->addAction(tr("First"), this, [this] { goToPage(0); });
    m_bar->addAction(tr("Prior"), this, [this] { goToPage(currentPage() - 1); });
    m_pageBox = new QSpinBox(m_bar);
    m_pageBox->setMinimum(1);
    m_bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(m_bar);
    m_bar->addWidget(m_pageCount);
    // updatePageBox sets this value itself, which emits valueChanged; without the flag, that would
    // call goToPage and snap the view to the top of the page while the user scrolls.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_syncingPage)
            goToPage(v - 1);
    });
    m_bar->addAction(tr("Next"), this, [this] { goToPage(currentPage() + 1); });
    m_bar->addAction(tr("Last"), this, [this] { goToPage(pageCount() - 1); });
    m_bar->addSeparator();

    m_zoomBox = new QComboBox(m_bar);
    // The item data is the zoom mode that updateZoom reads: a percentage, 0 for page width, or -1
    // for whole page.
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    m_zoomBox->addItem(tr("Page Width"), 0);
    m_zoomBox->addItem(tr("Whole Page"), -1);
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(100));
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toInt()); });
    m_bar->addWidget(m_zoomBox);
    m_bar->addSeparator();

    m_findEdit = new QLineEdit(m_bar);
    m_findEdit->setPlaceholderText(tr("Find"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(200);
    m_bar->addWidget(m_findEdit);
    // findNext returns false for empty text, so the not-found message appears only when something
    // was typed.
    QAction *find = m_bar->addAction(tr("Find Next"), this, [this] {
        if (!findNext(m_findEdit->text()) && !m_findEdit->text().isEmpty())
            Interaction::current().inform(tr("\"%1\" was not found.").arg(m_findEdit->text()), windowTitle());
    });
    connect(m_findEdit, &QLineEdit::returnPressed, find, &QAction::trigger);
    m_bar->addSeparator();
    m_bar->addAction(tr("Close"), this, &QDialog::accept);
}

// Find state is cleared because object indices refer to the old pages. updateZoom must run before
// goToPage and updatePageBox, because page rectangles and scroll positions depend on the new
// layout.
void PreviewDialog::setReport(PreparedReport report)
{
    m_report = std::move(report);
    setWindowTitle(m_report.name.isEmpty() ? tr("Preview") : tr("Preview - %1").arg(m_report.name));
    m_findPage = m_findObject = -1;
    m_findRect = QRectF();
    m_strip->setHighlight(-1, QRectF());
    updateZoom();
    updatePageBox();
    goToPage(0);
}

// Adds an export supplied by the caller below the built-in ones. Unlike those, no suffix is added
// to the chosen path. Any std::exception from write is shown, using an AppError's own message when
// it is one and what() otherwise.
void PreviewDialog::addExport(const QString &caption, const QString &filter,
                              std::function<void(const QString &path)> write)
{
    m_exportMenu->addSeparator();
    QAction *a = m_exportMenu->addAction(caption);
    connect(a, &QAction::triggered, this, [this, caption, filter, write] {
        const QString path = Interaction::current().saveFileName(caption, QString(), filter);
        if (path.isEmpty())
            return;
        try {
            write(path);
        } catch (const std::exception &e) {
            const auto *app = dynamic_cast<const AppError *>(&e);
            Interaction::current().error(app ? app->message() : QString::fromLocal8Bit(e.what()), windowTitle());
        }
    });
}

// The page is taken at a point one third of the way down the viewport. For example, with scroll
// value 2000 and a viewport 900 px high, the page found is the one at y = 2300.
int PreviewDialog::currentPage() const
{
    if (m_report.pages.isEmpty())
        return 0;
    return m_strip->pageAt(m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() / 3);
}

// Clamping makes Prior on the first page and Next on the last page do nothing harmful. The page's
// top is placed one gap below the top of the viewport.
void PreviewDialog::goToPage(int page)
{
    if (m_report.pages.isEmpty())
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    m_scroll->verticalScrollBar()->setValue(m_strip->pageRect(page).top() - PageStrip::gap);
    updatePageBox();
}

// The current page is read before the relayout, because the new zoom moves every page, and the
// view is then returned to that page.
void PreviewDialog::setZoom(int percent)
{
    m_zoomMode = percent;
    const int index = m_zoomBox->findData(percent);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    const int page = currentPage();
    updateZoom();
    goToPage(page);
}

// In the fit modes, the room is the viewport minus the gaps and 4 px, measured against the first
// page only. For example, an 880 px wide viewport leaves 852 px; an A4 page at 96 dpi is 793.7 px,
// so Page Width gives a zoom of 1.073. Whole Page takes the smaller of the width and height
// factors. With no pages, the mode is used as a percentage and is clamped to 0.1.
void PreviewDialog::updateZoom()
{
    double zoom = m_zoomMode / 100.0;
    if (m_zoomMode <= 0 && !m_report.pages.isEmpty()) {
        const QSizeF mm = m_report.pages.first().size;
        const double pxPerMm = logicalDpiX() / 25.4;
        const QSize room = m_scroll->viewport()->size() - QSize(2 * PageStrip::gap + 4, 2 * PageStrip::gap + 4);
        const double byWidth = room.width() / (mm.width() * pxPerMm);
        const double byHeight = room.height() / (mm.height() * pxPerMm);
        zoom = m_zoomMode == 0 ? byWidth : std::min(byWidth, byHeight);
    }
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    m_strip->setZoom(m_zoom);
}

void PreviewDialog::updatePageBox()
{
    m_syncingPage = true;
    // The maximum is at least 1 because the minimum is 1.
    m_pageBox->setMaximum(std::max(1, pageCount()));
    m_pageBox->setValue(currentPage() + 1);
    m_pageCount->setText(tr(" of %1 ").arg(pageCount()));
    m_syncingPage = false;
}

void PreviewDialog::scrolled()
{
    updatePageBox();
}

// Continues from the object after the last match, then moves on to object 0 of each later page.
// Only Memo objects are searched, without regard to case. A fresh search (-1, -1) starts at page
// 0, object 0. Reaching the end clears the state and the highlight, so the next search starts
// again from the first page.
bool PreviewDialog::findNext(const QString &text)
{
    if (text.isEmpty())
        return false;
    int page = m_findPage < 0 ? 0 : m_findPage;
    int object = m_findObject + 1;
    for (; page < pageCount(); ++page, object = 0) {
        const auto &objects = m_report.pages[page].objects;
        for (; object < objects.size(); ++object) {
            const PreparedObject &o = objects[object];
            if (o.kind == ObjectKind::Memo && o.text.contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findObject = object;
                m_findRect = o.rect;
                m_strip->setHighlight(page, o.rect);
                const QRect r = m_strip->pageRect(page);
                // The match's centre is converted from millimetres to strip pixels and scrolled
                // into view with margins of 50 × 100 px.
                m_scroll->ensureVisible(r.left() + int(o.rect.center().x() * m_strip->pxPerMm()),
                                        r.top() + int(o.rect.center().y() * m_strip->pxPerMm()), 50, 100);
                updatePageBox();
                return true;
            }
        }
    }
    m_findPage = m_findObject = -1;
    m_findRect = QRectF();
    m_strip->setHighlight(-1, QRectF());
    return false;
}

void PreviewDialog::print(QPrinter &printer) const
{
    if (m_report.pages.isEmpty())
        return;
    // With full-page mode, zero margins and the first page's size, page millimetres are measured
    // from the paper edge.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(m_report.pages.first().size, QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setDocName(m_report.name);
    int from = 1, to = pageCount();
    // A range is applied only when the user chose one. A toPage of 0 means up to the last page;
    // for example, 3 to 0 on a 10-page report prints pages 3 to 10.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(pageCount(), printer.toPage() > 0 ? printer.toPage() : pageCount());
    }
    QPainter painter(&printer);
    const double dpi = printer.resolution();
    for (int i = from; i <= to; ++i) {
        // A new sheet is started between pages, never before the first one.
        if (i > from)
            printer.newPage();
        paintPage(painter, m_report.pages[i - 1], dpi);
    }
}

void PreviewDialog::printWithDialog()
{
    if (m_report.pages.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(m_report.pages.first().size, QPageSize::Millimeter));
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    // The dialog allows page ranges, limited to the report's pages.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    print(printer);
}

QString PreviewDialog::askSaveFile(const QString &title, const QString &filter, const QString &suffix)
{
    QString path = Interaction::current().saveFileName(title, QString(), filter);
    // The suffix is added only when the path contains no dot anywhere.
    if (!path.isEmpty() && !path.contains(QLatin1Char('.')))
        path += QLatin1Char('.') + suffix;
    return path;
}

void PreviewDialog::exportAs(const QString &kind)
{
    QString error;
    bool ok = true;
    if (kind == u"pdf") {
        const QString path = askSaveFile(tr("Export to PDF"), tr("PDF files (*.pdf)"), QStringLiteral("pdf"));
        if (path.isEmpty())
            return;
        ok = exportPdf(m_report, path, &error);
    } else if (kind == u"png" || kind == u"jpeg") {
        const bool png = kind == u"png";
        const QString path = askSaveFile(png ? tr("Export to PNG") : tr("Export to JPEG"),
                                         png ? tr("PNG pictures (*.png)") : tr("JPEG pictures (*.jpg *.jpeg)"),
                                         png ? QStringLiteral("png") : QStringLiteral("jpg"));
        if (path.isEmpty())
            return;
        // Pictures are written at 150 dpi.
        ok = exportImages(m_report, path, png ? "PNG" : "JPEG", 150, nullptr, &error);
    } else if (kind == u"html") {
        const QString path = askSaveFile(tr("Export to HTML"), tr("HTML files (*.html *.htm)"), QStringLiteral("html"));
        if (path.isEmpty())
            return;
        ok = exportHtml(m_report, path, &error);
    } else if (kind == u"text") {
        const QString path = askSaveFile(tr("Export to Text"), tr("Text files (*.txt)"), QStringLiteral("txt"));
        if (path.isEmpty())
            return;
        ok = exportText(m_report, path, &error);
    }
    // An unrecognised kind leaves ok true, so no error is shown.
    if (!ok)
        Interaction::current().error(error, windowTitle());
}

void PreviewDialog::savePrepared()
{
    const QString path = askSaveFile(tr("Save Prepared Report"), tr("Prepared reports (*.brp)"), QStringLiteral("brp"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Interaction::current().error(QStringLiteral("%1: %2").arg(path, file.errorString()), windowTitle());
        return;
    }
    m_report.save(file);
}

void PreviewDialog::openPrepared()
{
    const QString path =
        Interaction::current().openFileName(tr("Open Prepared Report"), QString(), tr("Prepared reports (*.brp)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    PreparedReport loaded;
    // An open failure and a load failure give the same message, and the report already shown is
    // kept.
    if (!file.open(QIODevice::ReadOnly) || !loaded.load(file)) {
        Interaction::current().error(tr("%1 is not a prepared report.").arg(path), windowTitle());
        return;
    }
    setReport(std::move(loaded));
}

// Home and End move only when Ctrl is held. Any key not handled here goes to QDialog, which keeps
// its usual behaviour, such as Escape closing the dialog.
void PreviewDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        goToPage(currentPage() + 1);
        return;
    case Qt::Key_PageUp:
        goToPage(currentPage() - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            goToPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            goToPage(pageCount() - 1);
            return;
        }
        break;
    case Qt::Key_F:
        if (event->modifiers() & Qt::ControlModifier) {
            m_findEdit->setFocus();
            m_findEdit->selectAll();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void PreviewDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The fit modes depend on the viewport's size, so they are recomputed; a fixed percentage is
    // not affected.
    if (m_zoomMode <= 0)
        updateZoom();
}

} // namespace report

/*
 * Lays out a report for TReportForm and sends it to a spool or to a printer canvas. A run goes
 * Setup, BeginReport, heading items, then cells, line ends, boxes and pictures, and ends with
 * EndReport or StopReport. Each cell passes through SetColumnData, which starts a page and replays
 * the heading when the line would pass the bottom, then spools a row or draws it. The printer
 * starts only with the first output, in written(). EndReport turns the spool into a text file or a
 * preview document, or ends the printer job.
 */
#include "core/reports/report_writer.h"

#include <QDir>
#include <QLocale>
#include <cmath>

#include "core/data/paths.h"
#include "core/reports/report_printer.h"
#include "core/reports/report_text_file.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"

namespace tolvenix {
namespace {

// Set by the windows and not owned here; nullptr while none is installed.
ReportPreviewHost* g_previewHost = nullptr;
ReportRunProgress* g_shownProgress = nullptr;

QString& practiceName() {
    static QString name;
    return name;
}

// Dates are always in US English and come from the application Clock.
QString englishDate(const QString& format) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(Clock::instance().now().date(), format);
}

SpoolRow codeRow(int code) {
    SpoolRow row;
    row.Code = code;
    return row;
}

// Rounds halves away from zero: 10.8 becomes 11 and 10.5 becomes 11.
int roundPoints(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

ReportPreviewHost* ReportPreviewHost::instance() {
    return g_previewHost;
}
void ReportPreviewHost::install(ReportPreviewHost* host) {
    g_previewHost = host;
}

ReportRunProgress* ReportRunProgress::Shown() {
    return g_shownProgress;
}
void ReportRunProgress::SetShown(ReportRunProgress* progress) {
    g_shownProgress = progress;
}

void TReportForm::SetPracticeName(const QString& name) {
    practiceName() = name;
}

TReportForm::TReportForm() {
    Setup();
}

void TReportForm::Setup() {
    // Resets the inherited page setup too, so margins, fonts and columns must be set after Setup;
    // FontScale then takes the default base.
    static_cast<ReportPageSetup&>(*this) = ReportPageSetup();
    PreviewMode = false;
    TextFileMode = false;
    FormFeeds = false;
    AskAppend = false;
    TextFileName.clear();
    CPI = 10;
    LeftOffset = 0;
    LineFontSize = 0;
    BaseFontSize = 9;
    PageNo = 0;
    ClientPageNo = 0;
    PageCount = 1;
    FontScale = FontScaleBase;
    HorizontalOffset = 0;
    HeadingTopOffset = 0;
    FontCount = 0;
    ColumnCount = 0;
    HeadingCount = 0;
    OnHeading = nullptr;
    StripText.clear();
    ReportTitle.clear();
    Logo = QImage();
    ReportDate = Clock::instance().now();
    SetCanvas();
}

void TReportForm::SetCanvas() {
    ReportLimits limits;
    // Text files measure on the virtual page with base size 12. A printer's own limits are used
    // only once Printing is on and a device exists, which BeginReport arranges.
    if (TextFileMode) {
        limits = VirtualPageLimits(*this);
        BaseFontSize = 12;
    } else {
        limits = Printing && m_device ? PrinterLimits(*this, *m_device) : VirtualPageLimits(*this);
        BaseFontSize = 9;
    }
    LeftLimit = limits.Left;
    TopLimit = limits.Top;
    RightLimit = limits.Right;
    BottomLimit = limits.Bottom;
    // Row at the bottom limit counts as a full page, so the next cell starts a page with its
    // heading.
    Row = BottomLimit;
    LineFontSize = 0;
    if (m_canvas) m_canvas->setLimits(limits);
}

void TReportForm::MarginSet(double left, double top, double right, double bottom) {
    MarginLeft = left;
    MarginTop = top;
    MarginRight = right;
    MarginBottom = bottom;
    // Recomputes the limits and leaves Row at the bottom, so output after a margin change goes on
    // a new page.
    SetCanvas();
}

QString* TReportForm::SetHeading(int type, double colOrX, double width, const QString& text,
                                 int justify, int font) {
    // Past 101 items, the text lands in one scratch string that the next overflowing call
    // overwrites; changing it through the answer affects nothing printed.
    if (HeadingCount >= kReportHeadings) {
        m_scratchHeading = text;
        return &m_scratchHeading;
    }
    HeadingItem& item = Headings[HeadingCount++];
    item = HeadingItem{type, colOrX, width, text, justify, font};
    return &item.Text;
}

void TReportForm::HeadingNewLine() {
    if (HeadingCount >= kReportHeadings) return;
    Headings[HeadingCount++] = HeadingItem{};
}

bool TReportForm::BeginReport() {
    PageNo = 0;
    // The heading table is cleared here, so heading items must be set after BeginReport; any set
    // before it are lost.
    HeadingCount = 0;
    FontScale = FontScaleBase;
    m_spoolStatus = {};
    m_document.reset();
    m_written = false;
    m_printerFailed = false;
    // Spool mode takes a fresh spool file. Otherwise, unless Printing was already set, the printer
    // dialogs supply a device; having no dialogs, or a cancel, ends the run.
    if (SpoolMode) {
        auto spool = ReportSpool::create(DataDir());
        if (!spool.ok()) {
            Messages::statusError(spool.status());
            return false;
        }
        m_spool = std::move(spool.value());
    } else if (!Printing) {
        ReportPrinterDialogs* dialogs = ReportPrinterDialogs::instance();
        std::unique_ptr<QPagedPaintDevice> device = dialogs ? dialogs->setupPrinter() : nullptr;
        if (!device) return false;
        m_device = std::move(device);
        Printing = true;
    }
    // The limits are taken again now that the destination is known; the current FontScale is kept
    // for the printer canvas.
    SetCanvas();
    m_printScale = FontScale;
    return true;
}

// The printer starts with the first thing written, so that a run that writes nothing sends no
// blank page to it.
bool TReportForm::written() {
    // The run counts as written before any printer check, so a failed printer does not also bring
    // the nothing-to-print message. After one failure, every later call answers false without
    // trying or telling again.
    m_written = true;
    if (!Printing || m_canvas) return true;
    if (m_printerFailed || !m_device) return false;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(m_device.get())) {
        m_printerFailed = true;
        Messages::error(kPrinterNotStartedMessage);
        return false;
    }
    m_painter = std::move(painter);
    m_canvas = std::make_unique<ReportCanvas>(
        m_painter.get(), *this, ReportLimits{LeftLimit, TopLimit, RightLimit, BottomLimit},
        ReportCanvas::Paper, m_printScale);
    return true;
}

void TReportForm::SetColumn(int column, const QString& text, int justify, int font) {
    SetColumnData(1, column, 0, 0, text, justify, font);
}

void TReportForm::SetColumnPos(double x, double width, const QString& text, int justify, int font) {
    SetColumnData(2, x, 0, width, text, justify, font);
}

QString TReportForm::substituteCellToken(const QString& text) const {
    // Only a cell whose whole text is a token, in any case, is replaced: "[Page]" on page 3
    // becomes "Page 3".
    if (text.compare(QLatin1String("[Page]"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Page %1").arg(PageNo);
    }
    if (text.compare(QLatin1String("[ClientPage]"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Page %1").arg(ClientPageNo);
    }
    if (text.compare(QLatin1String("[Date]"), Qt::CaseInsensitive) == 0) {
        return englishDate(QStringLiteral("dddd, MMMM d, yyyy"));
    }
    return text;
}

QString TReportForm::substituteHeadingToken(const QString& text) const {
    QString token = text.trimmed().toUpper();
    if (token == QLatin1String("{DATE}")) return englishDate(QStringLiteral("MMMM d, yyyy"));
    if (token == QLatin1String("{PAGE}")) return QStringLiteral("Page %1").arg(PageNo);
    if (text.compare(QLatin1String("{NAME}"), Qt::CaseInsensitive) == 0) return practiceName();
    return text;
}

void TReportForm::SetColumnData(int type, double colOrX, int row, double width,
                                const QString& textArg, int justify, int font) {
    if (!written()) return;
    QString text = textArg;
    // Every character found in StripText is removed wherever it occurs in the text.
    for (QChar c : StripText) text.remove(c);
    if (row != 0) Row = row;
    if (font < 0 || font >= kReportFonts) font = 0;
    // The size is the font size times FontScale, rounded: 9 at 1.2 gives 11. The line keeps its
    // largest cell size for NewLine.
    int size = roundPoints(Fonts[font].Size * FontScale);
    LineFontSize = std::max(LineFontSize, size);
    text.truncate(kReportCellText);

    // Cells of the heading itself never start a page, so a heading taller than the page ends.
    if ((SpoolMode || Printing) && !m_inHeading && Row + LineFontSize > BottomLimit - TopLimit) {
        // BottomLimit 720, TopLimit 0, Row 715 and an 11-point cell give 726 > 720, so a page
        // starts. While PageNo is 0 no feed is sent, so the first page has nothing before it.
        if (PageNo > 0) PageFeed();
        // The heading's lines advance by their own fonts, on the first page as after a feed
        // (a derived heading need not clear the size). The size of the cell that started the
        // page was counted before the heading, so it is not counted again: the line's later
        // cells count theirs, and a line of that one cell alone advances by the base size.
        LineFontSize = 0;
        m_inHeading = true;
        PrintHeading();
        m_inHeading = false;
    }
    // Tokens after the page break, so a cell that starts a page shows that page's number.
    text = substituteCellToken(text);

    double xOffset = HorizontalOffset * 72;
    if (SpoolMode) {
        SpoolRow r = codeRow(kSpoolText);
        r.Type = type;
        r.Col = colOrX;
        r.Row = Row;
        // Column cells spool no width; the text renderer takes it from the column table.
        r.Width = type == 1 ? 0 : width;
        r.Font = font;
        r.Text = text;
        r.Justify = justify;
        r.XOffset = xOffset;
        spool(std::move(r));
    } else if (m_canvas) {
        m_canvas->drawCell(type, colOrX, Row, width, text, justify, font, xOffset);
    }
}

void TReportForm::NewLine() {
    // NewLine does not go through written(), so line ends alone never count as output or start the
    // printer.
    if (SpoolMode) spool(codeRow(kSpoolLineEnd));
    if (LineFontSize == 0) LineFontSize = BaseFontSize;
    // A fixed LineHeight in inches wins: 0.25 gives 18 points. Otherwise the line's largest size
    // is multiplied by LineFactor: 11 at 1.2 gives 13. An empty line uses BaseFontSize, so 9 gives
    // 11.
    Row += LineHeight != 0 ? roundPoints(LineHeight * 72) : roundPoints(LineFontSize * LineFactor);
    LineFontSize = 0;
}

void TReportForm::PageBreak() {
    // No feed here: the next cell finds the page full and starts one itself.
    Row = BottomLimit;
    LineFontSize = 0;
}

void TReportForm::PageFeed() {
    // Spool mode writes only a feed row; a printer gets the page footer, then a new sheet. Row 0
    // is the top of the new page.
    if (!written()) return;
    if (SpoolMode) {
        spool(codeRow(kSpoolPageFeed));
    } else if (m_canvas) {
        m_canvas->drawFooter();
        m_device->newPage();
    }
    Row = 0;
    LineFontSize = 0;
    ++PageCount;
}

void TReportForm::PrintHeading() {
    // Row starts at HeadingTopOffset, and both page counters advance. An OnHeading hook replaces
    // the stored items entirely; otherwise the items replay through SetColumnData, with the page
    // check held off by m_inHeading when called from there.
    LineFontSize = 0;
    Row = roundPoints(HeadingTopOffset * 72);
    ++PageNo;
    ++ClientPageNo;
    if (OnHeading) {
        OnHeading();
        return;
    }
    for (int i = 0; i < HeadingCount; ++i) {
        const HeadingItem& item = Headings[i];
        if (item.Type == 0) {
            NewLine();
        } else {
            SetColumnData(item.Type, item.ColOrX, 0, item.Width, substituteHeadingToken(item.Text),
                          item.Justify, item.Font);
        }
    }
}

void TReportForm::DrawBox(double x, double y, double width, double height, int pen, int printColor,
                          int previewColor) {
    if (!written()) return;
    // A y of 0 stands for the current Row. Boxes and pictures never start a page themselves.
    if (y == 0) y = Row;
    if (SpoolMode) {
        SpoolRow r = codeRow(kSpoolBox);
        r.Col = x;
        r.Row = y;
        r.Width = width;
        r.Height = height;
        r.Style = pen;
        r.PrnColor = printColor;
        r.PreColor = previewColor;
        spool(std::move(r));
    } else if (m_canvas) {
        m_canvas->drawBox(x, y, width, height, pen, printColor);
    }
}

void TReportForm::PrintImage(const QImage& picture, double x, double y, double width) {
    if (!written()) return;
    if (y == 0) y = Row;
    if (SpoolMode) {
        SpoolRow r = codeRow(kSpoolPicture);
        r.Col = x;
        r.Row = y;
        r.Width = width;
        r.Picture = picture;
        spool(std::move(r));
    } else if (m_canvas) {
        m_canvas->drawPicture(picture, x, y, width);
    }
}

void TReportForm::spool(SpoolRow row) {
    if (!m_spool) return;
    // Each row is stamped with the current page number. Only the first append failure is kept;
    // writing goes on, and EndReport reports the failure.
    row.Page = PageNo;
    db::Status st = m_spool->append(row);
    if (!st.ok() && m_spoolStatus.ok()) m_spoolStatus = st;
}

void TReportForm::WriteCancelled() {
    // Two line ends, then the notice at the left edge, 288 points (4 inches) wide.
    NewLine();
    NewLine();
    SetColumnPos(0, 288, kPrintingCancelled, 0, 0);
}

bool TReportForm::endPrinting() {
    // A footer is drawn only for a page with something on it: Row past 0 and not left at the
    // bottom by PageBreak or SetCanvas.
    if (Row > 0 && Row != BottomLimit) m_canvas->drawFooter();
    // The canvas goes before the painter ends, since the canvas was given that painter to draw
    // with.
    m_canvas.reset();
    const bool ended = m_painter->end();
    m_painter.reset();
    m_device.reset();
    Printing = false;
    if (!ended) Messages::error(kPrinterNotFinishedMessage);
    return ended;
}

bool TReportForm::StopReport() {
    // Dropping the spool removes its file, so a broken run leaves no preview or text file.
    m_spool.reset();
    if (Printing && m_canvas) return endPrinting();
    // The printer was chosen but never started: nothing was sent to it.
    m_device.reset();
    Printing = false;
    return true;
}

bool TReportForm::EndReport() {
    if (!m_written) {
        // The run selected nothing: no blank page, preview or file, and a word why.
        m_spool.reset();
        m_device.reset();
        Printing = false;
        if (ReportRunProgress* shown = ReportRunProgress::Shown()) shown->Finished();
        Messages::information(kNothingToPrintMessage);
        return false;
    }
    if (SpoolMode && m_spool) {
        db::Status st = m_spoolStatus;
        // Text file mode writes straight from the spool and releases it, so the rows are never all
        // held in memory.
        if (st.ok() && TextFileMode) {
            // A relative name is taken in the data folder, which is shared and writable.
            QString file = QDir(DataDir()).absoluteFilePath(TextFileName);
            TextFileOptions options{file, CPI, LeftOffset, FormFeeds, AskAppend};
            st = WriteReportTextFile(*m_spool, *this, options);
            m_spool.reset();
        }
        // Preview mode reads every row; the document then takes ownership of the spool.
        db::Result<QList<SpoolRow>> rows = QList<SpoolRow>{};
        if (st.ok() && !TextFileMode) {
            rows = m_spool->readRows();
            st = rows.status();
        }
        if (!st.ok()) {
            m_spool.reset();
            Messages::statusError(st);
            return false;
        }
        if (TextFileMode) return true;
        m_document = std::make_shared<ReportDocument>(static_cast<const ReportPageSetup&>(*this),
                                                      std::move(m_spool), rows.value());
        PageNo = 1;
        if (ReportPreviewHost* host = ReportPreviewHost::instance()) host->showPreview(m_document);
        return true;
    }
    // The printer job is ended only if the printer was started; a failed start returns false here,
    // its message already shown by written().
    if (Printing && m_canvas && !endPrinting()) return false;
    if (m_printerFailed) {
        m_device.reset();
        Printing = false;
        return false;
    }
    return true;
}

double TReportForm::PixelsPerInchX() const {
    // Without a device, a point counts as a pixel: 72 per inch.
    return m_device ? m_device->logicalDpiX() : 72;
}
double TReportForm::PixelsPerInchY() const {
    return m_device ? m_device->logicalDpiY() : 72;
}

}  // namespace tolvenix

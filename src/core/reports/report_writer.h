#pragma once

#include <QDateTime>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "core/reports/report_canvas.h"
#include "core/reports/report_replay.h"
#include "core/reports/report_spool.h"
#include "core/reports/report_types.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// Shows a finished spooled report. The windows install the preview window; without a host the
// document stays with the writer (TReportForm::Document).
class ReportPreviewHost {
public:
    virtual ~ReportPreviewHost() = default;
    virtual void showPreview(std::shared_ptr<ReportDocument> document) = 0;

    static ReportPreviewHost* instance();
    static void install(ReportPreviewHost* host);  // the caller keeps ownership
};

// The cancel flag of a long print run (the "Reports" progress window), polled between records.
class ReportRunProgress {
public:
    virtual ~ReportRunProgress() = default;
    // Lets the message loop run, then answers whether Cancel was pressed.
    virtual bool Cancelled() = 0;
    // The run's checks and questions are done and its printer chosen: the window comes up now,
    // so that it never stands beside a question or a refusal.
    virtual void Started() {}
    // The run wrote nothing: the window goes before the writer says so, for the same reason.
    virtual void Finished() {}

    // The progress window a run has shown and not yet finished (nullptr: none); the window
    // registers itself as it comes up and leaves.
    static ReportRunProgress* Shown();
    static void SetShown(ReportRunProgress* progress);
};

inline const QString kPrintingCancelled = QStringLiteral("** PRINTING CANCELLED **");
// Said by every run whose selection gave nothing to print, in place of a blank page.
inline const QString kNothingToPrintMessage = QStringLiteral("There is nothing to print.");
inline const QString kPrinterNotStartedMessage =
    QStringLiteral("The printer could not be started.");
inline const QString kPrinterNotFinishedMessage =
    QStringLiteral("The printer could not finish the report.");

// The report writer. A caller makes one writer per report, sets it up, writes cells, lines,
// boxes and pictures in reading order and ends it; the writer breaks pages and repeats the
// heading. Output goes to the spool (preview, or a text file at the end) or straight to a
// printer. Positions are points from the printable area's top-left corner. Every run that began
// ends with EndReport, or with StopReport when it stops on a failure; the caller frees the writer
// after that (its destruction ends nothing). A preview keeps the finished document alive.
class TReportForm : public ReportPageSetup {
public:
    TReportForm();
    virtual ~TReportForm() = default;
    TReportForm(const TReportForm&) = delete;
    TReportForm& operator=(const TReportForm&) = delete;

    // Destination.
    bool SpoolMode = false;
    bool PreviewMode = false;
    bool Printing = false;
    bool TextFileMode = false;
    bool FormFeeds = false;
    bool AskAppend = false;  // electronic-claims mode of the text file
    QString TextFileName;
    int CPI = 10;
    int LeftOffset = 0;

    // Layout state.
    int LeftLimit = 0, TopLimit = 0, RightLimit = 0, BottomLimit = 0;
    int Row = 0;
    int LineFontSize = 0;
    int BaseFontSize = 9;
    int PageNo = 0;
    int ClientPageNo = 0;
    int PageCount = 1;
    double FontScale = 1.0;
    double HorizontalOffset = 0;  // inches added to the x of every text cell
    double HeadingTopOffset = 0;  // inches: the row a page heading starts on
    int FontCount = 0;            // fonts in use (informational for callers)
    int ColumnCount = 0;
    int HeadingCount = 0;
    std::array<HeadingItem, kReportHeadings> Headings;
    std::function<void()> OnHeading;
    QString StripText;
    QString ReportTitle;
    QImage Logo;
    QDateTime ReportDate;

    // The practice name printed by the heading token "{NAME}".
    static void SetPracticeName(const QString& name);

    void Setup();
    void MarginSet(double left, double top, double right, double bottom);
    // Answers the stored text of the item, which the caller may change for later pages. Items
    // beyond the table are ignored (the answer is then a scratch text).
    QString* SetHeading(int type, double colOrX, double width, const QString& text, int justify,
                        int font);
    void HeadingNewLine();
    // False when the printer set-up is cancelled or the spool cannot be created.
    bool BeginReport();
    void SetColumn(int column, const QString& text, int justify, int font);
    void SetColumnPos(double x, double width, const QString& text, int justify, int font);
    void SetColumnData(int type, double colOrX, int row, double width, const QString& text,
                       int justify, int font);
    void NewLine();
    void PageBreak();
    void PageFeed();
    void DrawBox(double x, double y, double width, double height, int pen, int printColor,
                 int previewColor);
    void PrintImage(const QImage& picture, double x, double y, double width);
    // Starts a page and writes the heading; TStatement and TInsurance override it.
    virtual void PrintHeading();
    // False when the output could not be finished (the error has been shown), or when the run
    // wrote nothing: then no page, preview or file comes out, and kNothingToPrintMessage is said.
    bool EndReport();

    // A run that stops on a failure (told by it) before its end: a printer's job ends with the
    // pages it was given; a spooled report is dropped (no preview or file of a broken run).
    // False when the printer could not finish the job, which is told.
    bool StopReport();

    // What a run writes when it sees its progress window's cancel flag.
    void WriteCancelled();

    // The finished spooled report after EndReport in spool mode.
    std::shared_ptr<ReportDocument> Document() const { return m_document; }
    double PixelsPerInchX() const;
    double PixelsPerInchY() const;

private:
    void SetCanvas();
    // Something is written: the printer starts at the first of it; false when it cannot.
    bool written();
    void spool(SpoolRow row);
    QString substituteCellToken(const QString& text) const;
    QString substituteHeadingToken(const QString& text) const;
    // Ends the printer's job; false when it could not be finished (told).
    bool endPrinting();

    std::unique_ptr<ReportSpool> m_spool;
    db::Status m_spoolStatus;
    std::shared_ptr<ReportDocument> m_document;
    std::unique_ptr<QPagedPaintDevice> m_device;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<ReportCanvas> m_canvas;
    QString m_scratchHeading;
    bool m_inHeading = false;
    bool m_written = false;
    bool m_printerFailed = false;
    double m_printScale = 1.0;  // the font scale the report began with, for the printer's canvas
};

}  // namespace tolvenix

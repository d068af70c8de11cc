#pragma once

#include <QString>
#include <functional>

#include "billing/reports/financial_report_options.h"

namespace tolvenix {

class TReportForm;

// Where a run's report goes.
struct ReportDestination {
    enum class Kind { Printer, Preview, TextFile };
    Kind kind = Kind::Preview;
    QString textFile;  // for TextFile: a name in the data folder or a full path
};

// Font numbers of the financial reports.
enum FinancialFont { kFontBody = 0, kFontBodyBold = 1, kFontTitle = 2, kFontPractice = 3,
                     kFontSerif = 4, kFontHeading = 5 };
inline constexpr int kLeftAlign = 0;
inline constexpr int kCentre = 1;
inline constexpr int kRightAlign = 2;

// The frame every printed financial report shares: footer, destination, margins, the font
// scale 0.9, the font table and the page heading.
class FinancialReportFrame {
public:
    FinancialReportFrame(TReportForm& report, const TranJournalOptions& options,
                         const PracticeReportSettings& practice);

    // Sets the writer up and begins the report; false when that fails (printer set-up
    // cancelled, no spool).
    bool Begin(const ReportDestination& destination, bool oneInchMargins = false);
    // The margins of the frame again (the day sheet's summaries start a page this way).
    void SetMargins();
    // Replaces the page heading: practice name, page number, title, date line, the report's
    // column heading lines, then a rule across the page (unless the report rules its columns
    // itself). Gives the stored title, which a report may change for later pages.
    QString* Heading(const QString& title, const std::function<void()>& columnHeadings,
                     bool fullWidthRule = true);
    // The column layout of the column reports: text columns of the given widths (0: what the
    // page leaves) with 4-point gaps between them.
    void SetColumns(std::initializer_list<double> widths);
    double PageWidth() const;

    // The end of a run: the cancel line when cancelled, then the end of the report.
    bool End(bool cancelled);

    TReportForm& Report() { return m_report; }

private:
    TReportForm& m_report;
    const TranJournalOptions& m_options;
    const PracticeReportSettings& m_practice;
    bool m_oneInchMargins = false;
};

}  // namespace tolvenix

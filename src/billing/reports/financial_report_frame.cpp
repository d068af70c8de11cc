/*
 * Builds the page frame that every printed financial report shares on one TReportForm. Begin sets
 * the footer lines, the destination flags, the text pitch, the margins and the font scale, starts
 * the report, and then loads the six-font table that FinancialFont indexes. Heading rebuilds the
 * page heading from nothing on each call, and SetColumns turns a list of text-column widths into
 * the writer's column array, with gap columns between them. The bodies call Begin first, then
 * Heading and SetColumns, and End last; PageWidth reads the writer's left and right limits.
 */
#include "billing/reports/financial_report_frame.h"

#include "core/reports/report_writer.h"

namespace tolvenix {
namespace {

// Written into FontScaleBase before BeginReport, so it applies to every font the report loads.
constexpr double kFontScale = 0.9;
// The width of the gap column that SetColumns puts between each pair of text columns.
constexpr double kColumnGap = 4;
constexpr int kTextCharactersPerInch = 15;

}  // namespace

FinancialReportFrame::FinancialReportFrame(TReportForm& report, const TranJournalOptions& options,
                                           const PracticeReportSettings& practice)
    : m_report(report), m_options(options), m_practice(practice) {}

bool FinancialReportFrame::Begin(const ReportDestination& destination, bool oneInchMargins) {
    TReportForm& r = m_report;
    r.Setup();
    r.FooterLine1 = FooterLine1(m_practice);
    r.FooterLine2 = FooterLine2(m_options);
    r.FooterRule = true;
    r.FooterFont = ReportFont{QStringLiteral("Arial"), 8, 0, kColorBlack};
    // Preview and text file both set SpoolMode; PreviewMode and TextFileMode then tell them apart,
    // and only Printer leaves all three false.
    r.SpoolMode = destination.kind != ReportDestination::Kind::Printer;
    r.PreviewMode = destination.kind == ReportDestination::Kind::Preview;
    r.TextFileMode = destination.kind == ReportDestination::Kind::TextFile;
    r.TextFileName = destination.textFile;
    // Condensed, so that the amount columns keep every digit.
    r.CPI = kTextCharactersPerInch;
    m_oneInchMargins = oneInchMargins;
    // The margins are set before BeginReport, and SetMargins can set them again later from the
    // kept flag.
    SetMargins();
    r.FontScaleBase = kFontScale;
    if (!r.BeginReport()) return false;
    // The order must match FinancialFont: body, body bold, title, practice, serif, heading. The
    // table is loaded only after BeginReport has succeeded.
    const ReportFont fonts[] = {{QStringLiteral("Arial"), 9, 0, kColorBlack},
                                {QStringLiteral("Arial"), 9, kFontBold, kColorBlack},
                                {QStringLiteral("Arial"), 14, kFontBold, kColorBlack},
                                {QStringLiteral("Times Roman"), 18, kFontBold, kColorBlack},
                                {QStringLiteral("Times Roman"), 10, 0, kColorBlack},
                                {QStringLiteral("Arial"), 10, 0, kColorBlack}};
    for (size_t i = 0; i < std::size(fonts); ++i) r.Fonts[i] = fonts[i];
    r.FontCount = int(std::size(fonts));
    return true;
}

void FinancialReportFrame::SetMargins() {
    if (m_oneInchMargins)
        m_report.MarginSet(1, 1, 1, 1);
    else
        m_report.MarginSet(0.75, 0.5, 0.75, 1.0);
}

double FinancialReportFrame::PageWidth() const {
    return m_report.RightLimit - m_report.LeftLimit;
}

QString* FinancialReportFrame::Heading(const QString& title,
                                       const std::function<void()>& columnHeadings,
                                       bool fullWidthRule) {
    TReportForm& r = m_report;
    const double width = PageWidth();
    // Resetting the count makes each call replace the heading instead of adding to the old one.
    r.HeadingCount = 0;
    r.ReportTitle = title;
    r.SetHeading(2, 0, width, m_practice.name, kCentre, kFontPractice);
    // Three blank heading lines below the practice name, before the page number line.
    for (int i = 0; i < 3; ++i) r.HeadingNewLine();
    r.SetHeading(2, 0, width, QStringLiteral("[Page]"), kRightAlign, kFontHeading);
    r.HeadingNewLine();
    // The caller gets this pointer so it can change the title for later pages.
    QString* stored = r.SetHeading(2, 0, width, title, kCentre, kFontTitle);
    r.HeadingNewLine();
    r.SetHeading(2, 0, width, GetReportDateStr(m_options), kCentre, kFontHeading);
    r.HeadingNewLine();
    r.HeadingNewLine();
    if (columnHeadings) columnHeadings();
    if (fullWidthRule) {
        r.SetHeading(2, 0, width, QStringLiteral("\\-"), kLeftAlign, kFontBodyBold);
        r.HeadingNewLine();
    }
    return stored;
}

// Example: {60, 0, 60, 60, 60, 60} gives fixed = 300 + 4 × 5 = 320. The 0 column gets PageWidth()
// − 320, text lands in columns 0, 2, … 10, and ColumnCount is 11.
void FinancialReportFrame::SetColumns(std::initializer_list<double> widths) {
    TReportForm& r = m_report;
    double fixed = 0;
    for (double w : widths) fixed += w;
    fixed += kColumnGap * double(widths.size() - 1);
    int column = 0;
    for (double w : widths) {
        if (column > 0) r.ColumnWidths[size_t(column++)] = kColumnGap;
        r.ColumnWidths[size_t(column++)] = w > 0 ? w : PageWidth() - fixed;
    }
    r.ColumnCount = column;
}

bool FinancialReportFrame::End(bool cancelled) {
    // The cancel line is written before EndReport, so it is the last thing in the report.
    if (cancelled) m_report.WriteCancelled();
    return m_report.EndReport();
}

}  // namespace tolvenix

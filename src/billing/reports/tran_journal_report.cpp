// The transaction journal and the day sheet's detail: one block per line, subtotals per
// provider, report totals by code type and the accounts receivable.
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <array>
#include <vector>

#include "billing/reports/financial_run.h"
#include "billing/reports/report_formats.h"
#include "billing/reports/tally_table.h"
#include "core/reports/report_writer.h"
#include "core/text/currency_text.h"
#include "core/text/field_text.h"
#include "core/text/money.h"

namespace tolvenix {
namespace {

// After 999 provider rows every further line goes to "Other", even one of a provider that already
// has a row.
constexpr int kProviderRows = 999;
// Provider names are cut to 10 characters before lookup, so employees alike in their first ten
// characters share a row.
constexpr int kProviderNameLength = 10;
constexpr double kAmountX = 435;
constexpr double kAmountWidth = 69;
constexpr double kNotesX = 249;
// Used twice: times the screen's dpi as the wrapping width, and times 72 as the printed width of
// the notes column.
constexpr double kNotesWidthInches = 1.75;
// Block headings take the left of the label area and the right-aligned labels the rest, so the
// two share a line in the text file as on paper.
constexpr double kHeadingWidth = 240;

// charges and payments are sums of signed EXTENDED as stored. Unlike TallyTotals, payments are not
// negated, so a balance is charges plus payments.
struct ProviderTotalsRow {
    QString provider;
    double charges = 0;
    double payments = 0;
    std::array<double, kCodeTypeCount> types{};
};

// The journal's sums: per provider in order of first appearance, and for the run.
class ProviderTotals {
public:
    // A type of -1 (a code not on file or outside the six) adds to the charge or payment sum but
    // to no type, which makes reconciled() false for the whole run.
    void add(const std::string& employee, bool payment, int type, double amount) {
        QString name = QString::fromStdString(employee).left(kProviderNameLength);
        if (int(m_rows.size()) >= kProviderRows) name = kOtherRow;
        ProviderTotalsRow& r = row(name);
        (payment ? r.payments : r.charges) += amount;
        (payment ? m_run.payments : m_run.charges) += amount;
        if (type >= 0) {
            r.types[size_t(type)] += amount;
            m_run.types[size_t(type)] += amount;
        }
    }
    const std::vector<ProviderTotalsRow>& rows() const { return m_rows; }
    const ProviderTotalsRow& run() const { return m_run; }
    // Every line was of one of the six code types.
    bool reconciled() const {
        double sum = 0;
        for (double t : m_run.types) sum += t;
        return IsZeroMoney(m_run.charges + m_run.payments - sum);
    }

private:
    // Linear search; new providers are appended, so rows keep the order of their first line.
    ProviderTotalsRow& row(const QString& name) {
        for (ProviderTotalsRow& r : m_rows)
            if (r.provider == name) return r;
        m_rows.push_back(ProviderTotalsRow{name});
        return m_rows.back();
    }
    std::vector<ProviderTotalsRow> m_rows;
    ProviderTotalsRow m_run;
};

// The notes as the hidden text box 1.75 inches wide shows them: word-wrapped lines.
QStringList WrapNotes(const QString& notes, const QFont& font) {
    // Without a primary screen, 96 dpi is assumed, which gives a limit of 168 pixels.
    const double dpi =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96;
    const double limit = kNotesWidthInches * dpi;
    QFontMetricsF metrics(font);
    QStringList lines;
    QString text = notes;
    // CRLF becomes LF first, so no carriage return is left at the end of a wrapped line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& paragraph : text.split('\n')) {
        QString line;
        // Words are split on single spaces, so a run of spaces gives empty words that keep their
        // width in the line.
        for (const QString& word : paragraph.split(' ')) {
            const QString candidate = line.isEmpty() ? word : line + ' ' + word;
            // The first word of a line is always taken, even when too wide; the loop below then
            // breaks it.
            if (metrics.horizontalAdvance(candidate) <= limit || line.isEmpty()) {
                line = candidate;
            } else {
                lines << line;
                line = word;
            }
            // A word wider than the box breaks where the box ends.
            while (metrics.horizontalAdvance(line) > limit && line.size() > 1) {
                // Searches down from one short of the whole line for the longest prefix that fits.
                // It keeps at least one character, so each pass shortens the line and the loop
                // ends.
                int fit = int(line.size()) - 1;
                while (fit > 1 && metrics.horizontalAdvance(line.left(fit)) > limit) --fit;
                lines << line.left(fit);
                line = line.mid(fit);
            }
        }
        // The last line of each paragraph is added even when empty; printLine skips blank ones.
        lines << line;
    }
    return lines;
}

class JournalPrinter {
public:
    JournalPrinter(FinancialReportFrame& frame, FinancialRunContext& run)
        : m_frame(frame), m_r(frame.Report()), m_run(run), m_o(run.options) {}

    BodyOutcome print() {
        const bool daySheet = m_o.report == FinancialReport::DaySheet;
        m_frame.Heading(daySheet ? QStringLiteral("Day Sheet - Transaction Detail")
                                 : QStringLiteral("Transaction Journal"),
                        [this] { columnHeadings(); });
        // With zero columns, every cell of the journal is placed by position with SetColumnPos.
        m_r.ColumnCount = 0;
        // This font is used only to measure the notes, so they wrap as the printed 9-point box
        // would.
        m_notesFont = MakeReportFont(QStringLiteral("Arial"), 9 * m_r.FontScale, 0);
        auto walked = m_run.lines.ForEach(m_run.progress, FinancialLines::Tests::TranOK,
                                          [this](const TranLine& line) { printLine(line); });
        BodyOutcome outcome{walked.ok() && *walked, walked.status()};
        // Provider blocks print after all lines, in the order of each provider's first line.
        if (m_o.providerTotals && !m_totals.rows().empty()) {
            for (const ProviderTotalsRow& row : m_totals.rows()) providerBlock(row);
        }
        reportTotals();
        if (outcome.status) outcome.status = m_run.lines.failure();  // a provider's name
        return outcome;
    }

private:
    void columnHeadings() {
        // With totalsOnly the pages carry no column headings, since no line blocks are printed.
        if (m_o.totalsOnly) return;
        m_r.SetHeading(2, 0, 120, QStringLiteral("Date"), kLeftAlign, kFontBodyBold);
        m_r.SetHeading(2, 123, 60, QStringLiteral("Bill No."), kLeftAlign, kFontBodyBold);
        m_r.HeadingNewLine();
        m_r.SetHeading(2, 0, 120, QStringLiteral("Patient"), kLeftAlign, kFontBodyBold);
        m_r.SetHeading(2, 123, 60, QStringLiteral("Employee"), kLeftAlign, kFontBodyBold);
        m_r.SetHeading(2, 186, 60, QStringLiteral("Billing Code"), kLeftAlign, kFontBodyBold);
        m_r.SetHeading(2, 249, 120, QStringLiteral("Description"), kLeftAlign, kFontBodyBold);
        m_r.SetHeading(2, 372, 60, QStringLiteral("Units"), kRightAlign, kFontBodyBold);
        m_r.SetHeading(2, kAmountX, kAmountWidth, QStringLiteral("Extended"), kRightAlign,
                       kFontBodyBold);
        m_r.HeadingNewLine();
    }

    void printLine(const TranLine& line) {
        const CodeInfo& code = m_run.lines.Codes().find(line.code);
        const bool payment = code.found && code.isPayment();
        // Totals are added before the totalsOnly return, so they are complete either way. A code
        // not on file counts as a charge of no type.
        m_totals.add(line.employee, payment, code.found ? CodeTypeIndex(code.type) : -1,
                     line.extended);
        if (m_o.totalsOnly) return;
        m_r.SetColumnPos(0, 120, dateText(line.date), kLeftAlign, kFontBody);
        m_r.SetColumnPos(123, 60, QString::number(line.invoice), kLeftAlign, kFontBody);
        m_r.SetColumnPos(186, 60, QString::fromStdString(line.code), kLeftAlign, kFontBody);
        m_r.SetColumnPos(249, 120, code.desc, kLeftAlign, kFontBody);
        m_r.SetColumnPos(372, 60, FormatUnits(line.units), kRightAlign, kFontBody);
        m_r.SetColumnPos(kAmountX, kAmountWidth, CurrencyText(line.extended), kRightAlign,
                         kFontBody);
        m_r.NewLine();
        // On the block's second line go the patient (when the label is not empty), the employee
        // and the first note. Each further note takes a line of its own.
        const QString patient = m_run.lines.PatientLabel(line.patient);
        if (!patient.isEmpty()) m_r.SetColumnPos(0, 120, patient, kLeftAlign, kFontBody);
        m_r.SetColumnPos(123, 60, QString::fromStdString(line.employee), kLeftAlign, kFontBody);
        bool printed = false;
        if (m_o.printNotes) {
            for (const QString& note : WrapNotes(m_run.lines.Notes(line), m_notesFont)) {
                if (note.trimmed().isEmpty()) continue;
                m_r.SetColumnPos(kNotesX, kNotesWidthInches * 72, note, kLeftAlign, kFontBody);
                m_r.NewLine();
                printed = true;
            }
        }
        // Without a printed note, this ends the second line.
        if (!printed) m_r.NewLine();
        // A full-width separator line ends each block.
        m_r.SetColumnPos(0, m_frame.PageWidth(), QStringLiteral("\\."), kLeftAlign, kFontBody);
        m_r.NewLine();
    }

    // Right-aligned labels fill the 195 from kHeadingWidth to the amount column, so a block
    // heading at the left can share their line.
    void label(const QString& text) {
        m_r.SetColumnPos(kHeadingWidth, kAmountX - kHeadingWidth, text, kRightAlign, kFontBodyBold);
    }
    void amountLine(const QString& text, double amount) {
        label(text);
        m_r.SetColumnPos(kAmountX, kAmountWidth, CurrencyText(amount), kRightAlign, kFontBody);
        m_r.NewLine();
    }
    // Writes the marker in the amount column without ending the line; callers end it.
    void rule(const char* kind) {
        m_r.SetColumnPos(kAmountX, kAmountWidth, QString::fromLatin1(kind), kLeftAlign,
                         kFontBodyBold);
    }
    void typeLines(const std::array<double, kCodeTypeCount>& types) {
        for (int t = 0; t < kCodeTypeCount; ++t) amountLine(CodeTypeLabel(t), types[size_t(t)]);
    }

    void providerBlock(const ProviderTotalsRow& row) {
        const auto name = m_run.lines.Employee(row.provider.toStdString());
        // The heading reads "code - first last" when the employee is on file, else the provider
        // name alone.
        const QString heading =
            name.found ? QStringLiteral("%1 - %2 %3").arg(row.provider, name.first, name.last)
                       : row.provider;
        m_r.SetColumnPos(0, kHeadingWidth, heading, kLeftAlign, kFontBodyBold);
        // The layout follows reconciled() of the whole run, so every block and the report totals
        // use the same one.
        if (m_totals.reconciled()) {
            typeLines(row.types);
            rule("\\-");
            m_r.NewLine();
            amountLine(QStringLiteral("Provider Balance"), row.charges + row.payments);
        } else {
            amountLine(QStringLiteral("Charges"), row.charges);
            amountLine(QStringLiteral("Payments"), row.payments);
            amountLine(QStringLiteral("Balance"), row.charges + row.payments);
        }
        rule("\\-");
        m_r.NewLine();
    }

    void reportTotals() {
        const ProviderTotalsRow& run = m_totals.run();
        const double balance = run.charges + run.payments;
        if (m_totals.reconciled()) {
            m_r.SetColumnPos(0, kHeadingWidth, QStringLiteral("Report Totals"), kLeftAlign,
                             kFontBodyBold);
            typeLines(run.types);
            rule("\\-");
            m_r.NewLine();
            amountLine(QStringLiteral("Report Balance"), balance);
            rule("\\=");
        } else {
            amountLine(QStringLiteral("Total Charges"), run.charges);
            amountLine(QStringLiteral("Total Payments"), run.payments);
            rule("\\-");
            m_r.NewLine();
            amountLine(QStringLiteral("Report Balance"), balance);
            rule("\\=");
            m_r.NewLine();
        }
        if (m_o.accountsReceivable) {
            m_r.NewLine();
            // The receivable before this run is the total less the run's balance: a receivable of
            // 10,000.00 and a balance of 1,200.00 give 8,800.00.
            amountLine(QStringLiteral("Previous Accounts Receivable"), m_run.receivable - balance);
            rule("\\-");
            m_r.NewLine();
            amountLine(QStringLiteral("Total Accounts Receivable"), m_run.receivable);
            rule("\\=");
            m_r.NewLine();
        }
    }

    FinancialReportFrame& m_frame;
    TReportForm& m_r;
    FinancialRunContext& m_run;
    const TranJournalOptions& m_o;
    ProviderTotals m_totals;
    QFont m_notesFont;
};

}  // namespace

// Builds a printer per call, so the provider totals start empty for each run.
BodyOutcome PrintTranJournal(FinancialReportFrame& frame, FinancialRunContext& run) {
    return JournalPrinter(frame, run).print();
}

}  // namespace tolvenix

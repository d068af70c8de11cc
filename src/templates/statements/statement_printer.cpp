/*
 * Joins a statement run to the template reader and the report writer. prepare turns the template's
 * "[FORMOPTIONS" lines into writer settings and installs the heading callback; print wraps one
 * whole run around it. While the run walks accounts it calls the StatementOutput methods to print
 * sections, break pages and pad the detail area of text files. The reader calls the TemplateData
 * methods for file cursors, token texts and field texts, which come from the run's totals and
 * cursors through StatementSource.
 */
#include "templates/statements/statement_printer.h"

#include <QDir>
#include <QLocale>
#include <cmath>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/reports/report_writer.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/money.h"
#include "core/text/text_helpers.h"
#include "templates/field_display.h"
#include "templates/template_lexer.h"

namespace tolvenix {

namespace {

const QString kOptions = QStringLiteral("[FORMOPTIONS");

// Text that does not parse as a whole number counts as 0.
int WholeNumber(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

// Two decimals with no money formatting, e.g. 3.5 gives "3.50".
QString Fixed(double value) { return QString::asprintf("%.2f", value); }

QString LongDate(const QDate& date) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMMM d, yyyy"));
}

bool IsMoneyField(const QString& name) {
    static const QStringList names{"LAST_PMT", "BALANCE", "PAYMENTS", "CHARGES", "EXTENDED", "AMOUNT"};
    return names.contains(name);
}

}  // namespace

// Each line is squashed to upper case before matching, so a key given twice takes its last value.
// DETAILLENGTH is read in inches and kept in points: "4.5" gives 4.5 * 72 = 324.
StatementFormOptions ReadStatementFormOptions(const QStringList& lines) {
    StatementFormOptions o;
    for (const QString& line : SectionLines(lines, kOptions)) {
        const QString s = SquashedUpper(line);
        QString value;
        if (OptionValue(s, QStringLiteral("AGINGPERIODS="), &value)) o.AgingPeriods = WholeNumber(value);
        if (OptionValue(s, QStringLiteral("FILE="), &value)) o.File = value;
        if (OptionValue(s, QStringLiteral("DETAILLENGTH="), &value))
            o.DetailLength = TemplateWhole(StrToAmount(value) * 72);
        if (OptionValue(s, QStringLiteral("STRIP="), &value)) o.Strip = value;
        if (OptionValue(s, QStringLiteral("CPI="), &value)) o.Cpi = WholeNumber(value);
        if (OptionValue(s, QStringLiteral("LINEHEIGHT="), &value)) o.LineHeight = StrToAmount(value);
        if (OptionValue(s, QStringLiteral("LEFTOFFSET="), &value)) o.LeftOffset = WholeNumber(value);
        if (OptionValue(s, QStringLiteral("DATEFORMAT="), &value)) o.DateFormat = value;
    }
    return o;
}

QString StatementDateText(const QDate& date, const QString& format) {
    if (!date.isValid()) return {};
    // The letters of the stored format are read without regard to case: m month, d day, y year.
    QString qt = format.toLower();
    qt.replace(QLatin1Char('m'), QLatin1Char('M'));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, qt);
}

StatementPrinter::StatementPrinter(TFileForm& files, TReportForm& writer, StatementSource& source)
    : m_files(files), m_writer(writer), m_source(source),
      m_reader(std::make_unique<TemplateReader>(StatementTemplateProfile(), writer, *this)) {}

// The writer's heading callback holds this printer, so it is cleared before the printer goes away.
StatementPrinter::~StatementPrinter() {
    if (m_writer.OnHeading) m_writer.OnHeading = nullptr;
}

bool StatementPrinter::prepare(const QString& formData,
                               const std::function<bool(QString*)>& confirmFile) {
    m_reader->setTemplate(formData);
    m_options = ReadStatementFormOptions(m_reader->lines());
    if (!m_options.File.isEmpty()) {
        // A text-file template spools to a file with form feeds and does not ask whether to
        // append.
        m_writer.SpoolMode = true;
        m_writer.TextFileMode = true;
        m_writer.FormFeeds = true;
        m_writer.AskAppend = false;
    }
    m_reader->SetMargins();
    m_reader->SetFonts();
    if (!m_options.File.isEmpty()) {
        QString name = m_options.File;
        // The question may edit the name; a false answer stops before anything is written.
        if (confirmFile && !confirmFile(&name)) return false;
        name = name.trimmed();
        // A relative name goes in the shared data folder, which every workstation can write.
        m_writer.TextFileName = QDir::isAbsolutePath(name) ? name : QDir(DataDir()).filePath(name);
    }
    m_writer.StripText = m_options.Strip;
    // A Cpi or line height of 0 or less keeps the writer's own value; LeftOffset is always copied,
    // 0 included.
    if (m_options.Cpi > 0) m_writer.CPI = m_options.Cpi;
    if (m_options.LineHeight > 0) m_writer.LineHeight = m_options.LineHeight;
    m_writer.LeftOffset = m_options.LeftOffset;
    // Template dates print against the run's effective date at midnight, not the current time.
    m_reader->ReportDate = QDateTime(m_source.effectiveDate(), QTime(0, 0));
    if (m_source.ledgerFooter() && m_files.Firm) {
        // The practice's ledger footer: the first 40 characters of its options text.
        const QString footer = QString::fromStdString(m_files.Firm->asString("OPTIONS1")).left(40).trimmed();
        if (!footer.isEmpty()) {
            m_writer.FooterLine2 = footer;
            m_writer.FooterFont = ReportFont{};
            m_writer.FooterAlign = 1;
        }
    }
    // Installed only once every earlier step has passed, so a refused file leaves the writer
    // without this callback.
    m_writer.OnHeading = [this] { heading(); };
    return true;
}

StatementRunResult StatementPrinter::print(const ReportDefinition& form,
                                           const StatementPrintSettings& settings,
                                           const std::function<db::Status()>& run,
                                           const std::function<bool()>& cancelled) {
    // The scaling is set before prepare reads the template's fonts into the writer.
    m_writer.FontScaleBase = 0.9;
    m_writer.FontCount = 0;
    // Refused covers both a declined file name and a writer that will not begin; neither has
    // printed anything.
    if (!prepare(form.FormData, settings.ConfirmFile)) return StatementRunResult::Refused;
    m_writer.ReportTitle = form.Desc;
    if (!m_writer.BeginReport()) return StatementRunResult::Refused;
    if (settings.Started) settings.Started();
    // Reset so that the first heading of the run counts page 1 of the first account.
    m_writer.ClientPageNo = 0;
    db::Status s = run();
    // A reader error found while sections printed fails the run even when the walk itself returned
    // no error.
    if (s.ok() && !error().ok()) s = error();
    if (!s.ok()) {
        Messages::statusError(s);
        (void)m_writer.StopReport();  // a printer that could not finish is told
        return StatementRunResult::Failed;
    }
    m_writer.EndReport();
    // A cancelled walk still ends the report normally; only the result tells it apart.
    return cancelled() ? StatementRunResult::Cancelled : StatementRunResult::Done;
}

void StatementPrinter::PrintSection(const QString& tag) {
    if (m_reader->ok()) m_reader->PrintSection(tag);
}

// ClientPageNo stays 0 until a page of the current account has been printed.
bool StatementPrinter::pagePrinted() { return m_writer.ClientPageNo != 0; }

void StatementPrinter::PageBreak() {
    // In statement mode each account numbers its own pages, so the count restarts before the
    // writer's break.
    if (m_source.statementMode()) m_writer.ClientPageNo = 0;
    m_writer.PageBreak();
}

void StatementPrinter::PrintHeading() {
    // The first heading of the report needs no feed; later ones start a new page.
    if (m_writer.PageNo > 0) m_writer.PageFeed();
    m_writer.PrintHeading();
}

double StatementPrinter::pointsLeft() {
    return double(m_writer.BottomLimit - m_writer.TopLimit - m_writer.Row);
}

bool StatementPrinter::textFile() { return m_writer.TextFileMode; }

void StatementPrinter::printCancelled() { m_writer.WriteCancelled(); }

// Only a text file with a DETAILLENGTH has a fixed detail area.
bool StatementPrinter::detailArea() const { return m_writer.TextFileMode && m_options.DetailLength > 0; }

int StatementPrinter::lineHeight() const {
    // In points: a line height of 0.25 inch gives 18; otherwise the base font size times the line
    // factor, e.g. 10 * 1.2 = 12.
    return int(std::lround(m_writer.LineHeight > 0 ? m_writer.LineHeight * 72
                                                   : m_writer.BaseFontSize * m_writer.LineFactor));
}

void StatementPrinter::fillPage() {
    const int page = m_writer.BottomLimit - m_writer.TopLimit;
    while (m_writer.Row + lineHeight() < page) m_writer.NewLine();
}

void StatementPrinter::detailLineDone(bool more) {
    // A full detail area sends the next lines to a new page under its heading.
    if (detailArea() && more && m_writer.Row >= m_options.DetailLength) fillPage();
}

void StatementPrinter::detailTotalsDue() {
    if (!detailArea()) return;
    // Totals that would not fit under the current detail area go to a fresh page with its heading.
    if (m_writer.Row >= m_options.DetailLength) {
        fillPage();
        PrintHeading();
    }
    // The totals stand at the foot of the detail area on every statement.
    while ((m_writer.Row % 720) + lineHeight() < m_options.DetailLength) m_writer.NewLine();
}

void StatementPrinter::detailAccountDone() {
    if (detailArea()) fillPage();
}

void StatementPrinter::heading() {
    // The writer has counted the page and moved the row to the top.
    if (m_writer.ClientPageNo == 1) {
        // The first page of an account carries the first-page title, the page title and the client
        // name, then the column headings unless only the aging prints.
        for (const char* tag : {"[FIRSTPAGETITLE", "[PAGETITLE", "[CLIENTNAME"})
            m_reader->PrintSectionWithinLine(QLatin1String(tag));
        if (!m_source.agingOnly()) m_reader->PrintSectionWithinLine(QStringLiteral("[HEADINGS"));
        return;
    }
    m_reader->PrintSectionWithinLine(QStringLiteral("[PAGETITLE"));
    // Later pages repeat client name and headings in statement mode; other runs repeat only the
    // headings, and only when the source asks for them.
    if (m_source.statementMode()) {
        m_reader->PrintSectionWithinLine(QStringLiteral("[CLIENTNAME"));
        m_reader->PrintSectionWithinLine(QStringLiteral("[HEADINGS"));
    } else if (m_source.headingsOnLaterPages()) {
        m_reader->PrintSectionWithinLine(QStringLiteral("[HEADINGS"));
    }
}

bool StatementPrinter::sectionPageBreak() {
    // Feeds the page and prints its top; the account walk's cursors stay where they are.
    m_writer.PageFeed();
    // Here the page count is raised directly, where a page break through the writer counts it in
    // the heading callback.
    ++m_writer.ClientPageNo;
    m_reader->PrintSectionWithinLine(QStringLiteral("[PAGETITLE"));
    if (m_source.statementMode()) {
        m_reader->PrintSectionWithinLine(QStringLiteral("[CLIENTNAME"));
        m_reader->PrintSectionWithinLine(QStringLiteral("[HEADINGS"));
    }
    return true;
}

TemplateFile StatementPrinter::file(const QString& name) {
    if (name == QLatin1String("PRACTICE")) return {m_files.Firm.get(), false};
    // Matches "ADDRESS" and "ADDRESS1" through "ADDRESS4"; "ADDRESS5" and any other name go to the
    // run.
    if (name == QLatin1String("ADDRESS") || (name.startsWith(QLatin1String("ADDRESS")) && name.size() == 8 &&
                                             name[7] >= QLatin1Char('1') && name[7] <= QLatin1Char('4')))
        return {m_files.Contact.get(), false};
    return m_source.file(name);
}

TemplateFile StatementPrinter::pictureFile(const QString& name) {
    // A patient's picture is the account's own, not that of the line being printed.
    if (name != QLatin1String("PATIENT")) return file(name);
    db::Cursor* patient = m_source.picturePatient();
    // With no account patient the patient table is returned with its flag set.
    return patient ? TemplateFile{patient, false} : TemplateFile{m_files.Patient.get(), true};
}

QString StatementPrinter::practiceName() {
    return m_files.Firm ? TrimmedField(*m_files.Firm, "NAME") : QString();
}

db::Result<std::optional<QString>> StatementPrinter::fieldText(db::Cursor& cursor, int field,
                                                               const QString& fileName,
                                                               bool* replaces) {
    const db::FieldDef& def = cursor.fieldDef(field);
    const QString name = QString::fromStdString(def.name);
    if (fileName == QLatin1String("DETAIL") && name == QLatin1String("NOTES")) {
        // With notes shown the field is left to the reader; otherwise it is replaced with empty
        // text.
        if (m_source.showNotes()) return std::optional<QString>();  // wrapped as a memo
        *replaces = true;
        return std::optional<QString>(QString());
    }
    const bool money = IsMoneyField(name);
    // Money fields take the money format; UNITS prints with two plain decimals.
    if (money || name == QLatin1String("UNITS")) {
        const db::Result<double> value = cursor.number(field);
        if (!value) return value.status();  // damage, never 0 on the statement
        return std::optional<QString>(money ? MoneyDisplayText(*value) : Fixed(*value));
    }
    if (def.type == db::FieldType::Date || def.type == db::FieldType::DateTime) {
        // A day of 0 is an empty date and prints as empty text.
        const int32_t day = cursor.asDate(field);
        return std::optional<QString>(
            day ? StatementDateText(QDate::fromJulianDay(day), m_options.DateFormat) : QString());
    }
    if (def.type == db::FieldType::Memo) return std::optional<QString>();
    return std::optional<QString>(FieldDisplayText(cursor, field));
}

QString StatementPrinter::agingText(const AgingBuckets& buckets, int n, bool always) const {
    // With fewer aging periods the last one shows every older bucket and those show nothing.
    const int periods = m_options.AgingPeriods;
    // Periods of 5, or any value outside 1 to 4, show each bucket on its own. With 3 periods,
    // bucket 3 shows buckets 3, 4 and 5 added up, and buckets 4 and 5 print nothing.
    const bool joined = periods >= 1 && periods <= 4;
    double value = buckets[size_t(n - 1)];
    if (joined && n > periods) return {};
    if (joined && n == periods)
        for (int b = n; b < 5; ++b) value += buckets[size_t(b)];
    // A zero amount prints as empty text unless always is set, as the report aging totals ask.
    if (!always && IsZeroMoney(value)) return {};
    return MoneyDisplayText(value);
}

QString StatementPrinter::paymentDescription() {
    const TPaymentList* record = m_source.payment();
    // An empty text when no payment is current or its code is not found.
    return record ? m_source.codeDescription(record->CODE).value_or(QString()) : QString();
}

std::optional<QString> StatementPrinter::tokenText(const QString& token) {
    const QString t = token.toUpper();
    // t is matched as typed apart from case; s also ignores the blanks inside the token.
    const QString s = SquashedUpper(token);
    const StatementTotals& x = m_source.totals();
    if (t == QLatin1String("{PAGE}"))
        return QStringLiteral("Page %1").arg(m_source.statementMode() ? m_writer.ClientPageNo : m_writer.PageNo);
    if (t == QLatin1String("{DATE}")) return LongDate(m_source.effectiveDate());
    if (t == QLatin1String("{TODAY}")) return LongDate(Clock::instance().now().date());
    if (t == QLatin1String("{NAME}")) return practiceName();
    if (s == QLatin1String("{BALANCEFORWARD}")) return MoneyDisplayText(x.BalanceForward);
    if (s == QLatin1String("{INVOICECHARGES}")) return Fixed(x.InvoiceCharges);
    if (s == QLatin1String("{INVOICEPAYEMNTS}")) return MoneyDisplayText(x.InvoicePayments);
    if (t == QLatin1String("{BILLBALANCE}")) return MoneyDisplayText(x.InvoiceCharges + x.InvoicePayments);
    const TPaymentList* payment = m_source.payment();
    if (t == QLatin1String("{PAYMENTDATE}"))
        return payment ? StatementDateText(payment->DATE, m_options.DateFormat) : QString();
    if (t == QLatin1String("{PAYMENTDESC}")) return paymentDescription();
    if (t == QLatin1String("{PAYMENTAMOUNT}")) return payment ? MoneyDisplayText(payment->EXTENDED) : QString();
    // Amounts by token; `squashed` tokens are also known with blanks in them. The report's
    // totals are money as its aging buckets are, so the final balance of a ledger or an aging
    // report shows its "$" as every amount above it does.
    const struct {
        const char* name;
        double value;
        bool money;
        bool squashed;
    } amounts[] = {{"{CHARGES}", x.Charges, true, false},
                   {"{PAYMENTS}", x.Payments, true, false},
                   {"{BALANCE}", x.BalanceForward + x.Charges + x.Payments, true, false},
                   {"{PATIENTCHARGES}", x.PatientCharges, true, false},
                   {"{PATIENTPAYMENTS}", x.PatientPayments, true, false},
                   {"{PATIENTBALANCE}", x.PatientCharges + x.PatientPayments, true, false},
                   {"{TOTALPATIENTPAYMENTS}", x.TotalPatientPayments, true, false},
                   {"{TOTALINSURANCEPAYMENTS}", x.TotalInsurancePayments, true, false},
                   {"{PATIENTRESPONSIBILITY}", x.PatientResponsibility, true, false},
                   {"{INSURANCERESPONSIBILITY}", x.InsuranceResponsibility, true, false},
                   {"{REPORTCHARGES}", x.ReportCharges, true, true},
                   {"{REPORTPAYMENTS}", x.ReportPayments, true, true},
                   {"{REPORTBALANCE}", x.ReportCharges + x.ReportPayments, true, true},
                   {"{CURRENTFEES}", x.CurrentFees, false, true},
                   {"{CURRENTPAYMENTS}", x.CurrentPayments, false, true},
                   {"{CURRENTBALANCE}", x.CurrentFees + x.CurrentPayments, false, true}};
    // For example "{Report Balance}" squashes to "{REPORTBALANCE}" and prints ReportCharges plus
    // ReportPayments as money; "{CURRENTBALANCE}" prints as a plain two-decimal number.
    for (const auto& a : amounts)
        if ((a.squashed ? s : t) == QLatin1String(a.name))
            return a.money ? MoneyDisplayText(a.value) : Fixed(a.value);
    // The aging tokens run from 1 to 5, one for each bucket.
    for (int n = 1; n <= 5; ++n) {
        if (s == QStringLiteral("{AGING%1}").arg(n)) return agingText(x.Aging, n, false);
        if (s == QStringLiteral("{CLIENTAGING%1}").arg(n)) return agingText(x.ClientAging, n, false);
        if (s == QStringLiteral("{REPORTAGING%1}").arg(n)) return agingText(x.ReportAging, n, true);
    }
    if (s == QLatin1String("{DUNNING}")) return x.Dunning;
    // Any other token prints nothing.
    return QString();
}

}  // namespace tolvenix

/*
 * Fills claim templates. ClaimPrinter is both the sink that a claim run calls (beginClaim,
 * serviceLine for each line, endClaim) and the data source its TemplateReader asks while printing
 * sections. prepare must come first: it opens one shared cursor per looked-up table, reads the
 * [FORMOPTIONS section and sets up the writer. While a section prints, the reader asks file() for
 * the cursor behind each file name and fieldName() to map INS1 and INS2 onto the claim's insurers.
 * It asks the token and field methods for values, all read through m_claim. A search failure
 * during a section is kept in m_failure and returned once the section ends.
 */
#include "templates/claims/claim_printer.h"

#include <QDir>
#include <QLocale>
#include <cmath>

#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/reports/report_writer.h"
#include "core/shell/clock.h"
#include "core/text/money.h"
#include "core/text/text_helpers.h"
#include "templates/claims/claim_lookup.h"
#include "templates/field_display.h"
#include "templates/template_lexer.h"

namespace tolvenix {

namespace {

// Text that is not a whole number, blank included, reads as 0. prepare then keeps the writer's own
// CPI, and endClaim pads no lines.
int wholeNumber(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

// A field's trimmed text; blank when there is no row or the table has no such field.
QString valueOf(db::Cursor* c, std::string_view field) {
    if (c == nullptr || c->eof() || c->fieldIndex(field) < 0) return {};
    return QString::fromStdString(c->asString(field)).trimmed();
}

// A file that is missing reads as nothing: its terms add nothing and its conditions are true.
TemplateFile orNothing(const TemplateFile& file) {
    return file.atEnd ? TemplateFile{} : file;
}

bool isMoneyField(const QString& name) {
    return name == QLatin1String("BALANCE") || name == QLatin1String("PAYMENTS") ||
           name == QLatin1String("CHARGES") || name == QLatin1String("AMOUNT");
}

}  // namespace

// Each line passes through SquashedUpper before the upper-case option names are matched. When an
// option appears twice, the later line wins.
ClaimFormOptions ReadClaimFormOptions(const QStringList& lines) {
    ClaimFormOptions o;
    for (const QString& line : SectionLines(lines, QStringLiteral("[FORMOPTIONS"))) {
        const QString s = SquashedUpper(line);
        QString value;
        if (OptionValue(s, QStringLiteral("MAXLINES="), &value)) o.MaxLines = wholeNumber(value);
        // LineHeight is read as a decimal amount; the other numeric options are whole numbers.
        if (OptionValue(s, QStringLiteral("LINEHEIGHT="), &value)) o.LineHeight = StrToAmount(value);
        if (OptionValue(s, QStringLiteral("CPI="), &value)) o.Cpi = wholeNumber(value);
        if (OptionValue(s, QStringLiteral("LEFTOFFSET="), &value)) o.LeftOffset = wholeNumber(value);
        if (OptionValue(s, QStringLiteral("FILE="), &value)) o.File = value;
    }
    return o;
}

// The reader prints into the same writer and asks this printer for files, fields and tokens.
ClaimPrinter::ClaimPrinter(TFileForm& files, TReportForm& writer, ClaimType type, bool plainPaper)
    : m_files(files), m_writer(writer), m_type(type), m_plainPaper(plainPaper),
      m_reader(std::make_unique<TemplateReader>(ClaimTemplateProfile(), writer, *this)) {}

ClaimPrinter::~ClaimPrinter() = default;

db::Result<bool> ClaimPrinter::prepare(const ReportDefinition& form,
                                       const std::function<bool(QString*)>& confirmFile) {
    struct Slot {
        std::unique_ptr<db::Cursor>* cursor;
        int table;
        const char* tag;
    };
    const Slot tables[] = {
        {&m_firm, TableNo::Firm, nullptr},
        {&m_contact, TableNo::Contact, "CODE"},
        {&m_patient, TableNo::Patient, "CODE"},
        {&m_employee.cursor, TableNo::Employee, "EMPLOYEE"},
        {&m_code.cursor, TableNo::Code, "CODE"},
        {&m_fee.cursor, TableNo::FeeDetail, "BILL_CODE"},
        {&m_insuranceId.cursor, TableNo::InsuranceID, "KEY"},
        {&m_address.cursor, TableNo::Contact, "CODE"},
    };
    // The first cursor that fails to open returns its status at once; cursors already opened stay
    // in their members.
    for (const Slot& slot : tables) {
        auto c = OpenClaimCursor(m_files, slot.table, slot.tag);
        if (!c.ok()) return c.status();
        *slot.cursor = std::move(*c);
    }
    // PRACTICE and practiceName read the firm table's first row.
    if (db::Status s = m_firm->first(); !s) return s;

    m_reader->setTemplate(form.FormData);
    m_options = ReadClaimFormOptions(m_reader->lines());
    // A FILE= option sends the claims to a text file with form feeds and an append question.
    // confirmFile may edit the name or cancel, and a cancel returns false rather than an error.
    if (!m_options.File.isEmpty()) {
        QString name = m_options.File;
        if (confirmFile && !confirmFile(&name)) return false;
        name = name.trimmed();
        m_writer.SpoolMode = true;
        m_writer.TextFileMode = true;
        m_writer.FormFeeds = true;
        m_writer.AskAppend = true;
        // A relative name goes in the shared data folder, which every workstation can write.
        m_writer.TextFileName = QDir::isAbsolutePath(name) ? name : QDir(DataDir()).filePath(name);
    }
    // Margins and fonts come from the template just set. CPI and line height replace the writer's
    // only when positive, while LeftOffset is always taken, 0 when absent.
    m_reader->SetMargins();
    m_reader->SetFonts();
    if (m_options.Cpi > 0) m_writer.CPI = m_options.Cpi;
    if (m_options.LineHeight > 0) m_writer.LineHeight = m_options.LineHeight;
    m_writer.LeftOffset = m_options.LeftOffset;
    m_writer.ReportTitle = form.Desc.left(255);
    // A line in the first font advances 12 points: six lines to the inch, as the forms are ruled.
    // A template without fonts measures with the writer's default font.
    const int firstSize = m_writer.Fonts[0].Size > 0 ? m_writer.Fonts[0].Size : ReportFont{}.Size;
    // Example: a first font of 10 points gives a LineFactor of 1.2.
    m_writer.LineFactor = 12.0 / firstSize;
    return true;
}

bool ClaimPrinter::textFile() const { return m_writer.TextFileMode; }

// The kept search failure takes precedence over the reader's own error. m_failure is not reset
// here, so once set it is returned for every later section.
db::Status ClaimPrinter::printSection(const char* tag) {
    m_reader->PrintSection(QLatin1String(tag));
    if (!m_failure) return m_failure;
    return m_reader->error();
}

// Returns true when answer failed, so callers treat the search as not found. Only the first
// failure is kept, because a later one finds m_failure already failed.
bool ClaimPrinter::keepFailure(const db::Status& answer) {
    if (answer) return false;
    if (m_failure) m_failure = answer;
    return true;
}

// m_claim is set before each section, so file(), fieldName() and the tokens read this claim.
db::Status ClaimPrinter::beginClaim(const ClaimContext& claim) {
    m_claim = &claim;
    // Every claim starts a page of its own, whose page counter starts at 1.
    if (m_writer.PageNo > 0) m_writer.PageFeed();
    m_writer.ClientPageNo = 0;
    m_writer.PrintHeading();
    if (m_plainPaper)
        if (db::Status s = printSection("[INSURANCEFORM"); !s) return s;
    if (db::Status s = printSection("[PATIENTINFORMATION"); !s) return s;
    return printSection("[BILLINGDENTIST");
}

db::Status ClaimPrinter::serviceLine(const ClaimContext& claim) {
    m_claim = &claim;
    return printSection("[SERVICEDETAIL");
}

void ClaimPrinter::emptyLine() {
    // As a ";" alone: an empty cell in the first font, then the line end.
    const int times = m_type == ClaimType::MedicalPaper ? 2 : 1;
    for (int i = 0; i < times; ++i) {
        m_writer.SetColumnData(2, 0, 0, 0, QString(), 0, 0);
        m_writer.NewLine();
    }
}

db::Result<bool> ClaimPrinter::endClaim(const ClaimContext& claim) {
    m_claim = &claim;
    // Example: MaxLines 6 with 4 lines written prints 2 padding lines, then one more before
    // [CLAIMTOTAL, each doubled on a medical form. A claim already at or past MaxLines gets only
    // the last one.
    for (int i = claim.LinesWritten; i < claim.Options->MaxLines; ++i) emptyLine();
    emptyLine();
    if (db::Status s = printSection("[CLAIMTOTAL"); !s) return s;
    return true;
}

// Caches one search per lookup. Repeating the last non-empty key reuses its found flag without
// searching again. An empty key never searches and always reads as not found. The second member of
// the result is true when there is no row.
TemplateFile ClaimPrinter::seekLookup(Lookup& lookup, const std::string& key) {
    if (key != lookup.key || key.empty()) {
        lookup.key = key;
        lookup.found = false;
        if (!key.empty()) {
            // Asked while a section prints: a failed search prints nothing and ends the run
            // after the section.
            auto found = SeekKey(*lookup.cursor, "", db::IndexKey::text(key));
            lookup.found = !keepFailure(found.status()) && *found;
        }
    }
    return {lookup.cursor.get(), !lookup.found};
}

// The contact code comes from a field of another row, such as the patient's SCHOOL or the bill's
// FACILITY. A blank code or an unknown contact reads as nothing.
TemplateFile ClaimPrinter::contactOf(db::Cursor* holder, std::string_view field) {
    const QString code = valueOf(holder, field);
    db::Cursor& c = *m_address.cursor;
    return orNothing(
        seekLookup(m_address, code.isEmpty() ? std::string() : PaddedField(c, "CODE", code.toStdString())));
}

// The key joins the padded file id, provider and billed insurer's code, the last taken from the
// bill field named by the claim's insurer prefix.
TemplateFile ClaimPrinter::insuranceId(const QString& fileId, const QString& provider) {
    db::Cursor& c = *m_insuranceId.cursor;
    const QString insurer = valueOf(m_claim->Bill, m_claim->insurerPrefix().toStdString() + "_CODE");
    return seekLookup(m_insuranceId, PaddedField(c, "FILE_ID", fileId.toStdString()) +
                                         PaddedField(c, "PROV_CODE", provider.toStdString()) +
                                         PaddedField(c, "INS_CODE", insurer.toStdString()));
}

TemplateFile ClaimPrinter::person(db::Cursor* found, int insurer) {
    // A found insured row is used as is. Otherwise the contact cursor (when that insurer's GTYPE
    // is "G") or the patient cursor stands in, marked as at its end.
    if (found != nullptr) return {found, false};
    const bool guarantor =
        valueOf(m_claim->Bill, "INS" + std::to_string(insurer) + "_GTYPE") == QLatin1String("G");
    return {guarantor ? m_contact.get() : m_patient.get(), true};
}

TemplateFile ClaimPrinter::file(const QString& name) {
    // Outside a claim no file is available.
    if (m_claim == nullptr) return {};
    const ClaimContext& claim = *m_claim;
    if (name == QLatin1String("PRACTICE")) return {m_firm.get(), m_firm->eof()};
    if (name == QLatin1String("BILL")) return {claim.Bill, false};
    if (name == QLatin1String("DETAIL")) return {claim.Line, claim.Line->eof()};
    if (name == QLatin1String("PATIENT"))
        return claim.Patient ? TemplateFile{claim.Patient, false} : TemplateFile{m_patient.get(), true};
    if (name == QLatin1String("EMPLOYEE")) {
        const QString provider = valueOf(claim.Bill, "EMPLOYEE");
        return seekLookup(m_employee, provider.isEmpty() ? std::string()
                                                         : PaddedField(*m_employee.cursor, "EMPLOYEE",
                                                                       provider.toStdString()));
    }
    if (name == QLatin1String("CODE") || name == QLatin1String("BILLINGCODE")) {
        const QString code = valueOf(claim.Line, "CODE");
        return seekLookup(m_code, code.isEmpty() ? std::string()
                                                 : PaddedField(*m_code.cursor, "CODE", code.toStdString()));
    }
    if (name == QLatin1String("FEE")) {
        const QString code = valueOf(claim.Line, "CODE");
        const QString schedule = valueOf(claim.Patient, "FEE_CODE");
        // The cache key joins code and schedule with a unit separator, so code "AB" with schedule
        // "C" differs from code "A" with schedule "BC". Unlike seekLookup, a blank code is cached
        // too, since SeekLineFee answers it without searching.
        const std::string key = (code + QLatin1Char('\x1f') + schedule).toStdString();
        if (key != m_fee.key) {
            m_fee.key = key;
            auto fee = SeekLineFee(*m_fee.cursor, code, schedule);
            m_fee.found = !keepFailure(fee.status()) && *fee != nullptr;
        }
        return {m_fee.cursor.get(), !m_fee.found};
    }
    // INSURANCE (blank file id) keeps its cursor marked at its end when missing. INSURANCEID and
    // REFERRALID, with file ids "E" and "A", read as nothing when missing.
    const QString provider = valueOf(claim.Bill, "EMPLOYEE");
    if (name == QLatin1String("INSURANCE")) return insuranceId(QString(), provider);
    if (name == QLatin1String("INSURANCEID")) return orNothing(insuranceId(QStringLiteral("E"), provider));
    if (name == QLatin1String("REFERRALID"))
        return orNothing(insuranceId(QStringLiteral("A"), valueOf(claim.Patient, "REF_CODE")));
    if (name == QLatin1String("PRIMARY"))
        return claim.InsurerContact ? TemplateFile{claim.InsurerContact, false}
                                    : TemplateFile{m_contact.get(), true};
    // A bill with no other insurer shows none, never the claim's own insurer.
    if (name == QLatin1String("SECONDARY"))
        return claim.OtherContact ? TemplateFile{claim.OtherContact, false}
                                  : TemplateFile{m_contact.get(), true};
    if (name == QLatin1String("GUARANTOR1")) return person(claim.Insured1, claim.Insurer);
    // A second guarantor exists only when the bill has another insurer.
    if (name == QLatin1String("GUARANTOR2"))
        return claim.OtherInsurer != 0 ? person(claim.Insured2, claim.OtherInsurer) : TemplateFile{};
    if (name == QLatin1String("SCHOOL")) return contactOf(claim.Patient, "SCHOOL");
    if (name == QLatin1String("G1SCHOOL")) return contactOf(claim.Insured1, "SCHOOL");
    if (name == QLatin1String("G2SCHOOL")) return contactOf(claim.Insured2, "SCHOOL");
    if (name == QLatin1String("REFERRAL")) return contactOf(claim.Patient, "REF_CODE");
    if (name == QLatin1String("FACILITY")) return contactOf(claim.Bill, "FACILITY");
    if (name == QLatin1String("EMPLOYER1")) return contactOf(claim.Insured1, "EMPLOYER");
    if (name == QLatin1String("EMPLOYER2")) return contactOf(claim.Insured2, "EMPLOYER");
    return {};
}

QString ClaimPrinter::practiceName() { return valueOf(m_firm.get(), "NAME"); }

// Example: billing insurer 2 with other insurer 1 maps INS1_CODE to INS2_CODE and INS2_CODE to
// INS1_CODE. With no other insurer, every INS2 field gets an empty name.
QString ClaimPrinter::fieldName(const QString& fileName, const QString& field) {
    if (fileName != QLatin1String("BILL") || m_claim == nullptr) return field;
    // INS1 names the insurer being billed, INS2 the bill's other insurer (none: blank).
    if (field.startsWith(QLatin1String("INS1")))
        return QStringLiteral("INS%1").arg(m_claim->Insurer) + field.mid(4);
    if (field.startsWith(QLatin1String("INS2"))) {
        if (m_claim->OtherInsurer == 0) return {};
        return QStringLiteral("INS%1").arg(m_claim->OtherInsurer) + field.mid(4);
    }
    return field;
}

std::optional<QString> ClaimPrinter::tokenText(const QString& token) {
    const QString t = token.toUpper();
    // {PAGE} counts from the claim's own first page, since beginClaim resets ClientPageNo. {TODAY}
    // is spelled in US English whatever the system locale.
    if (t == QLatin1String("{PAGE}")) return QStringLiteral("Page %1").arg(m_writer.ClientPageNo);
    if (t == QLatin1String("{TODAY}"))
        return QLocale(QLocale::English, QLocale::UnitedStates)
            .toString(Clock::instance().now().date(), QStringLiteral("MMMM d, yyyy"));
    // Claim tokens print blank outside a claim, and unknown tokens print blank everywhere.
    if (m_claim == nullptr) return QString();
    for (int n = 1; n <= 5; ++n)
        if (t == QStringLiteral("{NOTES%1}").arg(n)) return m_claim->Notes.value(n - 1);
    if (t == QLatin1String("{CHARGES}")) return MoneyDisplayText(m_claim->Charges);
    // Zero payments print blank. With charges 120.00 and payments stored as -45.00, the balance
    // prints 75.00.
    if (t == QLatin1String("{PAYMENTS}"))
        return IsZeroMoney(m_claim->Payments) ? QString() : MoneyDisplayText(m_claim->Payments);
    if (t == QLatin1String("{BALANCE}")) return MoneyDisplayText(m_claim->Charges + m_claim->Payments);
    return QString();
}

std::optional<double> ClaimPrinter::tokenAmount(const QString& token) {
    // Only the three money tokens have an amount; every other token, and any token outside a
    // claim, gives nullopt.
    if (m_claim == nullptr) return std::nullopt;
    const QString t = token.toUpper();
    if (t == QLatin1String("{CHARGES}")) return m_claim->Charges;
    // Payments are stored negative; a form shows what was paid.
    if (t == QLatin1String("{PAYMENTS}")) return -m_claim->Payments;
    if (t == QLatin1String("{BALANCE}")) return m_claim->Charges + m_claim->Payments;
    return std::nullopt;
}

db::Result<std::optional<QString>> ClaimPrinter::fieldText(db::Cursor& cursor, int field,
                                                           const QString& fileName,
                                                           bool* /*replaces*/) {
    // DETAIL's NOTES gives nullopt, a blank field gives an empty string, money fields give money
    // text, UNITS gives two decimals (3 prints "3.00"), and any other field gives its display
    // text.
    const db::FieldDef& def = cursor.fieldDef(field);
    const QString name = QString::fromStdString(def.name);
    // The line's note wraps as a memo, its further lines after the print line.
    if (fileName == QLatin1String("DETAIL") && name == QLatin1String("NOTES"))
        return std::optional<QString>();
    if (cursor.isBlank(field)) return std::optional<QString>(QString());
    const bool money = isMoneyField(name);
    if (money || name == QLatin1String("UNITS")) {
        const db::Result<double> value = cursor.number(field);
        if (!value) return value.status();  // damage, never 0 on the claim
        return std::optional<QString>(money ? MoneyDisplayText(*value)
                                            : QString::asprintf("%.2f", *value));
    }
    return std::optional<QString>(FieldDisplayText(cursor, field));
}

}  // namespace tolvenix

/*
 * Runs one stored custom report definition over the practice's files. The definition's logical
 * file names are resolved to cursors: the data module's own cursors, or cursors the run opens and
 * owns. The primary file is read through a private cursor, and the resolved cursors are kept in
 * numbered slots. Slot 0 is the primary, 1–5 the joined files and 6–10 the files their keys come
 * from. `prepare` must run before `run`: it opens everything and checks every named field and
 * filter row. For each record, `syncTables` seeks every joined cursor and `dataOK` applies the
 * filters. `RunCustomReport` drives the whole sequence on a report writer.
 */
#include "templates/custom_report_run.h"

#include <QFile>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/reports/report_writer.h"
#include "core/data/engine_failure.h"
#include "core/shell/messages.h"
#include "templates/report_tables.h"

namespace tolvenix {
namespace {

// Removes blanks and upper-cases the name, so names that differ only in spacing or case match in
// the slot lookup of `file`. For example, "Patient 2" becomes "PATIENT2".
QString squashed(const QString& name) {
    QString s = name.toUpper();
    s.remove(QLatin1Char(' '));
    return s;
}

// Builds a NotFound status naming the file, the field and the place (a filter row or a join). The
// names are trimmed so padded definition fields print without trailing blanks.
db::Status missingField(const QString& file, const QString& field, const QString& where) {
    return db::Status(db::ErrorKind::NotFound,
                      kRunMissingField.arg(file.trimmed(), field.trimmed(), where).toStdString());
}

// A number whose bytes are not one is told, never joined as 0.
db::Result<db::IndexKey> keyOf(db::Cursor& c, int field) {
    // The field's type decides the kind of key the joined cursor is sought with. Dates, logicals
    // and the three text types are read directly. Every other type goes through `number`, whose
    // failure is passed up instead of becoming a key.
    switch (c.fieldDef(field).type) {
    case db::FieldType::Date: return db::IndexKey::date(c.asDate(field));
    case db::FieldType::Logical: return db::IndexKey::logical(c.asBool(field));
    case db::FieldType::Char:
    case db::FieldType::Varchar:
    case db::FieldType::Memo: return db::IndexKey::text(c.asString(field));
    default: {
        const db::Result<double> number = c.number(field);
        if (!number) return number.status();
        return db::IndexKey::number(*number);
    }
    }
}

}  // namespace

// Only `files` is kept by reference, so the file form must outlive the run. The definition,
// filters and settings are held by the run itself.
CustomReportRun::CustomReportRun(TFileForm& files, ReportDefinition definition,
                                 std::array<ReportFilter, 5> filters, CustomRunSettings settings)
    : m_files(files),
      m_def(std::move(definition)),
      m_filters(std::move(filters)),
      m_settings(std::move(settings)) {}

CustomReportRun::~CustomReportRun() = default;

// Opens the table on the first call and keeps the cursor in `slot`, so later calls reuse it. A
// failed open or index leaves the slot empty and returns null, so the next call tries again.
db::Cursor* CustomReportRun::ownCursor(std::unique_ptr<db::Cursor>& slot, int table, const char* tag) {
    if (!slot) {
        auto opened = db::Cursor::open(QFile::encodeName(m_files.tableFile(table)).toStdString(),
                                       db::AccessMode::Shared);
        // Rows read in another order than the report's would be the wrong report. A table
        // the folder does not hold reads as none; one that cannot be opened stops the run.
        const db::Status s = opened ? (*opened)->setIndex(tag) : opened.status();
        if (!s) {
            // Only the first failure is kept, because a failed `m_openFailure` tests false after
            // that. A file that could not be opened with NotFound is passed over as absent. A
            // NotFound from `setIndex` on an opened file still counts as a failure.
            if (m_openFailure && !(!opened && s.kind() == db::ErrorKind::NotFound))
                m_openFailure = s;
            return nullptr;
        }
        // The slot takes the cursor only after its index is set, so a cursor with the wrong order
        // is never reused.
        slot = std::move(*opened);
    }
    return slot.get();
}

db::Cursor* CustomReportRun::sharedTable(int table) {
    if (db::Cursor* shared = m_files.table(table)) return shared;
    // A table with no file name has nothing to open and reads as absent.
    if (m_files.tableFile(table).isEmpty()) return nullptr;
    const PracticeTableInfo* info = TableInfo(table);
    // Each closed table gets one run-owned cursor, keyed by table number. It is ordered by the
    // table's shared index, or by no tag when the table has no info.
    return ownCursor(m_closedTables[table], table, info ? info->sharedIndex : "");
}

db::Cursor* CustomReportRun::clientTable() {
    // The responsible party of the run's own patient row when the run reads the patient file,
    // else of the data module's current patient.
    db::Cursor* patient = m_data && m_files.Patient && &m_data->table() == &m_files.Patient->table()
                              ? m_data.get()
                              : m_files.Patient.get();
    // A client type of "G" selects the contact table. Any other type, or no patient cursor at all,
    // selects the run's own patient cursor, which is ordered by "CODE".
    const bool guarantor =
        patient && QString::fromStdString(patient->asString("CLIENTTYPE")).trimmed() == "G";
    return guarantor ? sharedTable(TableNo::Contact) : ownCursor(m_patient, TableNo::Patient);
}

db::Cursor* CustomReportRun::reportTable(const QString& logicalName) {
    // Every name resolves to a cursor or to null. Callers treat null as an absent file rather than
    // as an error.
    const ReportTableName name = ReportTableFor(logicalName);
    switch (name.kind) {
    case ReportTableKind::None: return nullptr;
    case ReportTableKind::Shared: return sharedTable(name.table);
    case ReportTableKind::Appointment:
        return m_settings.DayListTable ? m_settings.DayListTable : sharedTable(TableNo::Appt);
    case ReportTableKind::Client: return clientTable();
    case ReportTableKind::OwnPatient:
        // The index assumes the name's number runs from 1 to 4, the size of the arrays. For
        // example, the second own patient reads `m_patients[1]`.
        return ownCursor(m_patients[size_t(name.number - 1)], TableNo::Patient);
    case ReportTableKind::OwnAddress:
        return ownCursor(m_addresses[size_t(name.number - 1)], TableNo::Contact);
    case ReportTableKind::Schedule:
        return m_files.ScheduleResource ? m_files.ScheduleResource() : nullptr;
    case ReportTableKind::Detail:
        return m_settings.DepositTable ? m_settings.DepositTable : sharedTable(TableNo::Tran);
    case ReportTableKind::InsuranceLabel: {
        // The insurance-label callback may be empty or may return null; in either case the contact
        // table is read instead.
        db::Cursor* label = m_files.InsuranceLabel ? m_files.InsuranceLabel() : nullptr;
        return label ? label : sharedTable(TableNo::Contact);
    }
    }
    return nullptr;
}

db::Cursor* CustomReportRun::sameAsPrimary(db::Cursor* cursor) {
    // Tables are compared by identity. A slot that names the primary's table therefore reads the
    // run's current record instead of a separate position in the same file.
    if (cursor && m_data && &cursor->table() == &m_data->table()) return m_data.get();
    return cursor;
}

db::Status CustomReportRun::setUpCursors() {
    m_openFailure = db::Status();
    // The primary is resolved first. An open failure is tested before the null check, so a table
    // that failed to open is reported with its own status rather than "cannot be read".
    db::Cursor* primary = reportTable(m_def.PriFile);
    if (!m_openFailure) return m_openFailure;
    if (!primary)
        return db::Status(db::ErrorKind::NotFound,
                          QStringLiteral("The file %1 cannot be read.").arg(m_def.PriFile.trimmed()).toStdString());
    // Only the path of the resolved cursor is used. The fresh cursor keeps the data module's
    // cursor where it was.
    auto opened = db::Cursor::open(primary->table().path(), db::AccessMode::Shared);
    if (!opened) return opened.status();
    m_data = std::move(*opened);
    // All 30 slots are cleared; only slots 0 to 10 are filled below.
    m_slots.fill(nullptr);
    m_slots[0] = m_data.get();
    m_slotNames[0] = squashed(m_def.PriFile);
    for (int n = 0; n < 5; ++n) {
        m_slots[size_t(1 + n)] = sameAsPrimary(reportTable(m_def.SecFile[size_t(n)]));
        m_slots[size_t(6 + n)] = sameAsPrimary(reportTable(m_def.RelFile[size_t(n)]));
        m_slotNames[size_t(1 + n)] = squashed(m_def.SecFile[size_t(n)]);
        m_slotNames[size_t(6 + n)] = squashed(m_def.RelFile[size_t(n)]);
        m_filterSlots[size_t(n)] = sameAsPrimary(reportTable(m_filters[size_t(n)].File));
    }
    // A joined or filter file that failed to open stops the run before any field is checked.
    if (!m_openFailure) return m_openFailure;
    return checkFields();
}

// Every field the definition names is proved before a record is read, so a run never stops
// half printed for a misspelt field.
db::Status CustomReportRun::checkFields() {
    for (int n = 0; n < 5; ++n) {
        const ReportFilter& f = m_filters[size_t(n)];
        db::Cursor* c = m_filterSlots[size_t(n)];
        // -1 marks a filter row that is not in use. `syncTables` and `dataOK` skip such rows,
        // including rows whose file did not resolve.
        m_filterFields[size_t(n)] = -1;
        if (!c) continue;
        m_filterFields[size_t(n)] = c->fieldIndex(f.Field.toUpper().toStdString());
        if (m_filterFields[size_t(n)] < 0)
            return missingField(f.File, f.Field, QStringLiteral("filter %1").arg(n + 1));
        // A row the user filled in half, or with a value its field cannot hold, would select
        // nothing or everything without a word.
        db::Status checked =
            f.Op == kFilterNone
                ? db::Status(db::ErrorKind::Invalid, kFilterNoOperator.arg(n + 1).toStdString())
                : CheckFilterValue(c->fieldDef(m_filterFields[size_t(n)]), f.Value);
        if (!checked) {
            // Only an operator or value refusal records the row. A misspelt filter field returns
            // above without setting `m_badFilter`, so the caller reports Failed rather than
            // BadFilter.
            m_badFilter = n;
            return checked;
        }
    }
    for (int n = 0; n < 5; ++n) {
        db::Cursor* joined = m_slots[size_t(1 + n)];
        db::Cursor* related = m_slots[size_t(6 + n)];
        // Join n pairs slot 1+n with slot 6+n. It is checked only when both files resolved.
        if (!joined || !related) continue;
        if (joined->fieldIndex(m_def.SecKey[size_t(n)].toUpper().toStdString()) < 0)
            return missingField(m_def.SecFile[size_t(n)], m_def.SecKey[size_t(n)],
                                QStringLiteral("join %1").arg(n + 1));
        if (related->fieldIndex(m_def.RelKey[size_t(n)].toUpper().toStdString()) < 0)
            return missingField(m_def.RelFile[size_t(n)], m_def.RelKey[size_t(n)],
                                QStringLiteral("join %1").arg(n + 1));
    }
    return {};
}

TemplateFile CustomReportRun::file(const QString& logicalName) {
    // A name of the run's file table reads its slot (a joined file stands on its joined row).
    const QString name = squashed(logicalName);
    db::Cursor* c = nullptr;
    for (size_t slot = 0; slot < m_slots.size() && !c; ++slot)
        if (m_slots[slot] && !name.isEmpty() && m_slotNames[slot] == name) c = m_slots[slot];
    if (!c) c = sameAsPrimary(reportTable(logicalName));
    if (!c) return {};
    return {c, c == m_data.get() ? m_primaryEnded : m_ended.count(c) != 0};
}

TemplateFile CustomReportRun::repeatFile(const QString& logicalName) {
    // Unlike `file`, the name is looked up among the data module's tables, not among the run's
    // slots.
    db::Cursor* c = sameAsPrimary(FindReportTable(m_files, logicalName));
    if (!c) return {};
    return {c, c == m_data.get() ? m_primaryEnded : m_ended.count(c) != 0};
}

db::Status CustomReportRun::syncTables() {
    // Joins are processed in order 1 to 5. A later join may therefore take its key from a cursor
    // an earlier join has just positioned.
    m_primaryEnded = false;
    for (int n = 0; n < 5; ++n) {
        const size_t slot = size_t(1 + n);
        if (!m_slots[slot]) continue;
        // The responsible party is chosen again for every record.
        if (m_def.SecFile[size_t(n)] == QLatin1String("CLIENT")) m_slots[slot] = clientTable();
        db::Cursor* joined = m_slots[slot];
        db::Cursor* related = m_slots[size_t(6 + n)];
        // A join whose joined side is the primary is skipped; seeking it would move the record
        // being printed.
        if (!related || joined == m_data.get()) continue;
        const int relField = related->fieldIndex(m_def.RelKey[size_t(n)].toUpper().toStdString());
        const int secField = joined->fieldIndex(m_def.SecKey[size_t(n)].toUpper().toStdString());
        if (relField < 0 || secField < 0)
            return missingField(m_def.SecFile[size_t(n)], m_def.SecKey[size_t(n)],
                                QStringLiteral("join %1").arg(n + 1));
        // When the related cursor has ended, no key is read and the seek is skipped, so the joined
        // cursor ends too. For example, if join 1 misses, a join 2 keyed from join 1's cursor also
        // ends.
        const bool relatedEnded = related == m_data.get() ? m_primaryEnded : m_ended.count(related);
        // A joined row that could not be read ends the report, never prints blank.
        const db::Result<db::IndexKey> key =
            relatedEnded ? db::IndexKey::number(0) : keyOf(*related, relField);
        if (!key) return key.status();
        auto found = relatedEnded ? db::Result<bool>(false) : joined->seek(*key);
        if (!found) return found.status();
        if (*found) {
            // A hit clears a miss left over from an earlier record.
            m_ended.erase(joined);
        } else {
            // On a miss the cursor is parked on its last row and marked ended, so `file` reports
            // it as ended. A failure of `last` ends the run.
            if (db::Status s = joined->last(); !s) return s;
            m_ended.insert(joined);
        }
    }
    // A filtered number whose bytes are not one stops the run, never passes the row over.
    for (int n = 0; n < 5; ++n) {
        db::Cursor* c = m_filterSlots[size_t(n)];
        const int field = m_filterFields[size_t(n)];
        if (!c || field < 0 || m_filters[size_t(n)].Op == kFilterNone) continue;
        // Cursors that have ended are not read. The primary is always read.
        if (c != m_data.get() && m_ended.count(c)) continue;
        if (const db::Result<double> number = c->number(field); !number) return number.status();
    }
    return {};
}

bool CustomReportRun::dataOK() {
    // A record passes only when every active filter passes. A filter on an ended joined file
    // rejects the record.
    for (int n = 0; n < 5; ++n) {
        db::Cursor* c = m_filterSlots[size_t(n)];
        const int field = m_filterFields[size_t(n)];
        if (!c || field < 0) continue;
        if (c != m_data.get() && m_ended.count(c)) return false;
        const ReportFilter& f = m_filters[size_t(n)];
        if (!FilterPasses(*c, field, f.Op, f.Value)) return false;
    }
    return true;
}

QString CustomReportRun::practiceName() {
    // Returns empty when the data module has no firm cursor.
    return m_files.Firm ? QString::fromStdString(m_files.Firm->asString("NAME")).trimmed() : QString();
}

bool CustomReportRun::pollCancel(ReportRunProgress* progress) {
    // Cancellation sticks: once seen, it stays set even when called without progress.
    if (progress && progress->Cancelled()) m_cancelled = true;
    return m_cancelled;
}

db::Result<bool> CustomReportRun::prepare(TReportForm& writer) {
    if (db::Status s = setUpCursors(); !s) return s;
    // Stays true unless the label question is cancelled. Column reports ("C") and reports that are
    // not label sheets never ask.
    bool asked = true;
    if (m_def.Type == QLatin1String("C")) {
        if (db::Status s = prepareColumns(); !s) return s;
    } else if (m_def.Label) {
        if (db::Status s = prepareLabels(writer, &asked); !s) return s;
    }
    return asked;
}

db::Status CustomReportRun::run(TReportForm& writer, ReportRunProgress* progress) {
    db::Status s = m_def.Type == QLatin1String("C") ? printColumns(writer, progress)
                                                     : printForms(writer, progress);
    // Cleared whatever the status, together with the private primary cursor. After this, `primary`
    // returns null.
    writer.OnHeading = nullptr;
    m_data.reset();
    return s;
}

std::optional<ReportDefinition> FindPrintableReport(TFileForm& files, const QString& code) {
    auto header = db::Cursor::open(
        QFile::encodeName(files.tableFile(TableNo::ReportHeader)).toStdString(),
        db::AccessMode::Shared);
    // A definition that cannot be read is told, not only taken for a missing one.
    if (ReportFailure(header)) return std::nullopt;
    if (!FoundOrReported(FindReportDefinition(**header, code))) return std::nullopt;
    ReportDefinition def = ReadReportDefinition(**header);
    // Definitions of type "S" are not printable here.
    if (def.Type == QLatin1String("S")) return std::nullopt;
    return def;
}

CustomRunResult RunCustomReport(TFileForm& files, const QString& code,
                                const std::array<ReportFilter, 5>& filters,
                                const CustomRunSettings& settings, TReportForm& writer,
                                ReportRunProgress* progress, const std::function<void()>& runEnded,
                                int* badFilter) {
    const std::optional<ReportDefinition> def = FindPrintableReport(files, code);
    if (!def) {
        Messages::error(kInvalidReportMessage);
        return CustomRunResult::Invalid;
    }
    CustomReportRun run(files, *def, filters, settings);
    const db::Result<bool> prepared = run.prepare(writer);
    if (!prepared) {
        Messages::statusError(prepared.status());
        // The refused row is written only when prepare fails; it is -1 unless a filter's operator
        // or value refused the run.
        if (badFilter) *badFilter = run.badFilter();
        return run.badFilter() >= 0 ? CustomRunResult::BadFilter : CustomRunResult::Failed;
    }
    // A cancelled label question and a refused `BeginReport` both give Refused, and nothing is
    // printed.
    if (!*prepared) return CustomRunResult::Refused;
    writer.FontCount = 0;
    // Only switched on here; otherwise the writer's own setting stands.
    if (settings.ElectronicClaims) writer.AskAppend = true;
    if (!writer.BeginReport()) return CustomRunResult::Refused;
    if (progress) progress->Started();
    const db::Status s = run.run(writer, progress);
    // Called before any message is shown, whether the run failed or not.
    if (runEnded) runEnded();
    if (!s.ok()) {
        // The run stops: the pages a printer was given come out, a spooled report is dropped.
        Messages::statusError(s);
        (void)writer.StopReport();  // a printer that could not finish is told
        return CustomRunResult::Failed;
    }
    // A cancelled run still ends the writer normally, after the cancel line.
    if (run.cancelled()) writer.WriteCancelled();
    writer.EndReport();
    return run.cancelled() ? CustomRunResult::Cancelled : CustomRunResult::Done;
}

}  // namespace tolvenix

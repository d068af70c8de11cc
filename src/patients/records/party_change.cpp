#include "patients/records/party_change.h"

#include <QFile>
#include <cmath>
#include <memory>
#include <vector>

#include "core/data/data_dictionary.h"
#include "core/data/invoice_status.h"
#include "core/data/money_field.h"
#include "core/data/rules/held_rows.h"
#include "core/data/rules/rules_on_post.h"
#include "core/data/running_totals.h"
#include "core/data/whole_post.h"
#include "core/text/money.h"
#include "patients/keys/key_builder.h"
#include "patients/records/patient_record.h"

namespace tolvenix {

namespace {

using Rule = db::Status (*)(TFileForm&, db::Cursor&);

// The files whose rows name the patient's responsible party, in the order they are re-pointed.
struct PartyFile {
    int table;
    const QString& inUse;
    Rule rule;  // the data module's rule on post of the file, run on each re-pointed row
};

// A bill billed to the patient is aged against its responsible party: its status rule moves the
// aging party with the change, so a statement run before the bill is saved again ages it right.
db::Status billStatus(TFileForm&, db::Cursor& bill) {
    return UpdateInvoiceStatus(bill);
}

const PartyFile kPartyFiles[] = {
    {TableNo::Appt, kApptInUseMessage, ApptBeforePost},
    {TableNo::Task, kTaskInUseMessage, TaskBeforePost},
    {TableNo::Recall, kReminderInUseMessage, RecallBeforePost},
    // Bills and their lines keep their totals: re-pointing must not add a line twice.
    {TableNo::Invoice, kBillInUseMessage, billStatus},
    {TableNo::Tran, kBillLineInUseMessage, nullptr},
};

// A row held for the change; the refusal when another workstation holds it.
RuleOutcome take(HeldRows& locks, db::Cursor& cursor, uint32_t recno, const QString& inUse) {
    const db::Status s = locks.hold(cursor, recno);
    if (s) return {};
    return s.kind() == db::ErrorKind::Locked ? RuleOutcome::refuse(inUse) : RuleOutcome::failed(s);
}

struct Rows {
    std::unique_ptr<db::Cursor> cursor;
    std::vector<uint32_t> records;
};

struct Party {
    db::Cursor* cursor = nullptr;  // the shared patient or contact cursor
    uint32_t record = 0;           // 0: not on file, its totals stay as they are
};

db::Result<Rows> patientRows(TFileForm& files, const PartyFile& file, const std::string& code,
                             double* payments, double* charges) {
    auto opened = db::Cursor::open(QFile::encodeName(files.tableFile(file.table)).toStdString(),
                                   db::AccessMode::Shared);
    if (!opened) return opened.status();
    Rows rows{std::move(*opened), {}};
    if (file.rule)
        rows.cursor->setBeforePost(
            [&files, rule = file.rule](db::Cursor& row) { return rule(files, row); });
    if (db::Status s = rows.cursor->setIndex("PATIENT"); !s) return s;
    KeyBuilder prefix;
    prefix.code(code);
    if (db::Status s = SetKeyRange(*rows.cursor, prefix); !s) return s;
    db::Status walked;
    for (walked = rows.cursor->first(); walked && !rows.cursor->eof() && !rows.cursor->isEmpty();
         walked = rows.cursor->next()) {
        rows.records.push_back(rows.cursor->recordNumber());
        if (file.table == TableNo::Invoice) {
            double stored[3] = {};
            walked = ReadNumbers(*rows.cursor, {"PAYMENTS", "CHARGES", "TAX"}, stored);
            if (!walked) break;
            *payments += stored[0];
            // The family's charges took in the bills' sales tax too.
            *charges += stored[1] + stored[2];
        }
    }
    if (!walked) return walked;
    if (db::Status cleared = rows.cursor->clearRange(); !cleared) return cleared;
    return rows;
}

db::Result<Party> findParty(TFileForm& files, const QString& type, const QString& code) {
    Party party;
    party.cursor = type == QLatin1String("G") ? files.Contact.get() : files.Patient.get();
    if (!party.cursor || code.isEmpty()) return party;
    auto found = FindCode(*party.cursor, "CODE", "CODE", code);
    if (!found) return found.status();
    if (*found) party.record = party.cursor->recordNumber();
    return party;
}

db::Status repoint(WholePost& post, Rows& rows, const std::string& type,
                   const std::string& code) {
    for (uint32_t recno : rows.records) {
        db::Status s = post.edit(*rows.cursor, recno, [&](db::Cursor& row) {
            db::Status s = row.setString("CLIENTTYPE", type);
            if (s) s = row.setString("CLIENT", code);
            return s;
        });
        if (!s) return s;
    }
    return {};
}

db::Status moveTotals(WholePost& post, const Party& party, double charges, double payments) {
    if (party.record == 0) return {};
    return post.edit(*party.cursor, party.record, [&](db::Cursor& row) {
        db::Status s = AddToFamily(row, MoneyTotal::Charges, charges);
        if (s) s = AddToFamily(row, MoneyTotal::Payments, payments);
        return s;
    });
}

const QString& partyInUse(const QString& type) {
    return type == QLatin1String("G") ? kGuarantorInUseMessage : kPatientInUseMessage;
}

}  // namespace

RuleOutcome ChangeResponsibleParty(TFileForm& files, db::Cursor& patient,
                                   const QString& previousType, const QString& previousCode) {
    if (patient.state() != db::CursorState::Edit) return {};
    const QString ownCode = QString::fromStdString(patient.asString("CODE")).trimmed();
    const QString type = QString::fromStdString(patient.asString("CLIENTTYPE"));
    const bool otherParty = type == QLatin1String("G") || type == QLatin1String("P");
    const QString code =
        otherParty ? QString::fromStdString(patient.asString("CLIENT")).trimmed() : ownCode;
    const QString newType = otherParty ? type : QStringLiteral("S");

    double payments = 0;
    double charges = 0;
    std::vector<Rows> rowsByFile;
    for (const PartyFile& file : kPartyFiles) {
        auto rows = patientRows(files, file, ownCode.toStdString(), &payments, &charges);
        if (!rows) return RuleOutcome::failed(rows.status());
        rowsByFile.push_back(std::move(*rows));
    }
    const bool move = !IsZeroMoney(payments) || !IsZeroMoney(charges);
    auto oldParty = findParty(files, previousType, previousCode.trimmed());
    if (!oldParty) return RuleOutcome::failed(oldParty.status());
    auto newParty = findParty(files, newType, code);
    if (!newParty) return RuleOutcome::failed(newParty.status());

    HeldRows locks;
    for (size_t i = 0; i < rowsByFile.size(); ++i)
        for (uint32_t recno : rowsByFile[i].records)
            if (RuleOutcome o = take(locks, *rowsByFile[i].cursor, recno, kPartyFiles[i].inUse); !o)
                return o;
    if (move) {
        if (oldParty->cursor)
            if (RuleOutcome o =
                    take(locks, *oldParty->cursor, oldParty->record, partyInUse(previousType));
                !o)
                return o;
        if (newParty->cursor)
            if (RuleOutcome o =
                    take(locks, *newParty->cursor, newParty->record, partyInUse(newType));
                !o)
                return o;
    }
    // Every row is read and changed in memory first; then all of them are written together,
    // the zip list's row the patient's rules add with them.
    WholePost post;
    ZipCodesStaged zips(post);
    // The patient's checks run before anything changes; its row goes in with the totals.
    if (move)
        if (RuleOutcome o = PatientPostRules(files, patient); !o) return o;
    db::Status s = move ? post.adopt(patient) : db::Status();
    for (Rows& rows : rowsByFile)
        if (s) s = repoint(post, rows, newType.toStdString(), code.toStdString());
    if (s && move) s = moveTotals(post, *oldParty, -charges, -payments);
    if (s && move) s = moveTotals(post, *newParty, charges, payments);
    if (s) s = post.post();
    return RuleOutcome::failed(s);
}

}  // namespace tolvenix

/*
 * Builds the bank deposit work table for one day. ClaimTable finds a free numbered work file,
 * recreates it with a fixed field list and opens it exclusively on a KEY index. BuildDepositTable
 * then adds a CASH row when cash is positive and walks that day's bill lines. For each line whose
 * code is a deposit code, it either adds the payment to the row already holding the same cheque
 * key or appends a new row copied from the line. The returned DepositTable owns the exclusive
 * cursor, so the file stays claimed while the caller holds it.
 */
#include "billing/deposit/deposit_table.h"

#include <QDir>
#include <QFile>

#include "billing/ledger/bill_session_detail.h"
#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/field_copy.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/data/money_field.h"
#include "core/data/row_text.h"
#include "core/data/running_totals.h"
#include "core/text/money.h"
#include "patients/keys/key_builder.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix {

namespace {

// NewChequeRow copies every field whose name also exists on the bill line, so the names listed
// here decide which line values reach the slip.
constexpr char kDepositFields[] =
    "CLIENT,Char,10;CLIENTTYPE,Char,1;PATIENT,Char,10;CODE,Char,10;CODE_TYPE,Char,1;DATE,Date;"
    "EMPLOYEE,Char,10;KEY,Char,50;NOTES,Memo;INVOICE,Numeric,12,0;USER_CODE,Char,10;"
    "USER_DATE,Date;AGE_DATE,Date;MED_POS,Char,10;MED_TOS,Char,10;AMOUNT,Numeric,15,2;"
    "UNITS,Numeric,11,5;EXTENDED,Numeric,15,2;";

// Gives the path in the platform's file-name encoding, as the std::string the db calls take.
std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A table counts as in use only when the exclusive open fails with ErrorKind::InUse; any other
// failure returns false, so ClaimTable deletes and recreates that file.
bool InUse(const QString& path) {
    auto probe = db::Cursor::open(Local(path), db::AccessMode::Exclusive);
    return !probe && probe.status().kind() == db::ErrorKind::InUse;
}

// Tries DEP00.dbf to DEP99.dbf in order and returns the first it can recreate and open
// exclusively; `last` keeps the latest failure, or the InUse default when every existing file was
// busy.
db::Result<DepositTable> ClaimTable(const QString& dataDir) {
    auto fields = db::parseFieldList(kDepositFields);
    if (!fields) return fields.status();
    db::Status last{db::ErrorKind::InUse, "every deposit work table is in use"};
    for (int n = 0; n <= 99; ++n) {
        const QString path =
            QDir(dataDir).filePath(QStringLiteral("DEP%1.dbf").arg(n, 2, 10, QLatin1Char('0')));
        if (QFile::exists(path)) {
            if (InUse(path)) continue;
            QString base = path;
            // Drops ".dbf" so deleteTableFiles receives the name without its extension.
            base.chop(4);
            // Files that will not go make the creation below fail, and the next number is tried.
            (void)db::deleteTableFiles(Local(base));
        }
        // A failed create moves on to the next number, with its status kept in `last`.
        if (last = db::createTable(Local(path), *fields); !last) continue;
        auto opened = db::Cursor::open(Local(path), db::AccessMode::Exclusive);
        if (!opened) {
            last = opened.status();
            continue;
        }
        // Failures to add or select the KEY tag return at once instead of trying another number,
        // and the cursor opened here is released with the result.
        if (last = (*opened)->table().addIndexTag("KEY", "KEY", false); !last) return last;
        if (last = (*opened)->setIndex("KEY"); !last) return last;
        return DepositTable{path, std::move(*opened)};
    }
    return last;
}

// "CHECK" followed by the note left-aligned in 40 characters.
QString ChequeKey(const QString& note) {
    // A note longer than 40 characters is cut, so two notes that share their first 40 characters
    // land on one row.
    return QStringLiteral("CHECK") + note.left(40).leftJustified(40, QLatin1Char(' '));
}

// The code cursor must already sit on the line's code. The test needs both a deposit kind (CHECK
// in the description in any case, or DEPOSIT true) and a payment CODE_TYPE.
bool IsDepositCode(db::Cursor& code) {
    const QString type = Text(code, "CODE_TYPE");
    const bool kind =
        Text(code, "DESC").toUpper().contains(QLatin1String("CHECK")) || code.asBool("DEPOSIT");
    return kind && IsPaymentType(type.toStdString());
}

// Copies every same-named field except CODE_TYPE, which gets only the line's first character.
// CODE, KEY, the amounts and UNITS are then overwritten. A failed step skips the rest and leaves
// the row unposted for the caller to cancel.
db::Status NewChequeRow(db::Cursor& out, db::Cursor& line, const QString& key, double amount) {
    if (db::Status s = out.append(); !s) return s;
    db::Status s;
    for (int f = 0; s && f < out.fieldCount(); ++f) {
        const std::string& name = out.fieldDef(f).name;
        const int source = name == "CODE_TYPE" ? -1 : line.fieldIndex(name);
        if (source >= 0) s = CopyFieldValue(out, f, line, source);
    }
    const QString type = Text(line, "CODE_TYPE").left(1);
    if (s) s = out.setString("CODE_TYPE", type.toStdString());
    if (s) s = out.setString("CODE", "CHECK");
    if (s) s = out.setString("KEY", key.toStdString());
    if (s) s = SetMoney(out, "AMOUNT", amount);
    if (s) s = out.setNumber("UNITS", 1);
    if (s) s = SetMoney(out, "EXTENDED", amount);
    return s;
}

}  // namespace

void StoreBankDetails(TFileForm& files, const QString& bankName, const QString& account) {
    StoreFirmSettings(files, [&](db::Cursor& firm) {
        db::Status s = firm.setString("BANK_NAME", bankName.toStdString());
        if (s) s = firm.setString("BANK_ACCT", account.toStdString());
        return s;
    });
}

// After the claim, an error returns only its status, and the partly filled file is left for a
// later claim to recreate.
db::Result<DepositTable> BuildDepositTable(TFileForm& files, const DepositInput& input) {
    if (!input.date.isValid()) return db::Status{db::ErrorKind::Invalid, "no deposit date"};
    auto claimed = ClaimTable(input.dataDir);
    if (!claimed) return claimed.status();
    DepositTable table = std::move(*claimed);
    db::Cursor& out = *table.cursor;
    const int32_t day = bill_detail::JulianOf(input.date);

    // Zero or negative cash adds no row. The key "CASH" never matches a cheque key, because cheque
    // keys start with "CHECK".
    if (MoneySign(input.cash) > 0) {
        db::Status s = out.append();
        if (s) s = out.setDate("DATE", day);
        if (s) s = out.setString("CODE", "CASH");
        if (s) s = out.setString("KEY", "CASH");
        if (s) s = SetMoney(out, "AMOUNT", input.cash);
        if (s) s = out.setNumber("UNITS", 1);
        if (s) s = SetMoney(out, "EXTENDED", input.cash);
        if (s) s = out.post();
        if (!s) return s;
    }

    auto lines = bill_detail::OpenOwn(files, TableNo::Tran, "DATE");
    auto codes = bill_detail::OpenOwn(files, TableNo::Code, "CODE");
    // A missing file ends the build with NotFound after the cash row is already posted.
    if (!lines || !codes) return db::Status{db::ErrorKind::NotFound, "bill lines not open"};
    KeyBuilder prefix;
    prefix.date(day);
    // Limits the walk to lines whose DATE key starts with the deposit day.
    if (db::Status s = SetKeyRange(*lines, prefix); !s) return s;
    db::Status walked;
    for (walked = lines->first(); walked && !lines->eof(); walked = lines->next()) {
        const QString code = Text(*lines, "CODE");
        if (code.isEmpty()) continue;
        auto onFile = SeekKey(*codes, "CODE", TextKey(code));
        if (!onFile) return onFile.status();
        // Lines whose code is not on file are passed over, like lines with an empty code.
        if (!*onFile || !IsDepositCode(*codes)) continue;
        auto note = lines->memoText("NOTES");
        const QString text = note ? QString::fromStdString(*note).trimmed() : QString();
        const QString key = ChequeKey(text);
        const db::Result<double> extended = lines->number("EXTENDED");
        if (!extended) return extended.status();  // damage, never 0 on the slip
        // Payment lines carry a negative EXTENDED; for example, -125.00 becomes 125.00 on the
        // slip.
        const double payment = -*extended;
        bool found = false;
        // A line with an empty note never joins an existing row: each gets its own row, even
        // though all of them share the key "CHECK" plus 40 blanks.
        if (!text.isEmpty()) {
            auto sought = out.seek(db::IndexKey::text(key.toStdString()));
            if (!sought) return sought.status();
            found = *sought;
        }
        db::Status w;
        if (found) {
            w = out.edit();
            // The slip's own row: its bytes are this run's, yet damage is still never 0.
            const db::Result<double> sofar = w ? out.number("EXTENDED") : db::Result<double>(w);
            if (!sofar) w = sofar.status();
            // For example, payments of 125.00 and then 75.00 under one note leave 200.00 in AMOUNT
            // and EXTENDED.
            const double amount = w ? *sofar + payment : 0;
            if (w) w = SetMoney(out, "AMOUNT", amount);
            if (w) w = out.setNumber("UNITS", 1);
            if (w) w = SetMoney(out, "EXTENDED", amount);
        } else {
            w = NewChequeRow(out, *lines, key, payment);
        }
        if (w) w = out.post();
        if (!w) {
            // Cancels the pending edit or append, so no half-set row is posted.
            out.cancel();
            return w;
        }
    }
    if (!walked) return walked;
    return table;
}

}  // namespace tolvenix

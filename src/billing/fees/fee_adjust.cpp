#include "billing/fees/fee_adjust.h"

#include <QFile>
#include <cmath>
#include <limits>
#include <vector>

#include "billing/claims/record_fields.h"
#include "billing/fees/fee_schedules.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/money_field.h"
#include "core/data/whole_post.h"
#include "core/text/money.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

// The nearest whole number, an exact half to the even one. Values are typed as decimals, so a
// quotient within a few units in the last place of a half counts as that half.
double roundHalfEven(double x) {
    const double half = std::floor(x) + 0.5;
    const double tolerance = 4 * std::numeric_limits<double>::epsilon() * std::fabs(half);
    if (std::fabs(x - half) <= tolerance) x = half;
    return std::nearbyint(x) + 0.0;
}

// The whole part of a quotient that is a whole number but for the representation error
// (49.99 / 5 is not, 50.00 / 5 = 10 is).
double wholePart(double x) {
    const double nearest = std::nearbyint(x);
    if (std::fabs(x - nearest) <= 4 * std::numeric_limits<double>::epsilon() * std::fabs(x))
        return nearest;
    return std::trunc(x);
}

}  // namespace

double AdjustedFee(double current, const FeeAdjustment& adjustment) {
    const double increase = IsZeroMoney(adjustment.amount)
                                ? roundHalfEven(adjustment.percent * current) / 100
                                : adjustment.amount;
    const double fee = current + increase;
    const double unit = adjustment.unit;
    if (IsZeroMoney(unit)) return RoundMoney(fee);
    const double steps = fee / unit;
    switch (adjustment.rounding) {
        case FeeRounding::Nearest:
            return RoundMoney(unit * roundHalfEven(steps));
        case FeeRounding::Down:
            return RoundMoney(unit * wholePart(steps));
        case FeeRounding::Up: {
            const double whole = wholePart(steps);
            return RoundMoney(unit * (std::fabs(steps - whole) <= 0.0001 ? whole : whole + 1));
        }
    }
    return RoundMoney(fee);
}

FeeAdjustSession::FeeAdjustSession(TFileForm& files) : m_files(files) {}

FeeAdjustSession::~FeeAdjustSession() = default;

db::Status FeeAdjustSession::open() {
    m_files.closeTable(TableNo::FeeDetail);
    auto opened =
        db::Cursor::open(QFile::encodeName(m_files.tableFile(TableNo::FeeDetail)).toStdString(),
                         db::AccessMode::Exclusive);
    if (!opened) {
        reopenShared();
        return opened.status();
    }
    m_cursor = std::move(*opened);
    // Nothing is shown until a schedule is chosen.
    return m_cursor->setFilter([](const uint8_t*) { return false; }, "no fee schedule");
}

void FeeAdjustSession::close() {
    if (!m_cursor) return;
    m_cursor->cancel();
    m_cursor.reset();
    reopenShared();
}

void FeeAdjustSession::reopenShared() {
    // Left closed, every later window (and a new billing code's fee rows) would go without it.
    ReportFailure(m_files.openTable(TableNo::FeeDetail));
}

db::Result<bool> FeeAdjustSession::showSchedule(const QString& feeCode) {
    if (!m_cursor) return false;
    const QString code = feeCode.trimmed().toUpper();
    if (code != m_schedule) m_proposed.clear();
    m_schedule.clear();
    auto exists = FeeScheduleExists(m_files, code);
    if (!exists) return exists.status();
    if (!*exists) {
        if (db::Status s = m_cursor->setFilter([](const uint8_t*) { return false; },
                                               "no fee schedule");
            !s)
            return s;
        return false;
    }
    m_schedule = code;

    // The procedure codes on file, as stored, for the filter.
    auto codes = db::Cursor::open(
        QFile::encodeName(m_files.tableFile(TableNo::Code)).toStdString(), db::AccessMode::ReadOnly);
    if (!codes) return codes.status();
    auto procedures = std::make_shared<std::set<std::string>>();
    {
        RecordFields codeFields(**codes, {"CODE", "CODE_TYPE"});
        if (!codeFields.ok()) return codeFields.status();
        db::Cursor& c = **codes;
        db::Status walked;
        for (walked = c.first(); walked && !c.eof() && !c.isEmpty(); walked = c.next()) {
            if (codeFields.text(1, c.recordBytes()) == "CH")
                procedures->insert(std::string(codeFields.text(0, c.recordBytes())));
        }
        if (!walked) return walked;
    }
    auto fields = std::make_shared<RecordFields>(*m_cursor, std::initializer_list<const char*>{"BILL_CODE"});
    if (!fields->ok()) return fields->status();
    if (db::Status s = m_cursor->setIndex("FEE_CODE"); !s) return s;
    if (db::Status s = m_cursor->setFilter(
            [fields, procedures](const uint8_t* record) {
                return procedures->count(std::string(fields->text(0, record))) != 0;
            },
            "procedure codes on file");
        !s)
        return s;
    if (db::Status s = SetKeyRange(*m_cursor, KeyBuilder().code(code.toStdString())); !s) return s;
    return true;
}

db::Status FeeAdjustSession::calculate(const FeeAdjustment& adjustment) {
    if (!m_cursor) return {};
    std::vector<uint32_t> rows;
    db::Status walked;
    for (walked = m_cursor->first(); walked && !m_cursor->eof() && !m_cursor->isEmpty();
         walked = m_cursor->next()) {
        rows.push_back(m_cursor->recordNumber());
    }
    if (!walked) return walked;
    // The schedule's proposals go in together, or none.
    WholePost post;
    for (uint32_t recno : rows) {
        db::Status s = post.edit(*m_cursor, recno, [&](db::Cursor& row) {
            double fee[2] = {};  // AMOUNT, WO_AMOUNT
            db::Status s = ReadNumbers(row, {"AMOUNT", "WO_AMOUNT"}, fee);
            if (s) s = row.setNumber("SAVE_FEE", AdjustedFee(fee[0], adjustment));
            if (s) s = row.setNumber("SAVE_WO", fee[1]);
            return s;
        });
        if (!s) return s;
    }
    if (db::Status s = post.post(); !s) return s;
    m_proposed.insert(rows.begin(), rows.end());
    return m_cursor->first();
}

db::Status FeeAdjustSession::save() {
    if (!m_cursor) return {};
    // The new fees go in together, or none.
    WholePost post;
    for (uint32_t recno : m_proposed) {
        // A row no longer shown (another schedule chosen since) keeps its fee; one that could
        // not be read stops the save, which says so.
        if (db::Status at = m_cursor->goTo(recno); !at) {
            if (at.kind() == db::ErrorKind::NotFound) continue;
            return at;
        }
        db::Status s = post.edit(*m_cursor, recno, [](db::Cursor& row) {
            double saved[2] = {};  // SAVE_FEE, SAVE_WO
            db::Status s = ReadNumbers(row, {"SAVE_FEE", "SAVE_WO"}, saved);
            if (s) s = row.setNumber("AMOUNT", saved[0]);
            if (s) s = row.setNumber("WO_AMOUNT", saved[1]);
            if (s) s = row.setNumber("SAVE_FEE", 0);
            if (s) s = row.setNumber("SAVE_WO", 0);
            return s;
        });
        if (!s) return s;
    }
    if (db::Status s = post.post(); !s) return s;
    m_proposed.clear();
    return m_cursor->first();
}

}  // namespace tolvenix

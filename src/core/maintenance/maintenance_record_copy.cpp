#include "core/maintenance/maintenance_record_copy.h"

#include <cmath>
#include <cstring>

#include "core/data/data_dictionary.h"
#include "tolvenix/db/codepage.h"
#include "tolvenix/db/date.h"

namespace tolvenix {

namespace {

using db::FieldType;

bool isNumeric(FieldType t) {
    return t == FieldType::Numeric || t == FieldType::Float || t == FieldType::Integer ||
           t == FieldType::Double || t == FieldType::Currency;
}

bool isText(FieldType t) {
    return t == FieldType::Char || t == FieldType::Varchar;
}

bool isBlob(FieldType t) {
    return t == FieldType::General || t == FieldType::Picture || t == FieldType::Blob;
}

bool isWholeNumber(const db::FieldDef& def) {
    return def.type == FieldType::Integer ||
           ((def.type == FieldType::Numeric || def.type == FieldType::Float) && def.decimals == 0);
}

// A numeric value for the new field, after the sanity checks of floating-point amounts.
enum class AmountCheck { Sound, Clear, Fail };

AmountCheck checkAmount(double value, bool hugeAmountFails) {
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value) || magnitude > kLargestSoundAmount) {
        return hugeAmountFails ? AmountCheck::Fail : AmountCheck::Clear;
    }
    if (magnitude != 0 && magnitude < kSmallestSoundAmount) return AmountCheck::Clear;
    return AmountCheck::Sound;
}

// The insurers' assignment flags of patients and bills: a blank one stays blank in the copy, so
// that the rebuild's repair can give it the row's ACCEPT (a pack keeps it as it is).
bool isAssignmentFlag(int table, const std::string& name) {
    if (table != TableNo::Patient && table != TableNo::Invoice) return false;
    const QString field = QString::fromStdString(name).toUpper();
    return field.size() == 10 && field.startsWith(QLatin1String("INS")) &&
           field.endsWith(QLatin1String("_ASSGN")) && field[3] >= u'1' && field[3] <= u'3';
}

// One field; false when it cannot be copied, with `refused` set when the cause lies outside
// the row (a memo read the system refused).
bool copyField(db::Cursor& from, int src, db::Cursor& to, int dst, bool floating,
               bool hugeAmountFails, bool blankStays, db::Status* refused) {
    const db::FieldDef& in = from.fieldDef(src);
    const db::FieldDef& out = to.fieldDef(dst);
    if (from.isBlank(src) && in.type != FieldType::Logical) return to.setBlank(dst).ok();

    if (isNumeric(out.type) && isNumeric(in.type)) {
        // Bytes that are not a number are the field's damage, never 0.
        const db::Result<double> read = from.number(src);
        if (!read) return false;
        double value = *read;
        if (isWholeNumber(out) && !isWholeNumber(in)) value = std::nearbyint(value);
        if (floating) {
            switch (checkAmount(value, hugeAmountFails)) {
                case AmountCheck::Fail:
                    return false;
                case AmountCheck::Clear:
                    return to.setBlank(dst).ok();
                case AmountCheck::Sound:
                    break;
            }
        }
        return to.setNumber(dst, value).ok();
    }
    if (out.type == FieldType::Logical && in.type == FieldType::Logical) {
        if (blankStays && from.isBlank(src)) return to.setBlank(dst).ok();
        return to.setBool(dst, !from.isBlank(src) && from.asBool(src)).ok();
    }
    if (isText(out.type) && in.type == FieldType::Logical) {
        return to.setString(dst, !from.isBlank(src) && from.asBool(src) ? "Y" : "N").ok();
    }
    if (out.type == FieldType::Date && in.type == FieldType::Date) {
        // A stored day its month does not have (a 31 February) is no date, as one that cannot be
        // read at all: its day number would roll it into the next month, a date nobody typed.
        const auto* stored =
            reinterpret_cast<const char*>(from.recordBytes() + from.layout().offsets[size_t(src)]);
        if (in.length == 8 && !db::isCalendarDate(stored)) return to.setBlank(dst).ok();
        return to.setDate(dst, from.asDate(src)).ok();
    }
    // A value the damaged memo file no longer holds is lost, not the row around it; a read
    // the system refused says nothing of the value.
    const auto unreadable = [&](const db::Status& read) {
        if (read.kind() == db::ErrorKind::Corrupt) return to.setBlank(dst).ok();
        *refused = read;
        return false;
    };
    if ((out.isMemo() && in.isMemo()) || (isBlob(out.type) && isBlob(in.type))) {
        auto bytes = from.memoBytes(src);
        if (!bytes.ok()) return unreadable(bytes.status());
        return to.setMemoBytes(dst, *bytes).ok();
    }
    // Any other pair goes through the value's text.
    if (in.isMemo()) {
        auto text = from.memoText(src);
        if (!text.ok()) return unreadable(text.status());
        return to.setString(dst, *text).ok();
    }
    if (out.isMemo()) return to.setMemoText(dst, from.asString(src)).ok();
    if (isNumeric(out.type) && floating) {
        bool ok = false;
        const double value = QString::fromStdString(from.asString(src)).trimmed().toDouble(&ok);
        if (ok && checkAmount(value, hugeAmountFails) == AmountCheck::Fail) return false;
        if (ok && checkAmount(value, hugeAmountFails) == AmountCheck::Clear)
            return to.setBlank(dst).ok();
    }
    return to.setString(dst, from.asString(src)).ok();
}

// Whether a field is stored alike in both tables, so its bytes mean the same in the new one.
// Logical fields are too, but convert (a blank one is written false unless it stays blank).
bool sameStorage(db::Cursor& from, int src, db::Cursor& to, int dst) {
    const db::FieldDef& in = from.fieldDef(src);
    const db::FieldDef& out = to.fieldDef(dst);
    if (in.isMemo()) return false;
    if (in.type != out.type || in.length != out.length || in.decimals != out.decimals) return false;
    return !isText(in.type) || from.table().codePage().mark() == to.table().codePage().mark();
}

// Whether every byte of the code page reads back as itself through its text, as the copy of a
// text field by value does.
bool roundTrips(const db::CodePage& codePage) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, char(b));
        if (codePage.fromUtf8(codePage.toUtf8(byte)) != byte) return false;
    }
    return true;
}

// The byte a stored logical field is written as in the copy.
uint8_t convertedLogical(uint8_t stored, bool blankStays) {
    if (db::isBlankLogical(stored)) return blankStays ? ' ' : 'F';
    return db::isTrueLogical(stored) ? 'T' : 'F';
}

}  // namespace

bool IsFloatingField(int table, const QString& name, const db::FieldDef& def) {
    for (const DictFieldDef& field : StoredTableFieldDefs(table)) {
        if (field.name().compare(name, Qt::CaseInsensitive) == 0) {
            return field.type == DictFieldType::Numeric;
        }
    }
    return def.type == FieldType::Double || def.type == FieldType::Float ||
           (def.type == FieldType::Numeric && def.decimals > 0);
}

RecordCopyPlan::RecordCopyPlan(db::Cursor& from, db::Cursor& to, const CopyRules& rules)
    : m_rules(rules) {
    const bool textRoundTrips = roundTrips(from.table().codePage());
    for (int dst = 0; dst < to.fieldCount(); ++dst) {
        const db::FieldDef& out = to.fieldDef(dst);
        const int src = from.fieldIndex(out.name);
        if (src < 0) continue;
        const bool floating = rules.checkAmounts && isNumeric(out.type) &&
                              IsFloatingField(rules.table, QString::fromStdString(out.name), out);
        FieldPair pair;
        pair.src = src;
        pair.dst = dst;
        pair.floating = floating;
        pair.blankStays = isAssignmentFlag(rules.table, out.name);
        if (sameStorage(from, src, to, dst)) {
            // A pack keeps the stored bytes; other copies write what the value reads as.
            if (out.type == FieldType::Logical) {
                pair.how = Stored::Logical;
            } else if (!rules.keepStoredBytes && isText(out.type) && textRoundTrips) {
                pair.how = Stored::Text;
            } else if (!rules.keepStoredBytes && out.type == FieldType::Date && out.length == 8) {
                pair.how = Stored::Date;
            }
            pair.asStored = rules.keepStoredBytes || pair.how != Stored::AsIs;
        }
        m_pairs.push_back(std::move(pair));
    }
    for (size_t i = m_pairs.size(); i-- > 0;) {
        FieldPair& pair = m_pairs[i];
        if (!pair.asStored) continue;
        const size_t length = from.fieldDef(pair.src).length;
        if (i + 1 < m_pairs.size()) {
            FieldPair& next = m_pairs[i + 1];
            if (next.asStored && next.src == pair.src + 1 && next.dst == pair.dst + 1) {
                pair.run = next.run + 1;
                pair.runBytes = next.runBytes;
            }
        }
        pair.runBytes += length;
    }
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        const FieldPair& pair = m_pairs[i];
        if (pair.how == Stored::AsIs) continue;
        m_conversions.push_back({i, from.layout().offsets[size_t(pair.src)],
                                 from.fieldDef(pair.src).length, pair.how, pair.blankStays});
    }
    // A run's conversions are those of its own pairs: a run that had to be copied field by field
    // from its first pair on is tried again from the next.
    size_t first = 0;
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        FieldPair& pair = m_pairs[i];
        while (first < m_conversions.size() && m_conversions[first].pair < i) ++first;
        size_t last = first;
        while (last < m_conversions.size() && m_conversions[last].pair < i + size_t(pair.run))
            ++last;
        pair.conversionsFrom = first;
        pair.conversionsTo = last;
    }
}

void RecordCopyPlan::convert(const FieldPair& pair, uint32_t at, uint8_t* run) const {
    for (size_t k = pair.conversionsFrom; k < pair.conversionsTo; ++k) {
        const Conversion& c = m_conversions[k];
        uint8_t* p = run + (c.at - at);
        switch (c.how) {
            case Stored::AsIs:
                break;
            case Stored::Logical:
                *p = convertedLogical(*p, c.blankStays);
                break;
            case Stored::Text:
                // Trailing blanks and NULs are not part of the text.
                for (size_t n = c.length; n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'); --n)
                    p[n - 1] = ' ';
                break;
            case Stored::Date: {
                auto* text = reinterpret_cast<char*>(p);
                // Anything but a day of the calendar (a month 13, a 31 February) is the empty
                // date, as the field-by-field copy makes it.
                if (!db::isCalendarDate(text)) std::memset(p, ' ', 8);
                break;
            }
        }
    }
}

bool RecordCopyPlan::copy(db::Cursor& from, db::Cursor& to, FieldCopyFailure* failure) const {
    const uint8_t* stored = from.recordBytes();
    const std::vector<uint32_t>& offsets = from.layout().offsets;
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        const FieldPair& pair = m_pairs[i];
        if (pair.asStored) {
            const uint32_t at = offsets[size_t(pair.src)];
            const uint8_t* bytes = stored + at;
            if (pair.conversionsFrom < pair.conversionsTo) {
                m_run.assign(bytes, bytes + pair.runBytes);
                convert(pair, at, m_run.data());
                bytes = m_run.data();
            }
            if (to.setStoredField(pair.dst, bytes, pair.run).ok()) {
                i += size_t(pair.run - 1);
                continue;
            }
        }
        db::Status refused;
        if (copyField(from, pair.src, to, pair.dst, pair.floating, m_rules.hugeAmountFails,
                      pair.blankStays, &refused))
            continue;
        if (!refused) {
            if (failure) failure->refused = refused;
            return false;
        }
        if (m_rules.failedFieldStaysEmpty) {
            // The row is in insert: blanking a field of its own layout cannot fail.
            (void)to.setBlank(pair.dst);
            continue;
        }
        if (failure) failure->field = QString::fromStdString(to.fieldDef(pair.dst).name);
        return false;
    }
    return true;
}

}  // namespace tolvenix

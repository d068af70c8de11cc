/*
 * Selects bills for claims management from a ClaimCriteria in two ways. ClaimSelected tests values
 * already read from one bill. SelectClaims installs a test on the same fields as a cursor filter
 * over raw record bytes and limits the DATE tag to the date range. In both, a blank typed provider
 * and a ' ' state match anything.
 */
#include "billing/claims/claims_filter.h"

#include <memory>

#include "billing/claims/record_fields.h"
#include "patients/keys/key_builder.h"
#include "tolvenix/db/date.h"

namespace tolvenix {

namespace {

QString typedProvider(const ClaimCriteria& criteria) {
    return criteria.provider.trimmed().toUpper();
}

}  // namespace

bool ClaimSelected(const ClaimCriteria& criteria, const QString& employee,
                   const std::array<QString, 3>& states) {
    const QString provider = typedProvider(criteria);
    // The comparison is exact after trimming, and a blank typed provider passes every bill.
    if (!provider.isEmpty() && provider != employee.trimmed()) return false;
    for (size_t i = 0; i < 3; ++i)
        if (criteria.states[i] != ' ' && states[i] != QString(QChar(criteria.states[i])))
            return false;
    return true;
}

db::Status SelectClaims(db::Cursor& invoices, const ClaimCriteria& criteria) {
    if (db::Status s = invoices.setIndex("DATE"); !s) return s;
    auto fields = std::make_shared<RecordFields>(
        invoices, std::initializer_list<const char*>{"EMPLOYEE", "INS1_STAT", "INS2_STAT",
                                                     "INS3_STAT"});
    if (!fields->ok()) return fields->status();
    // Encoded once into the table's code page, so the filter compares stored bytes directly; an
    // empty result switches the provider test off.
    const std::string provider = fields->encode(typedProvider(criteria));
    const std::array<char, 3> states = criteria.states;
    // Holds the fields through a shared pointer, so the compiled expressions live as long as the
    // cursor keeps the filter.
    auto accepts = [fields, provider, states](const uint8_t* record) {
        if (!provider.empty() && fields->text(0, record) != provider) return false;
        for (int i = 0; i < 3; ++i) {
            if (states[size_t(i)] == ' ') continue;
            const std::string_view state = fields->text(i + 1, record);
            // A state that is not exactly one character after trimming never matches a chosen
            // state.
            if (state.size() != 1 || state[0] != states[size_t(i)]) return false;
        }
        return true;
    };
    if (db::Status s = invoices.setFilter(accepts, "claims management selection"); !s) return s;
    KeyBuilder low;
    // A zero from leaves the low key empty, so the range opens at the first date; a zero to is
    // replaced by the latest date built here.
    if (criteria.from > 0) low.date(criteria.from);
    KeyBuilder high;
    high.date(criteria.to > 0 ? criteria.to : db::julianDay(9999, 12, 31));
    return SetKeyRange(invoices, low, high);
}

}  // namespace tolvenix

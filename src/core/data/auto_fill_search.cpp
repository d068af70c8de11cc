#include "core/data/auto_fill_search.h"

#include <QDate>

#include "core/data/data_dictionary.h"
#include "core/lookup/lookup_codes.h"
#include "core/text/date_helpers.h"
#include "core/text/text_helpers.h"
#include "tolvenix/db/date.h"

namespace tolvenix {
namespace {

// Last names are sought by their first 10 characters, as the name keys hold them.
constexpr int kNameKeyChars = 10;
constexpr int kFirstNameChars = 5;
// Placed after a name to end a range of keys that begin with it.
const QString kRangeEnd = QStringLiteral("zzz");

const AutoFillPlan kOtherPlan{};
const AutoFillPlan kEmployeePlan{.codeTag = "EMPLOYEE",
                                 .codeField = "EMPLOYEE",
                                 .nameTag = "NAME",
                                 .nameField = "LASTNAME",
                                 .homeTag = "EMPLOYEE",
                                 .personNames = true};
const AutoFillPlan kPatientPlan{.nameTag = "NAME", .nameField = "LASTNAME", .personNames = true};
const AutoFillPlan kLookupPlan{.codeTag = "KEY",
                               .nameField = "DESC1",
                               .homeTag = "KEY",
                               .codeTypeWidth = 2,
                               .nameTypeWidth = 2};
const AutoFillPlan kContactPlan{.codeTag = "TYPE",
                                .nameTag = "TYPE1",
                                .nameField = "LASTNAME",
                                .companyTag = "TYPE2",
                                .codeTypeWidth = 1,
                                .nameTypeWidth = 2,
                                .personNames = true};
const AutoFillPlan kFeeSchedulePlan{.codeField = "FEE_CODE"};

QString fieldValue(db::Cursor& table, const char* field) {
    const std::string value = table.asString(table.fieldIndex(field));
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

// Case-blind prefix test: the trimmed part is where the value begins.
bool matches(const QString& part, const QString& value) {
    const QString p = part.trimmed();
    return p.size() <= value.size() && value.left(p.size()).toUpper() == p.toUpper();
}

// The searches of one call: the cursor moves and changes order as the plan goes.
class Search {
public:
    Search(db::Cursor& table, const AutoFillPlan& plan, const QString& typeFilter)
        : m_table(table), m_plan(plan), m_type(typeFilter) {}

    bool byCode(const QString& text) {
        order(m_plan.codeTag);
        seekNearest(typePrefix(m_plan.codeTypeWidth) + text.toUpper());
        return !text.isEmpty() && onRowOfType() && matches(text, value(m_plan.codeField));
    }

    bool byName(const QString& last) {
        order(m_plan.nameTag);
        seekNearest(typePrefix(m_plan.nameTypeWidth) + last.left(kNameKeyChars));
        return !last.isEmpty() && onRowOfType() && matches(last, value(m_plan.nameField));
    }

    // The first row of the name range whose first name matches; none once a row's last name
    // no longer matches, or when the range runs out.
    bool byLastAndFirstName(const QString& last, const QString& first) {
        order(m_plan.nameTag);
        firstInRange(last);
        if (last.isEmpty()) return false;
        while (onRowOfType()) {
            if (!matches(last, value(m_plan.nameField))) return false;
            if (matches(first, value("FIRSTNAME"))) return true;
            if (!keep(m_table.next())) return false;
        }
        return false;
    }

    bool byCompany(const QString& name) {
        order(m_plan.companyTag);
        firstInRange(name);
        return !name.isEmpty() && onRowOfType() && matches(name, value("COMPANY"));
    }

    // Back in the home order (which drops any range) on the row the search reached.
    void finish() {
        const uint32_t reached = m_table.eof() ? 0 : m_table.recordNumber();
        if (!keep(m_table.setIndex(m_plan.homeTag))) return;
        if (reached != 0) keep(m_table.goTo(reached));
    }

    // The first step that failed for a reason outside the search (a damaged page, a refused
    // read): no match is proposed over it, and the caller tells it.
    const db::Status& failure() const { return m_failure; }

    QString value(const char* field) { return fieldValue(m_table, field); }
    int32_t date(const char* field) const { return m_table.asDate(m_table.fieldIndex(field)); }

private:
    // Whether a step went through. A table in edit or without the tag (Invalid, NotFound) gives
    // no order and so no row; any other failure is kept.
    bool keep(const db::Status& s) {
        if (!s && m_failure && s.kind() != db::ErrorKind::Invalid &&
            s.kind() != db::ErrorKind::NotFound)
            m_failure = s;
        return s.ok();
    }

    void order(const char* tag) { m_ordered = keep(m_table.setIndex(tag)); }

    void seekNearest(const QString& key) {
        if (m_ordered)
            keep(m_table.seek(db::IndexKey::text(key.toStdString()), db::SeekMode::Nearest)
                     .status());
    }

    void firstInRange(const QString& name) {
        const QString from = typePrefix(m_plan.nameTypeWidth) + name.left(kNameKeyChars);
        if (!m_ordered) return;
        keep(m_table.setRange(db::IndexKey::text(from.toStdString()),
                              db::IndexKey::text((from + kRangeEnd).toStdString())));
    }

    QString typePrefix(int width) const {
        if (width == 0 || m_type.isEmpty()) return {};
        return m_type.leftJustified(width, u' ', true);
    }

    // A row was reached, and it is of the wanted type (a nearest key can fall into the next
    // type's rows).
    bool onRowOfType() {
        if (!m_ordered || m_table.eof() || m_table.isEmpty()) return false;
        return m_plan.codeTypeWidth == 0 || m_type.isEmpty() ||
               value("TYPE").trimmed().toUpper() == m_type;
    }

    db::Cursor& m_table;
    const AutoFillPlan& m_plan;
    QString m_type;
    bool m_ordered = false;
    db::Status m_failure;
};

QString foundText(Search& row, int tableNumber, const AutoFillPlan& plan, bool byCompany,
                  const QString& code) {
    const QString start = code + QStringLiteral(" - ");
    const QString person = row.value("FIRSTNAME") + u' ' + row.value("LASTNAME");
    if (byCompany) return start + row.value("COMPANY");
    switch (tableNumber) {
        case TableNo::Patient: {
            QString text = start + person;
            const int32_t julian = row.date("BIRTHDATE");
            if (julian != 0) {
                int y = 0, m = 0, d = 0;
                db::civilFromJulian(julian, &y, &m, &d);
                text += QStringLiteral(",  Birth Date:") + shortDateText(QDate(y, m, d));
            }
            return text;
        }
        case TableNo::Employee:
            return start + person;
        case TableNo::Contact:
            return start +
                   (row.value("LASTNAME").trimmed().isEmpty() ? row.value("COMPANY") : person);
        default:
            return start + row.value(plan.nameField);
    }
}

}  // namespace

const AutoFillPlan& AutoFillPlanFor(int tableNumber) {
    switch (tableNumber) {
        case TableNo::Employee:
            return kEmployeePlan;
        case TableNo::Patient:
            return kPatientPlan;
        case TableNo::Lookup:
            return kLookupPlan;
        case TableNo::Contact:
            return kContactPlan;
        case TableNo::FeeSchedule:
            return kFeeSchedulePlan;
        default:
            return kOtherPlan;
    }
}

AutoFillMatch FindAutoFill(db::Cursor& table, int tableNumber, const QString& text,
                           const QString& typeFilter) {
    const AutoFillPlan& plan = AutoFillPlanFor(tableNumber);
    const QString typed = text.trimmed();
    // A look-up type of two characters is held by its first one ("21" as "2").
    const QString wanted = typeFilter.trimmed();
    const QString type = tableNumber == TableNo::Lookup ? LookupStoredType(wanted) : wanted;
    Search search(table, plan, type.toUpper());
    bool found = search.byCode(typed);
    bool byCompany = false;
    if (!found) {
        QString last, first;
        if (plan.personNames) {
            const QStringList parts = SplitCommaText(typed);
            last = parts.value(0).trimmed().left(kNameKeyChars).toUpper();
            first = parts.value(1).trimmed().left(kFirstNameChars).toUpper();
        }
        if (first.isEmpty()) {
            last = StripChars(typed, u',').trimmed().toUpper();
            found = search.byName(last);
        } else {
            found = search.byLastAndFirstName(last, first);
        }
        if (!found && *plan.companyTag) found = byCompany = search.byCompany(last);
    }
    AutoFillMatch match;
    if (found) {
        match.found = true;
        match.code = search.value(plan.codeField);
        match.text = foundText(search, tableNumber, plan, byCompany, match.code);
    }
    search.finish();
    if (!search.failure()) return {false, {}, {}, search.failure()};
    return match;
}

QStringList SplitCommaText(const QString& text) {
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipBlanks = [&] {
        while (i < n && text[i] <= u' ') ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            for (++i; i < n; ++i) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    item += text[i];
                }
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i] > u' ' && text[i] != u',') ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        skipBlanks();
        if (i < n && text[i] == u',') {
            ++i;
            skipBlanks();
        }
    }
    return items;
}

}  // namespace tolvenix

/*
 * Sets the billing code list's order, filter and find position from its check boxes.
 * SetCodeListOrder picks the index tag and then installs the filter. FindInCodeList positions the
 * list within that order as the user types. The typed word is captured into the filter when the
 * filter is built, so a new word needs a new filter.
 */
#include "billing/codes/code_list_find.h"

#include <memory>

#include "billing/claims/record_fields.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

const char* CodeListTag(const CodeListOptions& options) {
    const bool byCode = options.sort == CodeListSort::Code;
    // The short list takes precedence over payments when both are set.
    if (options.shortList) return byCode ? "SHORT_CODE" : "SHORT_DESC";
    if (options.payments) return byCode ? "PMT_CODE" : "PMT_DESC";
    return byCode ? "CODE" : "DESC";
}

db::Status ApplyCodeListFilter(db::Cursor& codes, const CodeListOptions& options,
                               const QString& findText) {
    auto fields = std::make_shared<RecordFields>(
        codes, std::initializer_list<const char*>{"INACTIVE", "CODE_TYPE", "UPPER(ALLTRIM(DESC))"});
    if (!fields->ok()) return fields->status();
    // Without word search the word is empty, and the description test passes every row.
    const QString word = options.wordSearch ? findText.trimmed().toUpper() : QString();
    const std::string wanted = fields->encode(word);
    const bool payments = options.payments;
    auto accepts = [fields, wanted, payments](const uint8_t* record) {
        // Field 0, INACTIVE, hides a code before any other test.
        if (fields->logical(0, record)) return false;
        if (payments && fields->text(1, record) == "CH") return false;
        return wanted.empty() || fields->text(2, record).find(wanted) != std::string_view::npos;
    };
    return codes.setFilter(accepts, "billing code list selection");
}

db::Status SetCodeListOrder(db::Cursor& codes, const CodeListOptions& options,
                            const QString& findText) {
    if (db::Status s = codes.setIndex(CodeListTag(options)); !s) return s;
    return ApplyCodeListFilter(codes, options, findText);
}

db::Status FindInCodeList(db::Cursor& codes, const CodeListOptions& options,
                          const QString& findText) {
    if (options.wordSearch) return codes.first();
    const QString text = findText.toUpper().trimmed();
    // For the text AB the range runs from Y AB to Y ABzzz; lower-case z sorts after the
    // upper-cased letters and digits, so this covers the codes beginning with AB.
    if (options.shortList || options.payments) {
        // Both groups key on "Y" (SHORT_LIST or PMT_TYPE); the range runs from the text to the
        // text + "zzz".
        KeyBuilder low;
        low.code("Y", 1).text(text.toStdString());
        KeyBuilder high;
        high.code("Y", 1).text((text + QStringLiteral("zzz")).toStdString());
        // Blank text limits the range to the Y key alone, which is every short-list or payment
        // code.
        if (text.isEmpty()) return SetKeyRange(codes, KeyBuilder().code("Y", 1));
        return SetKeyRange(codes, low, high);
    }
    // The plain sorts have no Y prefix, so a range left by the short list or payments is cleared
    // before seeking.
    if (db::Status cleared = codes.clearRange(); !cleared) return cleared;
    if (text.isEmpty()) return codes.first();
    // A nearest seek lets a partial code or description position the list without an exact match.
    auto found = codes.seek(db::IndexKey::text(text.toStdString()), db::SeekMode::Nearest);
    return found ? db::Status{} : found.status();
}

}  // namespace tolvenix

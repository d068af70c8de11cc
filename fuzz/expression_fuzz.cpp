// libFuzzer target for the expression compiler: any text compiled against a small layout must
// give an Expression error or a program that evaluates on a blank and on a filled record
// without a crash, an overrun or a huge allocation.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tolvenix/db/expression.h"
#include "tolvenix/db/table_files.h"

using namespace tolvenix::db;

namespace {

// The layout of a small table together with two records of its length: one all spaces and one with
// a value put in each field.
struct Records {
    RecordLayout layout;
    std::vector<uint8_t> blank;
    std::vector<uint8_t> filled;
};

// Copies the text as is into the field's bytes, with no padding or conversion, so any part of the
// field the text does not reach keeps what the record already held.
void put(const Records& r, std::vector<uint8_t>& record, const char* field, std::string_view text) {
    int i = r.layout.findField(field);
    std::memcpy(record.data() + r.layout.offsets[size_t(i)], text.data(), text.size());
}

Records makeRecords() {
    Records r;
    // The parse result is used without a check; computeOffsets must run before offsets or
    // recordLength are read below.
    r.layout.fields = *parseFieldList(
        "NAME,Char,20;CODE,Char,5;AMOUNT,Numeric,10,2;COUNT,Numeric,4;BORN,Date;OK,Logical;"
        "NOTES,Memo;");
    r.layout.computeOffsets();
    r.blank.assign(r.layout.recordLength, ' ');
    r.filled = r.blank;
    put(r, r.filled, "NAME", "Müller-Lüdenscheidt");
    put(r, r.filled, "CODE", "D0120");
    put(r, r.filled, "AMOUNT", "  -1234.56");
    put(r, r.filled, "COUNT", "9999");
    put(r, r.filled, "BORN", "19991231");
    put(r, r.filled, "OK", "T");
    // The memo field holds a right-aligned number in its ten bytes: nine spaces, then "7".
    put(r, r.filled, "NOTES", "         7");
    return r;
}

void evaluate(const Expression& e, const uint8_t* record) {
    // The key buffer is sized from the compiled expression's own key length; the typed evaluation
    // then follows the expression's result type, and every result is thrown away.
    std::vector<uint8_t> key(e.keyLength());
    e.evaluateKey(record, key.data());
    switch (e.type()) {
        case ValueType::Character:
            (void)e.evaluateCharacter(record).size();
            break;
        case ValueType::Numeric:
            (void)e.evaluateNumeric(record);
            break;
        case ValueType::Date:
            (void)e.evaluateDate(record);
            break;
        case ValueType::Logical:
            (void)e.evaluateLogical(record);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Records records = makeRecords();
    static const CodePage codePage(0x03);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto compiled = Expression::compile(text, records.layout, codePage);
    if (!compiled) {
        // Any failure other than an Expression error is a finding and aborts.
        if (compiled.status().kind() != ErrorKind::Expression) std::abort();
        return 0;
    }
    // Blank, filled, then blank once more, so evaluation also runs on a blank record straight
    // after a filled one.
    evaluate(*compiled, records.blank.data());
    evaluate(*compiled, records.filled.data());
    evaluate(*compiled, records.blank.data());
    return 0;
}

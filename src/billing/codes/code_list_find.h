#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kWordSearchHint =
    QStringLiteral("HINT: Type the complete word to search for before checking Word Search.");

// The code list's two sorts, stored in Firm.LIST4 as 0 and 1.
enum class CodeListSort { Code = 0, Description = 1 };

// The check boxes of the code list; at most one of them is on.
struct CodeListOptions {
    CodeListSort sort = CodeListSort::Code;
    bool shortList = false;
    bool payments = false;
    bool wordSearch = false;
};

// The tag of a sort: CODE or DESC, PMT_ with payments, SHORT_ with the short list.
const char* CodeListTag(const CodeListOptions& options);

// The list's filter, made from the typed word: inactive codes hidden; with word search and a
// non-blank word, only codes whose description holds it (both trimmed and upper-cased); with
// payments, no "CH" code. Moves to the first row.
db::Status ApplyCodeListFilter(db::Cursor& codes, const CodeListOptions& options,
                               const QString& findText);

// Puts the list on its sort's tag (without a range) and applies the filter.
db::Status SetCodeListOrder(db::Cursor& codes, const CodeListOptions& options,
                            const QString& findText);

// Typing in "Find:": with word search the first row; otherwise, on the short list or among the
// payments, the range of those codes from the text on, else the nearest code or description.
db::Status FindInCodeList(db::Cursor& codes, const CodeListOptions& options,
                          const QString& findText);

}  // namespace tolvenix

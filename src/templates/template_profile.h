#pragma once

#include <QString>
#include <optional>

#include "core/reports/report_types.h"

namespace tolvenix {

// What differs between the readers of the template language (custom forms and labels, claims,
// statements). The reader itself is written once; a reader kind is a profile.
struct TemplateProfile {
    enum class StyleRule {
        AnyWord,    // "BOLD", "ITALIC", "UNDERLINE" anywhere in the line add up
        ExactField  // the fourth field must be exactly one style word
    };

    int MaxFonts = 31;
    StyleRule FontStyle = StyleRule::AnyWord;
    bool FontColourByName = false;  // the fifth field is the font's colour; else black
    bool RepeatBlocks = true;       // "[REPEATON" blocks are read
    bool Functions = false;         // DAY( MONTH( YEAR( YY( DOLLARS( CENTS( around terms
    // A function's value replaces the item's text so far (else it is added).
    bool FunctionReplacesItem = false;
    bool CentsKeepSign = false;  // CENTS( of a negative amount is negative (else of its size)
    // A term whose file is past its end empties the item's text so far (else adds nothing).
    bool EndedFileEmptiesItem = false;
    // A term of a file the reader does not know prints its field name (else nothing).
    bool UnknownFilePrintsField = false;
};

TemplateProfile CustomTemplateProfile();
TemplateProfile ClaimTemplateProfile();
TemplateProfile StatementTemplateProfile();

struct TemplateFontLine {
    int Number = 0;
    ReportFont Font;
};

// One line of the "[FONTS" section as the profile reads it; nothing when its number or size is
// 0 or missing.
std::optional<TemplateFontLine> ParseFontLine(const QString& line, const TemplateProfile& profile);

}  // namespace tolvenix

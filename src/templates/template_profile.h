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

/*
 * Builds the three reader profiles and reads one "[FONTS" line under a profile's rules. The
 * statement profile starts from the claim profile and changes only what statements do differently.
 */
#include "templates/template_profile.h"

#include <QStringList>

#include "templates/template_lexer.h"
#include "templates/template_pictures.h"

namespace tolvenix {

TemplateProfile CustomTemplateProfile() {
    return TemplateProfile{};
}

TemplateProfile ClaimTemplateProfile() {
    TemplateProfile p;
    // Claims may use as many fonts as the writer holds.
    p.MaxFonts = kReportFonts;
    p.FontStyle = TemplateProfile::StyleRule::ExactField;
    p.FontColourByName = true;
    p.RepeatBlocks = false;
    p.Functions = true;
    return p;
}

TemplateProfile StatementTemplateProfile() {
    TemplateProfile p = ClaimTemplateProfile();
    p.MaxFonts = 33;
    p.EndedFileEmptiesItem = true;
    p.UnknownFilePrintsField = true;
    p.FunctionReplacesItem = true;
    p.CentsKeepSign = true;
    return p;
}

std::optional<TemplateFontLine> ParseFontLine(const QString& line, const TemplateProfile& profile) {
    // For "1 = Arial, 10, Bold, Red", this gives number 1, name "ARIAL" and size 10. Under
    // ExactField, "BOLD" sets the bold style and the colour comes from "RED" when the profile
    // reads colours by name.
    const QString text = line.trimmed().toUpper();
    const int equals = text.indexOf(QLatin1Char('='));
    if (equals < 0) return std::nullopt;
    TemplateFontLine font;
    font.Number = DigitsValue(text.left(equals));
    const QStringList fields = text.mid(equals + 1).split(QLatin1Char(','));
    font.Font.Name = fields.value(0).trimmed();
    font.Font.Size = DigitsValue(fields.value(1));
    // A line without "=", or one whose number or size gives 0, yields nothing.
    if (font.Number == 0 || font.Font.Size == 0) return std::nullopt;
    font.Font.Style = 0;
    if (profile.FontStyle == TemplateProfile::StyleRule::AnyWord) {
        // AnyWord searches the whole upper-cased line, font name included, and the found styles
        // add together.
        if (text.contains(QLatin1String("BOLD"))) font.Font.Style |= kFontBold;
        if (text.contains(QLatin1String("ITALIC"))) font.Font.Style |= kFontItalic;
        if (text.contains(QLatin1String("UNDERLINE"))) font.Font.Style |= kFontUnderline;
    } else {
        // ExactField takes exactly one style from the third field after "=". "Bold Italic"
        // squashes to "BOLDITALIC", matches none of the words and stays plain.
        const QString style = SquashedUpper(fields.value(2));
        if (style == QLatin1String("BOLD")) font.Font.Style = kFontBold;
        if (style == QLatin1String("ITALIC")) font.Font.Style = kFontItalic;
        if (style == QLatin1String("UNDERLINE")) font.Font.Style = kFontUnderline;
    }
    font.Font.Color =
        profile.FontColourByName ? ColorValue(fields.value(3)) : kColorBlack;
    return font;
}

}  // namespace tolvenix

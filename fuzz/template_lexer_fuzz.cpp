// libFuzzer target for the template language's lexer: any text split into lines and read as
// tag lines, items, conditions, repeat heads, option and font lines must stay within the
// item limits, always move forward through a line and find block ends inside the template.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "fuzz_support.h"
#include "templates/template_lexer.h"
#include "templates/template_profile.h"

using namespace tolvenix;
using tolvenix::fuzz::Check;

namespace {

void readItems(const QString& line, bool functions) {
    TemplateItem item;
    for (int open = line.indexOf(u'['); open >= 0 && open < line.size();) {
        const int next = ParseItem(line, open, &item, functions);
        if (next < 0) break;
        // Each item ends past its own "[": a reader that loops over a line always gets on.
        Check(next > open && next <= line.size());
        Check(int(item.terms.size()) <= kTemplateTerms);
        for (const TemplateTerm& term : item.terms)
            Check(term.text.size() <= kTemplateTermChars && term.file.size() <= kTemplateTermChars);
        for (const TemplateTerm& term : item.terms)
            if (term.kind == TemplateTerm::Token) (void)TokenFields(term.text);
        (void)InchesToPoints(item.x);
        open = line.indexOf(u'[', next);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = TemplateLines(text);
    const TemplateProfile profiles[] = {CustomTemplateProfile(), ClaimTemplateProfile(),
                                        StatementTemplateProfile()};
    const QStringList openers = {QStringLiteral("[IF"), QStringLiteral("[REPEATON")};
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QString squashed = SquashedUpper(line);
        readItems(line, false);
        readItems(line, true);
        if (IsTagLine(line, QStringLiteral("[IF"))) (void)ParseCondition(line);
        if (IsTagLine(line, QStringLiteral("[REPEATON"))) (void)ParseRepeatHead(line);
        if (IsTagLine(line, QStringLiteral("[IF")) || IsTagLine(line, QStringLiteral("[REPEATON"))) {
            const int end = MatchingEnd(lines, i, openers);
            Check(end > i && end <= lines.size());
        }
        QString value;
        (void)OptionValue(squashed, QStringLiteral("FILE="), &value);
        (void)DigitsValue(line);
        (void)IsTrueWord(squashed);
        for (const TemplateProfile& profile : profiles) (void)ParseFontLine(line, profile);
    }
    for (const char* tag : {"[FONTS", "[MARGIN", "[LABELMARGIN", "[LABELSHEET"}) {
        const int at = FindSection(lines, QLatin1String(tag));
        const QStringList section = SectionLines(lines, QLatin1String(tag));
        Check(at >= 0 || section.isEmpty());
        Check(section.size() < lines.size());
    }
    return 0;
}

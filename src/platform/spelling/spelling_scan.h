#pragma once

#include <QSet>
#include <QString>
#include <optional>

#include "platform/spelling/spell_engine.h"

namespace tolvenix {

// One thing the checker stops at.
struct SpellingProblem {
    enum class Kind { Misspelled, Repeated, DualCapital };
    Kind kind = Kind::Misspelled;
    int start = 0;
    int length = 0;
    QString word;
};

// The next problem of the text at or after `from`, under the engine's options; words in
// `ignored` (compared as typed) are passed over.
std::optional<SpellingProblem> NextSpellingProblem(const QString& text, int from,
                                                   SpellEngine& engine,
                                                   const QSet<QString>& ignored);

// "THe" as "The": the word with everything after its first letter in lower case.
QString DualCapitalCorrection(const QString& word);

}  // namespace tolvenix

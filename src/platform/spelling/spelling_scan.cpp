/*
 * Finds the next spelling problem in a text by walking it word by word from its very start, so
 * that the word before the starting point is known for the repeated-word test. Each word at or
 * after `from` goes through the checks in a fixed order: addresses, repetition, digits, capitals
 * and ignored words, then a dual capital whose corrected form is known, then the dictionary. The
 * first check that fails is returned with the word's position and length.
 */
#include "platform/spelling/spelling_scan.h"

namespace tolvenix {
namespace {

bool WordChar(QChar c) {
    // Apostrophes count as word characters so that "don't" stays one word; quotes at the ends are
    // stripped later.
    return c.isLetterOrNumber() || c == QLatin1Char('\'');
}

// The run of non-blank characters around a position: an address is one such run.
bool InAddress(const QString& text, int start, int end) {
    // The run is extended over every non-blank character on both sides, so a word from inside an
    // address still sees the '@' or "://" elsewhere in it.
    int from = start;
    while (from > 0 && !text.at(from - 1).isSpace()) --from;
    int to = end;
    while (to < text.size() && !text.at(to).isSpace()) ++to;
    const QString run = text.mid(from, to - from).toLower();
    return run.contains(QLatin1Char('@')) || run.contains(QLatin1String("://")) ||
           run.startsWith(QLatin1String("www."));
}

// "THe", "MOnday": two capitals, then a small letter.
bool HasDualCapital(const QString& word) {
    // The word must be longer than two characters, so "TV" or "OK" are never reported.
    return word.size() > 2 && word.at(0).isUpper() && word.at(1).isUpper() && word.at(2).isLower();
}

bool HasDigit(const QString& word) {
    for (QChar c : word) {
        if (c.isDigit()) return true;
    }
    return false;
}

}  // namespace

QString DualCapitalCorrection(const QString& word) {
    // Only the first character keeps its case: "MOnday" becomes "Monday".
    return word.left(1) + word.mid(1).toLower();
}

std::optional<SpellingProblem> NextSpellingProblem(const QString& text, int from,
                                                   SpellEngine& engine,
                                                   const QSet<QString>& ignored) {
    const SpellingOptions options = engine.options();
    // The word before `from`, for the repeated-word test.
    QString previous;
    // Scanning starts at 0 rather than at `from`, so `previous` holds the right word when the
    // check begins mid-text.
    int pos = 0;
    while (pos < text.size()) {
        if (!WordChar(text.at(pos))) {
            // Anything but blanks between two words ends a repetition ("no. No").
            if (!text.at(pos).isSpace()) previous.clear();
            ++pos;
            continue;
        }
        const int start = pos;
        while (pos < text.size() && WordChar(text.at(pos))) ++pos;
        // Quotes around a word are not part of it.
        int s = start, e = pos;
        while (s < e && text.at(s) == QLatin1Char('\'')) ++s;
        while (e > s && text.at(e - 1) == QLatin1Char('\'')) --e;
        const QString word = text.mid(s, e - s);
        const QString before = previous;
        previous = word;
        // Words before `from` still update `previous`, so in "the the" with `from` at the second
        // word the repeat is found. A run of apostrophes alone gives an empty word, which resets
        // `previous`.
        if (word.isEmpty() || s < from) continue;
        if (options.ignoreInternet && InAddress(text, s, e)) continue;
        if (options.repeatedWords && !before.isEmpty() &&
            before.compare(word, Qt::CaseInsensitive) == 0 && !word.at(0).isDigit()) {
            return SpellingProblem{SpellingProblem::Kind::Repeated, s, int(e - s), word};
        }
        const bool hasDigit = HasDigit(word);
        // Words starting with a digit, such as "3rd", are always passed over; words with digits
        // further in are skipped only when the option says so.
        if (hasDigit && (options.ignoreWithNumbers || word.at(0).isDigit())) continue;
        // A word with digits is not treated as capitals, so with ignoreWithNumbers off "ABC1"
        // still goes to the dictionary.
        if (options.ignoreUpperCase && word == word.toUpper() && !hasDigit) continue;
        if (ignored.contains(word)) continue;
        if (options.dualCapitals && HasDualCapital(word) &&
            engine.isKnown(DualCapitalCorrection(word))) {
            return SpellingProblem{SpellingProblem::Kind::DualCapital, s, int(e - s), word};
        }
        if (!engine.isKnown(word)) {
            return SpellingProblem{SpellingProblem::Kind::Misspelled, s, int(e - s), word};
        }
    }
    return std::nullopt;
}

}  // namespace tolvenix

#pragma once

#include <QString>
#include <QStringList>

namespace tolvenix {

// The options the user may change in the spelling dialog, kept per user.
struct SpellingOptions {
    bool ignoreUpperCase = true;     // words in capitals (abbreviations)
    bool ignoreWithNumbers = false;  // words holding digits
    bool ignoreInternet = true;      // internet and e-mail addresses
    bool repeatedWords = true;       // report "the the"
    bool dualCapitals = true;        // report "THe"
};

// A spelling dictionary: the main word list plus the user's personal dictionary.
class SpellEngine {
public:
    virtual ~SpellEngine() = default;
    // False when the main dictionary could not be loaded.
    virtual bool isReady() const = 0;
    virtual bool isKnown(const QString& word) = 0;
    virtual QStringList suggestions(const QString& word) = 0;
    // Adds a word to the personal dictionary (kept for the next runs of this user).
    virtual bool addToPersonal(const QString& word) = 0;

    virtual SpellingOptions options() const = 0;
    virtual void setOptions(const SpellingOptions& options) = 0;
};

}  // namespace tolvenix

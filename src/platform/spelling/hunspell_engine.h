#pragma once

#include <QString>
#include <memory>

#include "platform/spelling/spell_engine.h"

class Hunspell;

namespace tolvenix {

inline const QString kMainDictionaryName = QStringLiteral("en_US");

// The spelling dictionary over hunspell: the main dictionary "en_US" from the program folder
// when one is there, else from the system's hunspell folder (Debian's hunspell-en-us); the
// personal dictionary and the options in the user's own configuration folder, never in the
// program folder.
class HunspellEngine : public SpellEngine {
public:
    // `userFolder` empty: the user's configuration folder (QStandardPaths).
    explicit HunspellEngine(const QString& programDir, const QString& userFolder = QString());
    ~HunspellEngine() override;

    bool isReady() const override { return m_hunspell != nullptr; }
    bool isKnown(const QString& word) override;
    QStringList suggestions(const QString& word) override;
    bool addToPersonal(const QString& word) override;
    SpellingOptions options() const override { return m_options; }
    void setOptions(const SpellingOptions& options) override;

    QString personalDictionaryPath() const;

private:
    std::string encode(const QString& word) const;
    QString decode(const std::string& word) const;
    void loadPersonal();

    std::unique_ptr<Hunspell> m_hunspell;
    bool m_utf8 = true;
    QString m_userFolder;
    SpellingOptions m_options;
};

}  // namespace tolvenix

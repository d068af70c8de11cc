/*
 * Wraps a hunspell instance for the spell checker. The constructor finds the main dictionary,
 * loads it, adds the user's personal words and reads the options from spelling.ini in the user
 * folder. Words pass through encode and decode, which use UTF-8 or Latin-1 depending on the
 * dictionary's declared encoding. Without a dictionary m_hunspell stays null: every word is then
 * unknown and no suggestions come, while the options still load and save. Adding a word puts it
 * into the loaded dictionary and appends it to personal.dic, which the next start reads back.
 */
#include "platform/spelling/hunspell_engine.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

namespace tolvenix {
namespace {

QString FindDictionary(const QString& programDir) {
    // The result is a base path without an extension, since hunspell takes the .aff and .dic files
    // lying side by side; only the .aff is checked for.
    const QString file = kMainDictionaryName + QStringLiteral(".aff");
    if (!programDir.isEmpty() && QFile::exists(QDir(programDir).filePath(file))) {
        return QDir(programDir).filePath(kMainDictionaryName);
    }
    const QString system =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("hunspell/") + file);
    // chopped(4) removes ".aff", giving the same base form as the other lookups.
    if (!system.isEmpty()) return system.chopped(4);
    const QString debian = QStringLiteral("/usr/share/hunspell/") + kMainDictionaryName;
    // The result is empty when no folder holds the dictionary, which leaves the engine not ready.
    return QFile::exists(debian + QStringLiteral(".aff")) ? debian : QString();
}

QString SettingsPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("spelling.ini"));
}

}  // namespace

HunspellEngine::HunspellEngine(const QString& programDir, const QString& userFolder)
    : m_userFolder(userFolder.isEmpty()
                       ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                       : userFolder) {
    const QString base = FindDictionary(programDir);
    if (!base.isEmpty()) {
        m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(base + ".aff").constData(),
                                                QFile::encodeName(base + ".dic").constData());
        // Any dictionary not declared as UTF-8 is treated as Latin-1 for every later conversion.
        m_utf8 = QString::fromStdString(m_hunspell->get_dict_encoding()).toUpper() ==
                 QLatin1String("UTF-8");
        // Personal words are loaded only once the main dictionary exists.
        loadPersonal();
    }
    QSettings settings(SettingsPath(m_userFolder), QSettings::IniFormat);
    const SpellingOptions defaults;
    m_options.ignoreUpperCase = settings.value("ignoreUpperCase", defaults.ignoreUpperCase).toBool();
    m_options.ignoreWithNumbers =
        settings.value("ignoreWithNumbers", defaults.ignoreWithNumbers).toBool();
    m_options.ignoreInternet = settings.value("ignoreInternet", defaults.ignoreInternet).toBool();
    m_options.repeatedWords = settings.value("repeatedWords", defaults.repeatedWords).toBool();
    m_options.dualCapitals = settings.value("dualCapitals", defaults.dualCapitals).toBool();
}

HunspellEngine::~HunspellEngine() = default;

std::string HunspellEngine::encode(const QString& word) const {
    return m_utf8 ? word.toStdString() : word.toLatin1().toStdString();
}

QString HunspellEngine::decode(const std::string& word) const {
    return m_utf8 ? QString::fromStdString(word) : QString::fromLatin1(word.c_str());
}

QString HunspellEngine::personalDictionaryPath() const {
    return QDir(m_userFolder).filePath(QStringLiteral("personal.dic"));
}

void HunspellEngine::loadPersonal() {
    QFile file(personalDictionaryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QTextStream in(&file);
    // The personal file is always UTF-8 whatever the dictionary's encoding; encode converts each
    // word as it is added.
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString word = in.readLine().trimmed();
        if (!word.isEmpty()) m_hunspell->add(encode(word));
    }
}

bool HunspellEngine::isKnown(const QString& word) {
    return m_hunspell && m_hunspell->spell(encode(word));
}

QStringList HunspellEngine::suggestions(const QString& word) {
    QStringList list;
    if (!m_hunspell) return list;
    for (const std::string& s : m_hunspell->suggest(encode(word))) list << decode(s);
    return list;
}

bool HunspellEngine::addToPersonal(const QString& word) {
    // Blank words are refused.
    if (!m_hunspell || word.trimmed().isEmpty()) return false;
    m_hunspell->add(encode(word));
    if (!QDir().mkpath(m_userFolder)) return false;
    QFile file(personalDictionaryPath());
    if (!file.open(QIODevice::Append | QIODevice::Text)) return false;
    // The word is trimmed and written one per line, the form that loadPersonal reads back.
    file.write(word.trimmed().toUtf8() + '\n');
    // True only if the line reached the file; the word stays in the loaded dictionary even when
    // writing fails.
    return file.flush();
}

void HunspellEngine::setOptions(const SpellingOptions& options) {
    m_options = options;
    // On first use the folder may not exist yet; QSettings writes the file when it goes out of
    // scope.
    QDir().mkpath(m_userFolder);
    QSettings settings(SettingsPath(m_userFolder), QSettings::IniFormat);
    settings.setValue("ignoreUpperCase", options.ignoreUpperCase);
    settings.setValue("ignoreWithNumbers", options.ignoreWithNumbers);
    settings.setValue("ignoreInternet", options.ignoreInternet);
    settings.setValue("repeatedWords", options.repeatedWords);
    settings.setValue("dualCapitals", options.dualCapitals);
}

}  // namespace tolvenix

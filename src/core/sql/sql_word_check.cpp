/*
 * Refuses by plain substring search: the upper-cased text is scanned for each listed word in turn,
 * so a name such as UPDATED_AT is refused as UPDATE.
 */
#include "core/sql/sql_word_check.h"

namespace tolvenix {

QString RefusedSqlWord(const QString& query) {
    static const char* const kWords[] = {"ALTER",  "CREATE", "DELETE", "DROP",
                                         "EXECUTE", "UPDATE", "GRANT"};
    const QString upper = query.toUpper();
    for (const char* word : kWords) {
        if (upper.contains(QLatin1String(word))) return QString::fromLatin1(word);
    }
    return QString();
}

QString SqlWordRefusedMessage(const QString& word) {
    return QStringLiteral("The SQL command ") + word +
           QStringLiteral(" is not permitted in Tolvenix SQL queries.");
}

}  // namespace tolvenix

#pragma once

#include <QString>

namespace tolvenix {

// The words a query may not hold, searched in this order in the upper-cased text, also inside
// longer words and names. Returns the first one found, empty when none is.
QString RefusedSqlWord(const QString& query);

// "The SQL command " + word + " is not permitted in Tolvenix SQL queries."
QString SqlWordRefusedMessage(const QString& word);

}  // namespace tolvenix

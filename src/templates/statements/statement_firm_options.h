#pragma once

#include <QDate>

#include "templates/statements/statement_options.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// The statement window's options as the practice record keeps them. A mode's remembered
// choices come from its own fields; the rest start at their first items and both dates at
// today and 30 days before; a statement or ledger form the practice has not chosen is the stock
// one. Printing estimates takes the estimate form and leaves the minimums empty and the billing
// log off.
StatementOptions LoadStatementOptions(db::Cursor& firm, StatementMode mode, bool estimates,
                                      const QDate& today);

// Writes the remembered choices of the options' mode back (edit, set, post); with estimates only
// the estimate form of the two forms, and not the minimums.
db::Status SaveStatementOptions(db::Cursor& firm, const StatementOptions& options);

}  // namespace tolvenix

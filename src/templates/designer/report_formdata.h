#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// The template (FORMDATA) of the stored report definition `code`; NotFound when there is none.
db::Result<QString> ReadFormData(db::Cursor& header, const QString& code);

// Stores the template into the definition's FORMDATA. The row is read again under its lock,
// so whatever another workstation changed in its other fields stays.
db::Status StoreFormData(db::Cursor& header, const QString& code, const QString& text);

}  // namespace tolvenix

#pragma once

#include <QImage>
#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The writer's colour value (0x00BBGGRR) of a colour name of templates (black for any other).
int ColorValue(const QString& name);

// The picture file of an image item: the name (as the template gives it) in the program folder
// when it is there, else the name itself; the file's letter case is not significant. A null
// picture when neither exists or it cannot be read.
QImage LoadTemplateImage(const QString& name);

// The picture a "PICTURE", "CHART" or "PERIO" field term prints for the current record: the
// tooth chart or the periodontal chart of a patient, otherwise the stored picture. Null when
// there is nothing to print.
QImage FieldPicture(db::Cursor& cursor, const QString& fileName, const QString& fieldName);

}  // namespace tolvenix

#pragma once

#include <QString>
#include <string>

namespace tolvenix::patients {

// The filter edits of the images page as typed.
struct ImageFilter {
    QString category;  // "Image Category:"
    QString dateFrom;  // "Dates From:" (the empty date text: no bound)
    QString dateTo;    // "To:"
};

// The record filter for the edits ("" when none is set): the exact category when one is
// typed, dates on or after From and on or before To; a date edit holding no valid date hides
// every row.
std::string ImageFilterExpression(const ImageFilter& filter);

}  // namespace tolvenix::patients

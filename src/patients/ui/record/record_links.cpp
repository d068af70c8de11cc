/*
 * One program-wide RecordWindowLinks, made on the first call and kept for the program's run.
 */
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {

RecordWindowLinks& recordWindowLinks() {
    static RecordWindowLinks links;
    return links;
}

}  // namespace tolvenix::ui

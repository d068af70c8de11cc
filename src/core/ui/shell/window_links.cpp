/*
 * Gives one shared set of links, made on the first call.
 */
#include "core/ui/shell/window_links.h"

namespace tolvenix::ui {

WindowLinks& windowLinks() {
    static WindowLinks links;
    return links;
}

}  // namespace tolvenix::ui

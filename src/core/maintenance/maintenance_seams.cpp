/*
 * One shared instance, built on the first call and returned by reference.
 */
#include "core/maintenance/maintenance_seams.h"

namespace tolvenix {

MaintenanceSeams& Maintenance() {
    static MaintenanceSeams seams;
    return seams;
}

}  // namespace tolvenix

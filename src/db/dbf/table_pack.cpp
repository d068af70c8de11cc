#include "tolvenix/db/table.h"

namespace tolvenix::db {

Status Table::pack() {
    return {ErrorKind::Invalid, "Packing is not available yet"};
}

}  // namespace tolvenix::db

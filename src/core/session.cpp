/*
 * Defines the header's two logon globals; ClearLogon empties both.
 */
#include "core/session.h"

namespace tolvenix {

QString LogonEmployee;
QString DefaultProvider;

void ClearLogon() {
    LogonEmployee.clear();
    DefaultProvider.clear();
}

}  // namespace tolvenix

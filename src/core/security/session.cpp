/*
 * Keeps the logged-on employee code and default provider in two file-local strings behind these
 * functions; ClearLogon empties both.
 */
#include "core/security/session.h"

namespace tolvenix {
namespace {

QString g_logonEmployee;
QString g_defaultProvider;

}  // namespace

QString LogonEmployee() {
    return g_logonEmployee;
}
void SetLogonEmployee(const QString& code) {
    g_logonEmployee = code;
}
QString DefaultProvider() {
    return g_defaultProvider;
}
void SetDefaultProvider(const QString& code) {
    g_defaultProvider = code;
}
void ClearLogon() {
    g_logonEmployee.clear();
    g_defaultProvider.clear();
}

}  // namespace tolvenix

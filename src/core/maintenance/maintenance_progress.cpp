/*
 * One file-wide flag admits one maintenance run at a time; only the guard that found it clear
 * holds the bulk memory and clears the flag.
 */
#include "core/maintenance/maintenance_progress.h"

namespace tolvenix {

namespace {
bool g_runActive = false;
}

bool MaintenanceRunActive() {
    return g_runActive;
}

MaintenanceRunGuard::MaintenanceRunGuard() : m_active(!g_runActive) {
    g_runActive = true;
    if (m_active) m_memory.emplace();
}

MaintenanceRunGuard::~MaintenanceRunGuard() {
    if (m_active) g_runActive = false;
}

}  // namespace tolvenix

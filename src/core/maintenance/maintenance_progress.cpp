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
}

MaintenanceRunGuard::~MaintenanceRunGuard() {
    if (m_active) g_runActive = false;
}

}  // namespace tolvenix

#pragma once

#include <dlfcn.h>

#include <QAccessible>

namespace tolvenix::test {

// Switches the platform's accessibility on (or off) as the bridge does when a screen reader
// registers: the offscreen platform has no bridge, and Qt no public call for it, so its own
// switch is called through the library's exported symbols. False when they are not there.
inline bool SetAccessibilityActive(bool active) {
    void* gui = dlopen("libQt6Gui.so.6", RTLD_NOLOAD | RTLD_LAZY);
    auto** integration = static_cast<void**>(
        gui ? dlsym(gui, "_ZN22QGuiApplicationPrivate20platform_integrationE") : nullptr);
    auto* platformOf = reinterpret_cast<void* (*)(const void*)>(
        gui ? dlsym(gui, "_ZNK20QPlatformIntegration13accessibilityEv") : nullptr);
    auto* setActive = reinterpret_cast<void (*)(void*, bool)>(
        gui ? dlsym(gui, "_ZN22QPlatformAccessibility9setActiveEb") : nullptr);
    void* platform = integration && *integration && platformOf ? platformOf(*integration) : nullptr;
    if (!platform || !setActive) return false;
    setActive(platform, active);
    return QAccessible::isActive() == active;
}

}  // namespace tolvenix::test

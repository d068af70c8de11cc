#pragma once

#include <QFile>
#include <QTemporaryDir>

namespace tolvenix::test {

// Points SANE at a configuration folder of the tests' own whose dll.conf lists only SANE's
// `test` backend (two virtual devices), so no real or network scanner is ever touched. SANE
// reads it when it starts, once per process, so every test calls this before scanning.
inline void UseSaneTestBackend() {
    static QTemporaryDir folder;
    static const bool ready = [] {
        QTemporaryDir* dir = &folder;
        QFile dll(dir->filePath(QStringLiteral("dll.conf")));
        dll.open(QIODevice::WriteOnly);
        dll.write("test\n");
        QFile test(dir->filePath(QStringLiteral("test.conf")));
        test.open(QIODevice::WriteOnly);
        test.write("number_of_devices 2\nmode Gray\ndepth 8\nhand-scanner false\nthree-pass false\n"
                   "test-picture \"Color pattern\"\nread-limit false\nread-delay false\n"
                   "geometry_min 0.0\ngeometry_max 200.0\ngeometry_quant 1.0\n"
                   "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n");
        dll.close();
        test.close();
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir->path()));
        return true;
    }();
    (void)ready;
}

}  // namespace tolvenix::test

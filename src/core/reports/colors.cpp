/*
 * Maps colour names to RGB values and back through one table of fifteen entries that both
 * functions search in order. Black is not in the table and is the fallback in each direction.
 */
#include "core/reports/colors.h"

#include <array>

namespace tolvenix {
namespace {

struct NamedColor {
    const char* name;
    QRgb rgb;
};

constexpr std::array<NamedColor, 15> kNamedColors{{
    {"Maroon", qRgb(128, 0, 0)},
    {"Green", qRgb(0, 128, 0)},
    {"Olive", qRgb(128, 128, 0)},
    {"Navy", qRgb(0, 0, 128)},
    {"Purple", qRgb(128, 0, 128)},
    {"Teal", qRgb(0, 128, 128)},
    {"Gray", qRgb(128, 128, 128)},
    {"Silver", qRgb(192, 192, 192)},
    {"Red", qRgb(255, 0, 0)},
    {"Lime", qRgb(0, 255, 0)},
    {"Yellow", qRgb(255, 255, 0)},
    {"Blue", qRgb(0, 0, 255)},
    {"Fuchsia", qRgb(255, 0, 255)},
    {"Aqua", qRgb(0, 255, 255)},
    {"White", qRgb(255, 255, 255)},
}};

}  // namespace

QColor ColorFromName(const QString& name) {
    for (const NamedColor& c : kNamedColors) {
        // Matching ignores case, so "navy" and "NAVY" both give 0,0,128.
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return QColor(c.rgb);
    }
    return QColor(Qt::black);
}

QString ColorToName(const QColor& color) {
    // Alpha is masked off on both sides, so a half-transparent red still reads back as "Red".
    const QRgb rgb = color.rgb() & RGB_MASK;
    for (const NamedColor& c : kNamedColors) {
        if ((c.rgb & RGB_MASK) == rgb) return QString::fromLatin1(c.name);
    }
    return QStringLiteral("Black");
}

}  // namespace tolvenix

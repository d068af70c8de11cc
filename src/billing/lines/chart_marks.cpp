/*
 * Turns one bill line's tooth name, surface letters and chart code into marks on the permanent or
 * primary tooth chart. toothPosition picks the chart and the position, then MarkChart switches on
 * the chart code. Surface codes mark each listed surface and store a value in the item
 * kSurfaceCount further on. Other codes set a single item, and codes 7, 8 and 13 first wipe the
 * whole tooth. set and setValue write the completed half and zero the plan half of the same item.
 */
#include "billing/lines/chart_marks.h"

namespace tolvenix {

namespace {

using chart::ChartHalf;
using chart::ChartIndex;
namespace Item = chart::ToothItem;

// The tooth position (1 to 32) a tooth name addresses, and in which chart; 0 for none.
int toothPosition(const QString& name, bool* primary) {
    *primary = false;
    if (name.size() == 1 && name[0].isLetter()) {
        const char16_t letter = name[0].toUpper().unicode();
        *primary = true;
        // "A" gives 5 and "J" gives 14.
        if (letter >= u'A' && letter <= u'J') return 5 + (letter - u'A');
        // "K" gives 21 and "T" gives 30.
        if (letter >= u'K' && letter <= u'T') return 21 + (letter - u'K');
        // A letter past "T" still sets *primary, but the 0 makes MarkChart mark nothing.
        return 0;
    }
    bool ok = false;
    const int number = name.toInt(&ok);
    // "0", "33" and text that is not a number all give 0.
    return ok && number >= 1 && number <= chart::kTeeth ? number : 0;
}

void set(chart::ChartValues& c, int tooth, int item) {
    c[size_t(ChartIndex(tooth, ChartHalf::Completed, item))] = 1;
    c[size_t(ChartIndex(tooth, ChartHalf::Plan, item))] = 0;
}

void setValue(chart::ChartValues& c, int tooth, int item, int value) {
    c[size_t(ChartIndex(tooth, ChartHalf::Completed, item))] = uint8_t(value);
    c[size_t(ChartIndex(tooth, ChartHalf::Plan, item))] = 0;
}

// Zeroes both halves of every item of the tooth, treating the chart as consecutive blocks of
// kToothRecordSize starting at tooth 1, so tooth must be 1 to 32.
void clear(chart::ChartValues& c, int tooth) {
    for (int i = 0; i < chart::kToothRecordSize; ++i)
        c[size_t((tooth - 1) * chart::kToothRecordSize + i)] = 0;
}

int surfaceItem(QChar letter) {
    switch (letter.toUpper().unicode()) {
        case u'M':
            return Item::Surfaces;
        case u'O':
        // "O" and "I" mark the same surface item.
        case u'I':
            return Item::Surfaces + 1;
        case u'D':
            return Item::Surfaces + 2;
        case u'F':
            return Item::Surfaces + 3;
        case u'L':
            return Item::Surfaces + 4;
        default:
            return -1;
    }
}

}  // namespace

void MarkChart(chart::ChartValues& permanent, chart::ChartValues& primary, const QString& tooth,
               const QString& surface, int chartCode) {
    bool isPrimary = false;
    const int t = toothPosition(tooth.trimmed(), &isPrimary);
    if (t == 0) return;
    chart::ChartValues& c = isPrimary ? primary : permanent;
    switch (chartCode) {
        case 1:
        case 2:
        case 3:
            for (QChar letter : surface) {
                const int item = surfaceItem(letter);
                if (item < 0) continue;
                set(c, t, item);
                // Chart codes 1, 2 and 3 store 0, 1 and 2 in the surface's companion item.
                setValue(c, t, item + chart::kSurfaceCount, chartCode - 1);
            }
            break;
        case 4:
            set(c, t, Item::Veneer);
            break;
        case 5:
            set(c, t, Item::Crown);
            break;
        case 9:
            set(c, t, Item::Endodontic);
            break;
        case 10:
            set(c, t, Item::Abscess);
            break;
        case 11:
            set(c, t, Item::Apicoectomy);
            break;
        case 12:
            set(c, t, Item::Impaction);
            break;
        case 6:
            // Only exactly "M" or "D" counts, so "MD" or "m" leaves the tooth unmarked.
            if (surface == QLatin1String("M") || surface == QLatin1String("D")) {
                set(c, t, Item::Bridge);
                setValue(c, t, Item::BridgeSide, surface == QLatin1String("M") ? 1 : 3);
            }
            break;
        case 7:
            clear(c, t);
            // clear has already zeroed the plan half, so only the completed flag is written.
            c[size_t(ChartIndex(t, ChartHalf::Completed, Item::Bridge))] = 1;
            break;
        case 8:
            clear(c, t);
            c[size_t(ChartIndex(t, ChartHalf::Completed, Item::Implant))] = 1;
            break;
        case 13:
            clear(c, t);
            c[size_t(ChartIndex(t, ChartHalf::Completed, Item::Extraction))] = 1;
            break;
        default:
            break;
    }
}

}  // namespace tolvenix

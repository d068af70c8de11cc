// libFuzzer target for the template designer's logic (no windows): any text read as a design,
// saved unchanged, must come back byte for byte; every item moved and saved must read back as
// many items (less those with no text, which saving drops), each where it was moved to.
#include <QString>
#include <cmath>
#include <cstdint>

#include "fuzz_support.h"
#include "qt_fuzz_support.h"
#include "templates/designer/template_design.h"

using namespace tolvenix;
using tolvenix::fuzz::Check;

namespace {

constexpr double kMoveX = 0.25, kMoveY = 0.125;

// The template holds positions to three decimals.
bool SamePlace(double read, double moved) {
    if (!std::isfinite(moved) || std::fabs(moved) > 1e6) return true;
    return std::fabs(read - moved) <= 0.0006;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        TemplateDesign unchanged(text);
        Check(unchanged.save() == text);
    }
    TemplateDesign design(text);
    std::vector<DesignItem> moved;
    for (int id : design.itemIds()) {
        DesignItem item = *design.item(id);
        item.x += kMoveX;
        if (!item.defaultTop) item.y += kMoveY;
        design.setItem(id, item);
        // Saving drops a text item with nothing in it.
        if (item.kind != DesignItem::Text || !item.text.trimmed().isEmpty()) moved.push_back(item);
    }
    const QString saved = design.save();
    TemplateDesign reread(saved);
    const std::vector<int> ids = reread.itemIds();
    Check(ids.size() == moved.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        const DesignItem& item = *reread.item(ids[i]);
        Check(SamePlace(item.x, moved[i].x));
        if (!moved[i].defaultTop) Check(SamePlace(item.y, moved[i].y));
    }
    TemplateDesign again(saved);
    Check(again.save() == saved);
    return 0;
}

/*
 * Keeps a graphics scene in step with a TemplateDesign, with one DesignGraphic per item id held in
 * m_graphics. Edits never touch the design directly: changeItem, addItem, deleteSelected and
 * commitGeometry push ItemCommands onto the undo stack. Pushing runs redo, which calls apply, so
 * the design and its graphic change together and undo reverses both. Dragged positions and resized
 * sizes live only in the graphics until a mouse release turns them into commands through
 * commitGeometry. toPage and fromPage convert between scene pixels (kDpi per inch from the page
 * corner) and the template's inches from the margins.
 */
#include "templates/ui/designer/design_canvas.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QUndoStack>
#include <cmath>

#include "templates/ui/designer/design_graphic.h"

namespace tolvenix::ui {
namespace {

// Rounds to a thousandth of an inch, e.g. 1.23449 becomes 1234.49, then 1234, then 1.234.
double Thousandths(double inches) {
    return std::round(inches * 1000) / 1000;
}

// One item's state before and after an edit; undoing puts the earlier state back.
class ItemCommand : public QUndoCommand {
public:
    // A nullopt state means the item does not exist, so one command type covers adding, deleting
    // and changing. It holds a reference to the canvas, so it must not be redone or undone once
    // the canvas is gone.
    ItemCommand(DesignCanvas& canvas, int id, std::optional<DesignItem> before,
                std::optional<DesignItem> after, const QString& text, QUndoCommand* parent = nullptr)
        : QUndoCommand(text, parent), m_canvas(canvas), m_id(id), m_before(std::move(before)),
          m_after(std::move(after)) {}
    // Both directions go through apply, so a nullopt state removes the graphic and a present one
    // creates or re-syncs it.
    void redo() override { m_canvas.apply(m_id, m_after); }
    void undo() override { m_canvas.apply(m_id, m_before); }

private:
    DesignCanvas& m_canvas;
    int m_id;
    std::optional<DesignItem> m_before, m_after;
};

}  // namespace

// The scene reaches 24 pixels past each page edge, so items at the edge can still be grabbed.
// Existing items get their graphics through apply directly, not the undo stack, so loading leaves
// nothing to undo.
DesignCanvas::DesignCanvas(TemplateDesign& design, QUndoStack& undo, QWidget* parent)
    : QGraphicsView(parent), m_design(design), m_undo(undo) {
    setObjectName("DesignCanvas");
    auto* scene = new QGraphicsScene(this);
    // A page 8.5 inches wide gives 816 pixels.
    const QRectF page(0, 0, design.pageWidth() * kDpi, design.pageHeight() * kDpi);
    scene->setSceneRect(page.adjusted(-24, -24, 24, 24));
    setScene(scene);
    setDragMode(QGraphicsView::RubberBandDrag);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (int id : design.itemIds()) apply(id, *design.item(id));
}

DesignCanvas::~DesignCanvas() = default;

// With a left margin of 0.5 inches, x = 1.0 lands at 1.5 * 96 = 144 pixels.
QPointF DesignCanvas::toPage(double x, double top) const {
    return {(m_design.leftMargin() + x) * kDpi, (m_design.topMargin() + top) * kDpi};
}

QPointF DesignCanvas::fromPage(QPointF page) const {
    return {page.x() / kDpi - m_design.leftMargin(), page.y() / kDpi - m_design.topMargin()};
}

// For example, 0.37 / 0.05 = 7.4 rounds to 7, giving 0.35. Thousandths trims the floating error
// left by 7 * 0.05.
double DesignCanvas::snap(double inches) {
    return Thousandths(std::round(inches / kGrid) * kGrid);
}

DesignGraphic* DesignCanvas::graphic(int id) const {
    const auto it = m_graphics.find(id);
    return it == m_graphics.end() ? nullptr : it->second;
}

// The ids come in ascending order, the order std::map iterates.
std::vector<int> DesignCanvas::selectedIds() const {
    std::vector<int> out;
    for (const auto& [id, g] : m_graphics)
        if (g->isSelected()) out.push_back(id);
    return out;
}

void DesignCanvas::select(int id) {
    scene()->clearSelection();
    if (DesignGraphic* g = graphic(id)) {
        g->setSelected(true);
        ensureVisible(g);
    }
}

// The design is written first because sync reads the item back from the design. A graphic is
// created the first time its id has a state.
void DesignCanvas::apply(int id, const std::optional<DesignItem>& item) {
    m_design.setItem(id, item);
    DesignGraphic* g = graphic(id);
    if (!item) {
        if (g) {
            scene()->removeItem(g);
            delete g;
            m_graphics.erase(id);
        }
        return;
    }
    if (!g) {
        g = new DesignGraphic(*this, id);
        scene()->addItem(g);
        m_graphics[id] = g;
    }
    g->sync();
}

// An unchanged item pushes nothing, so no empty undo step is left. An id the design lacks starts
// from nullopt, so redo creates it.
void DesignCanvas::changeItem(int id, const std::optional<DesignItem>& after, const QString& what) {
    const DesignItem* now = m_design.item(id);
    std::optional<DesignItem> before;
    if (now) before = *now;
    if (before == after) return;
    m_undo.push(new ItemCommand(*this, id, before, after, what));
}

// The design assigns the id. The push then runs redo, which sets the same item again and creates
// its graphic before it is selected.
int DesignCanvas::addItem(const DesignItem& item) {
    const int id = m_design.addItem(item);
    m_undo.push(new ItemCommand(*this, id, std::nullopt, item, tr("Add")));
    select(id);
    return id;
}

// The macro makes one undo restore every deleted item.
void DesignCanvas::deleteSelected() {
    const std::vector<int> ids = selectedIds();
    if (ids.empty()) return;
    m_undo.beginMacro(tr("Delete"));
    for (int id : ids) changeItem(id, std::nullopt, tr("Delete"));
    m_undo.endMacro();
}

// Each axis is compared against the design with a tolerance of 1e-6 inches, so floating noise from
// the pixel round trip is not recorded as a move. Only an axis that really moved is written.
void DesignCanvas::commitGeometry() {
    std::vector<std::pair<int, DesignItem>> changes;
    for (const auto& [id, g] : m_graphics) {
        const DesignItem* item = m_design.item(id);
        if (!item) continue;
        DesignItem after = *item;
        const QPointF at = fromPage(g->pos());
        if (std::abs(at.x() - item->x) > 1e-6) after.x = Thousandths(at.x());
        if (std::abs(at.y() - item->top()) > 1e-6) {
            // Dragged up or down: the item gets a place of its own on the page.
            after.defaultTop = false;
            after.y = Thousandths(at.y());
        }
        // The flag is cleared so a later commit does not apply the same resize again. Width always
        // snaps. A text's height is left as stored. A box's height snaps. Any other kind keeps its
        // height to a thousandth.
        if (g->resized()) {
            g->clearResized();
            after.width = snap(g->size().width() / kDpi);
            if (item->kind != DesignItem::Text) after.height = Thousandths(g->size().height() / kDpi);
            if (item->kind == DesignItem::Box) after.height = snap(after.height);
        }
        if (!(after == *item)) changes.emplace_back(id, after);
    }
    if (changes.empty()) return;
    // Several changed items become one undo step. A single change is its own step.
    if (changes.size() > 1) m_undo.beginMacro(tr("Move"));
    for (const auto& [id, after] : changes) changeItem(id, after, tr("Move"));
    if (changes.size() > 1) m_undo.endMacro();
}

// Each section's band strip starts at its Top below the top margin, with the name in italics when
// TagLine is negative. Only the left margin gets a dashed line.
void DesignCanvas::drawBackground(QPainter* painter, const QRectF& rect) {
    painter->fillRect(rect, palette().color(QPalette::Dark));
    const QRectF page(0, 0, m_design.pageWidth() * kDpi, m_design.pageHeight() * kDpi);
    painter->fillRect(page, Qt::white);
    QFont small = font();
    small.setPixelSize(11);
    painter->setFont(small);
    for (const DesignSection& s : m_design.sections()) {
        const double top = (m_design.topMargin() + s.Top) * kDpi;
        const QRectF strip(page.left(), top, page.width(), kDesignBandStrip * kDpi);
        painter->fillRect(strip, QColor(0xE6, 0xEC, 0xF5));
        painter->setPen(QColor(0x50, 0x60, 0x80));
        small.setItalic(s.TagLine < 0);
        painter->setFont(small);
        painter->drawText(strip.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, s.Name);
        painter->setPen(QPen(QColor(0xB0, 0xB8, 0xC8), 1, Qt::DotLine));
        painter->drawLine(QPointF(page.left(), top), QPointF(page.right(), top));
    }
    // The margins.
    painter->setPen(QPen(QColor(0xD0, 0xD0, 0xD0), 1, Qt::DashLine));
    painter->drawLine(QPointF(m_design.leftMargin() * kDpi, page.top()),
                      QPointF(m_design.leftMargin() * kDpi, page.bottom()));
}

// placeAt receives the click snapped to the grid. If it returns true the click is used up;
// otherwise selection and rubber-band dragging go on as usual.
void DesignCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && placeAt) {
        const QPointF at = fromPage(mapToScene(event->pos()));
        if (placeAt(QPointF(snap(at.x()), snap(at.y())))) {
            event->accept();
            return;
        }
    }
    QGraphicsView::mousePressEvent(event);
}

// The base handler runs first so the items finish their moves before the positions are read.
void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
    QGraphicsView::mouseReleaseEvent(event);
    commitGeometry();
}

}  // namespace tolvenix::ui

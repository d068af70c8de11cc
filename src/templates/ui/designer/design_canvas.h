#pragma once

#include <QGraphicsView>
#include <functional>
#include <map>
#include <optional>

#include "templates/designer/template_design.h"

class QUndoStack;

namespace tolvenix::ui {

class DesignGraphic;

// The page of the template designer on Qt's graphics view: one graphic per item of the design,
// the sections as bands, selection, dragging and resizing on the template's grid. Every change
// goes through the undo stack.
class DesignCanvas : public QGraphicsView {
    Q_OBJECT
public:
    // Screen pixels per inch of the page, and the grid items snap to (inches).
    static constexpr double kDpi = 96;
    static constexpr double kGrid = 0.05;

    DesignCanvas(TemplateDesign& design, QUndoStack& undo, QWidget* parent = nullptr);
    ~DesignCanvas() override;

    TemplateDesign& design() { return m_design; }
    // The selected items' ids, in reading order.
    std::vector<int> selectedIds() const;
    void select(int id);
    DesignGraphic* graphic(int id) const;

    // Changes one item (nullopt: deletes it) as one undoable step.
    void changeItem(int id, const std::optional<DesignItem>& after, const QString& what);
    int addItem(const DesignItem& item);
    void deleteSelected();
    // Puts an item's state into the design and its graphic (the undo stack's way in).
    void apply(int id, const std::optional<DesignItem>& item);

    // Turns what the user dragged or resized into undoable changes.
    void commitGeometry();

    // A click on the page while a new-item tool is down: where (inches from the margins).
    std::function<bool(QPointF)> placeAt;

    // Page points and the template's inches from the margins.
    QPointF toPage(double x, double top) const;
    QPointF fromPage(QPointF page) const;
    static double snap(double inches);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TemplateDesign& m_design;
    QUndoStack& m_undo;
    std::map<int, DesignGraphic*> m_graphics;
};

}  // namespace tolvenix::ui

#include "core/ui/kit/grid_view.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace tolvenix::ui {

namespace {

// Draws a cell of one line of text that fits its column as the style does, laying the text out
// once; the style's own drawing lays it out three times (to place it, to see whether it must
// be shortened, to draw it), which is most of what a page of new rows costs. Any other cell (an
// icon, a check box, an editor open, text that does not fit and is shortened or wrapped) the
// style draws.
class OneLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        constexpr auto kOther =
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
        if ((opt.features & kOther) || (opt.state & QStyle::State_Editing) ||
            opt.text.contains(QChar::LineSeparator) || opt.text.contains(QLatin1Char('\n')))
            return QStyledItemDelegate::paint(painter, option, index);
        const QWidget* widget = opt.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        // The text's room in the cell, as the style leaves it.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect room = opt.rect.adjusted(margin, 0, -margin, 0);
        QTextLayout layout(opt.text, opt.font);
        QTextOption text;
        text.setWrapMode(QTextOption::ManualWrap);
        text.setTextDirection(opt.direction);
        text.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        layout.setTextOption(text);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) line.setLineWidth(room.width());
        layout.endLayout();
        if (!line.isValid() || line.naturalTextWidth() > room.width() ||
            line.height() > room.height())
            return QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setClipRect(opt.rect);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
        QPalette::ColorGroup group =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(opt.palette.color(
            group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // Placed on whole pixels, as the style places it.
        const QRect placed =
            QStyle::alignedRect(opt.direction, opt.displayAlignment & Qt::AlignVertical_Mask,
                                QSize(room.width(), int(line.height())), room);
        layout.draw(painter, QPointF(room.left(), placed.top()));
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(opt);
            focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = opt.palette.color(
                group, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
        painter->restore();
    }
};

}  // namespace

GridView::GridView(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new OneLineDelegate(this));
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The table view's own step adds only the focus event to the item view's.
    if (hasFocus())
        QTableView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

}  // namespace tolvenix::ui

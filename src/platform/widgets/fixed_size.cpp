#include "platform/widgets/fixed_size.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QEvent>
#include <algorithm>

namespace tolvenix::platform {

namespace {

// A list, a grid or a text area of the dialog itself (a combo box's drop-down list is a window
// of its own and does not count).
bool holdsScrollArea(const QWidget& dialog) {
    const auto areas = dialog.findChildren<QAbstractScrollArea*>();
    return std::any_of(areas.begin(), areas.end(),
                       [&dialog](const QAbstractScrollArea* area) { return area->window() == &dialog; });
}

// Keeps a fixed dialog fitted to its rows when some are shown or hidden after it appeared: the
// height follows the layout, the width only grows, so changing texts do not make it jump.
class FittedSize : public QObject {
public:
    explicit FittedSize(QDialog& dialog) : QObject(&dialog), m_dialog(dialog) {
        dialog.installEventFilter(this);
    }

    void fix() {
        m_dialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const QSize size = m_dialog.size().expandedTo(m_dialog.minimumSizeHint());
        m_extraHeight = size.height() - m_dialog.sizeHint().height();
        m_dialog.setFixedSize(size);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_dialog && event->type() == QEvent::LayoutRequest) {
            const QSize wanted(std::max(m_dialog.width(), m_dialog.sizeHint().width()),
                               m_dialog.sizeHint().height() + m_extraHeight);
            const QSize size = wanted.expandedTo(m_dialog.minimumSizeHint());
            m_dialog.setFixedSize(size);
        }
        return false;
    }

private:
    QDialog& m_dialog;
    int m_extraHeight = 0;
};

}  // namespace

void FixSizeUnlessItHoldsAList(QDialog& dialog) {
    if (holdsScrollArea(dialog)) return;
    FittedSize* fitted = nullptr;
    for (QObject* child : dialog.children())
        if ((fitted = dynamic_cast<FittedSize*>(child)) != nullptr) break;
    if (fitted == nullptr) fitted = new FittedSize(dialog);
    fitted->fix();
}

}  // namespace tolvenix::platform

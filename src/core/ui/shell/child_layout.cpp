#include "core/ui/shell/child_layout.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QTableView>

#include "core/shell/child_layout_rules.h"
#include "core/ui/shell/default_form.h"
#include "core/ui/shell/main_form.h"

namespace tolvenix::ui {
namespace {

int screenWidth() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

FrameMeasures measures(const TMainForm& main) {
    FrameMeasures f;
    f.screenWidth = screenWidth();
    f.mainClient = main.clientArea()->size();
    f.mainHeight = main.frameGeometry().height();
    f.bar = main.speedBar()->geometry();
    return f;
}

QMdiSubWindow* asChild(QWidget* window) {
    return qobject_cast<QMdiSubWindow*>(window);
}

QSize clientSize(QWidget* window) {
    if (QMdiSubWindow* child = asChild(window); child && child->widget()) {
        return child->contentsRect().size();
    }
    return window->contentsRect().size();
}

PlacedWindow placed(QWidget* window) {
    PlacedWindow w;
    w.isChild = asChild(window) != nullptr;
    w.size = window->size();
    w.frameExtra = w.isChild ? window->size() - window->contentsRect().size()
                             : window->frameGeometry().size() - window->geometry().size();
    return w;
}

// Child rectangles are reckoned in the main window's client area, which holds the bar above the
// document area; the document area places its children in its own coordinates.
QPoint childOrigin(const TMainForm& main) {
    return main.mdiArea()->geometry().topLeft();
}

void setNormalState(QWidget* window) {
    window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

}  // namespace

void SizeChildForm(QWidget* window, QWidget* panel, QWidget* statusBar) {
    TMainForm* main = MainForm();
    if (!window || !main) return;
    window->move(window->x(), -1000);
    setNormalState(window);
    const std::optional<QSize> panelSize = panel ? std::optional(panel->size()) : std::nullopt;
    const std::optional<int> barHeight =
        statusBar ? std::optional(statusBar->height()) : std::nullopt;
    const PlacedWindow w = placed(window);
    QRect r = SizeChildRect(measures(*main), w, panelSize, barHeight);
    if (w.isChild) r.translate(-childOrigin(*main));
    // A window of its own is sized by its client area; the rules give its outer size.
    window->resize(w.isChild ? r.size() : r.size() - w.frameExtra);
    window->move(r.topLeft());
    window->raise();
}

void CenterChildForm(QWidget* window) {
    TMainForm* main = MainForm();
    if (!window || !main) return;
    QPoint pos = CenterChildPos(measures(*main), placed(window));
    if (asChild(window)) pos -= childOrigin(*main);
    window->move(pos);
}

void CenterContentPanel(QWidget* window, QWidget* panel, QWidget* statusBar, QWidget* inner) {
    TMainForm* main = MainForm();
    if (!window || !panel || !main) return;
    const std::optional<QRect> status =
        statusBar ? std::optional(statusBar->geometry()) : std::nullopt;
    const std::optional<QSize> innerSize = inner ? std::optional(inner->size()) : std::nullopt;
    const ContentPanelPlacement p = CenterContentPanelRect(measures(*main), clientSize(window),
                                                           panel->size(), status, innerSize);
    QWidget* content =
        asChild(window) && asChild(window)->widget() ? asChild(window)->widget() : window;
    content->setBackgroundRole(p.workspaceColour ? QPalette::Dark : QPalette::Button);
    content->setAutoFillBackground(true);
    // The panel's controls keep the ordinary roles: inherited from the workspace colour they
    // would draw their text in its light contrast colour, white on the pages.
    panel->setBackgroundRole(QPalette::Window);
    panel->setForegroundRole(QPalette::WindowText);
    if (inner && !p.workspaceColour) inner->move(0, 0);
    panel->setGeometry(p.panel);
    if (auto* frame = qobject_cast<QFrame*>(panel)) {
        frame->setFrameShape(p.raisedBevel ? QFrame::Panel : QFrame::NoFrame);
        frame->setFrameShadow(QFrame::Raised);
    }
}

bool IsChildFormOpen(const QWidget* window) {
    TMainForm* main = MainForm();
    if (!window || !main) return false;
    return window->isVisible() && window->height() > main->speedBar()->height() + 20;
}

void LeaveChildForm(QWidget* window) {
    TMainForm* main = MainForm();
    if (!window || !main) return;
    // The focus ends in the child that was active last among those still open.
    const QList<QMdiSubWindow*> history =
        main->mdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        if (*it != window && IsChildFormOpen(*it)) {
            main->mdiArea()->setActiveSubWindow(*it);
            return;
        }
    }
    main->mdiArea()->setFocus();
}

void HideChildForm(QWidget* window, QCloseEvent* event) {
    TMainForm* main = MainForm();
    if (!window || !main) return;
    // The focus leaves first: a window hiding with the focus passes it along its own controls,
    // whose handlers would then run on a window that has already let go of its tables.
    LeaveChildForm(window);
    QMdiSubWindow* child = asChild(window);
    if (child && child->mdiArea() == main->mdiArea()) {
        setNormalState(window);
        event->ignore();
        window->hide();
    }
}

void AdjustComboHeights(QWidget* window) {
    TDefaultForm* reference = DefaultForm();
    if (!window || !reference) return;
    const int height = reference->editHeight();
    for (QComboBox* combo : window->findChildren<QComboBox*>()) combo->setFixedHeight(height);
}

int ReferenceScrollBarWidth(const QWidget* grid) {
    TDefaultForm* reference = DefaultForm();
    return reference ? reference->scrollBarWidth()
                     : grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void SizeGridColumns(QTableView* grid, int wideColumn, double weight) {
    if (!grid || !grid->model()) return;
    const QList<int> widths =
        GridColumnWidths(grid->model()->columnCount(), grid->contentsRect().width(),
                         ReferenceScrollBarWidth(grid), wideColumn, weight);
    for (int i = 0; i < widths.size(); ++i) grid->horizontalHeader()->resizeSection(i, widths[i]);
}

}  // namespace tolvenix::ui

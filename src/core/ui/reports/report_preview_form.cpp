/*
 * Shows a ReportDocument one rendered page at a time inside a scroll area, with page buttons,
 * three zoom states (0 actual size, 1 whole page, 2 page width) and printing. ShowPage clamps the
 * page number, updates the page label, lays out the controls again, renders the page at
 * m_renderDpi and sizes the image label to fit. setZoom derives m_renderDpi from the state and the
 * box size, then shows the page again; resizeEvent repeats this so the fitted states follow the
 * box. Key presses reach handleKey directly and through event filters on the buttons, scroll area
 * and viewport, so navigation keys work wherever focus is. ReportPreviewWindows places each
 * preview in an MDI area, or shows it standalone when there is none.
 */
#include "core/ui/reports/report_preview_form.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <cmath>

#include "core/ui/kit/row_button.h"
#include "core/ui/shell/child_form.h"
#include "core/ui/shell/child_layout.h"

namespace tolvenix::ui {
namespace {
constexpr int kImageInset = 4;  // the page image sits this far from the box's edges
constexpr int kScrollStep = 9;  // pixels per arrow key: the writer's base font size
}  // namespace

TReportPreviewForm::TReportPreviewForm(std::shared_ptr<ReportDocument> document, QWidget* parent)
    : QWidget(parent), m_document(std::move(document)) {
    // Closing frees the form, and with it the form's shared reference to the document.
    setAttribute(Qt::WA_DeleteOnClose);
    m_scroll = new QScrollArea(this);
    // The label keeps the image's own size, so larger zooms scroll instead of stretching the page.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_pageImage = new QLabel;
    m_pageImage->setContentsMargins(kImageInset, kImageInset, kImageInset, kImageInset);
    m_scroll->setWidget(m_pageImage);

    auto makeButton = [this](const QString& text, const QString& hint, QStyle::StandardPixmap icon,
                             void (TReportPreviewForm::*slot)()) {
        auto* button = new QPushButton(text, this);
        if (!hint.isEmpty()) {
            button->setToolTip(hint);
            // The accessible name is the tooltip up to " (", so "First Page (Ctrl+Home)" becomes
            // "First Page".
            button->setAccessibleName(hint.section(QStringLiteral(" ("), 0, 0));
        }
        // Only the text-less page buttons get an icon; the text buttons pass {} for an icon that
        // is never used.
        if (text.isEmpty()) button->setIcon(style()->standardIcon(icon));
        connect(button, &QPushButton::clicked, this, slot);
        // Keys pressed while a button has focus still go through handleKey.
        button->installEventFilter(this);
        return button;
    };
    m_first = makeButton({}, "First Page (Ctrl+Home)", QStyle::SP_MediaSkipBackward,
                         &TReportPreviewForm::FirstPage);
    m_prior = makeButton({}, "Previous Page (Ctrl+Page Up)", QStyle::SP_MediaSeekBackward,
                         &TReportPreviewForm::PriorPage);
    m_next = makeButton({}, "Next Page (Ctrl+Page Down)", QStyle::SP_MediaSeekForward,
                        &TReportPreviewForm::NextPage);
    m_last = makeButton({}, "Last Page (Ctrl+End)", QStyle::SP_MediaSkipForward,
                        &TReportPreviewForm::LastPage);
    m_zoomIn = makeButton("Zoom &In", {}, {}, &TReportPreviewForm::ZoomIn);
    m_zoomOut = makeButton("Zoom &Out", {}, {}, &TReportPreviewForm::ZoomOut);
    m_print = makeButton("&Print", {}, {}, &TReportPreviewForm::Print);
    m_close = NewRowButton(RowButton::Close, this);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // In the work area the sub-window goes with the preview.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->close();
        } else {
            close();
        }
    });
    m_close->installEventFilter(this);
    m_pageLabel = new QLabel(this);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_scroll->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->verticalScrollBar()->setSingleStep(kScrollStep);

    // Sizing and layout come first, so that the viewport size read by setZoom is real.
    resize(900, 700);
    layoutControls();
    // Starts at actual size; this call also makes the first ShowPage, of page 1.
    setZoom(0);
    m_zoomIn->setFocus();
}

TReportPreviewForm::~TReportPreviewForm() = default;

double TReportPreviewForm::ScreenDpi() const {
    return logicalDpiY();
}

QString TReportPreviewForm::PageLabelText() const {
    return m_pageLabel->text();
}

int TReportPreviewForm::VerticalScroll() const {
    return m_scroll->verticalScrollBar()->value();
}

QSize TReportPreviewForm::clientSize() const {
    // The viewport size as if the scroll bars had no range, so a fitted zoom is not narrowed by a
    // scroll bar that only its own result would cause.
    return m_scroll->maximumViewportSize();
}

void TReportPreviewForm::ShowPage(int page) {
    m_pageNo = std::clamp(page, 1, PageCount());
    m_pageLabel->setText(kPageLabel.arg(m_pageNo).arg(PageCount()));
    // The label's width changes with the page count, so it is resized and placed again at the
    // right edge.
    m_pageLabel->adjustSize();
    layoutControls();
    m_image = m_document->renderPage(m_pageNo, m_renderDpi);
    m_pageImage->setPixmap(QPixmap::fromImage(m_image));
    // The label is the image plus the inset on each side; a 600x800 image gives a 608x808 label.
    m_pageImage->resize(m_image.size() + QSize(2 * kImageInset, 2 * kImageInset));
}

void TReportPreviewForm::FirstPage() {
    ShowPage(1);
    // Each page change starts at the top of the new page.
    m_scroll->verticalScrollBar()->setValue(0);
}

void TReportPreviewForm::PriorPage() {
    ShowPage(m_pageNo - 1);
    m_scroll->verticalScrollBar()->setValue(0);
}

void TReportPreviewForm::NextPage() {
    ShowPage(m_pageNo + 1);
    m_scroll->verticalScrollBar()->setValue(0);
}

void TReportPreviewForm::LastPage() {
    ShowPage(PageCount());
    m_scroll->verticalScrollBar()->setValue(0);
}

QList<int> TReportPreviewForm::zoomOrder() const {
    // Small to large: when the actual size is at least as wide as the box, page width is
    // smaller than actual size.
    double actualWidth = std::lround(ScreenDpi() * m_document->setup().PageWidth);
    return actualWidth >= clientSize().width() ? QList<int>{1, 2, 0} : QList<int>{1, 0, 2};
}

void TReportPreviewForm::ZoomIn() {
    QList<int> order = zoomOrder();
    // The state is always 0, 1 or 2, so it is found in the order, and Zoom In stops at the last
    // entry.
    int i = static_cast<int>(order.indexOf(m_zoomState));
    if (i + 1 < order.size()) setZoom(order[i + 1]);
}

void TReportPreviewForm::ZoomOut() {
    QList<int> order = zoomOrder();
    int i = static_cast<int>(order.indexOf(m_zoomState));
    if (i > 0) setZoom(order[i - 1]);
}

void TReportPreviewForm::updateZoomButtons() {
    QList<int> order = zoomOrder();
    // The ends of the order disable the buttons; the order itself depends on the box width, so it
    // is checked again on each resize.
    m_zoomIn->setEnabled(m_zoomState != order.last());
    m_zoomOut->setEnabled(m_zoomState != order.first());
}

void TReportPreviewForm::setZoom(int state) {
    const ReportPageSetup& page = m_document->setup();
    QSize client = clientSize();
    m_zoomState = state;
    if (state == 0) {
        m_renderDpi = ScreenDpi();
    } else {
        // Whole page fits the page height into the box; page width uses the height the page has
        // when its width fills the box.
        double height = state == 1
                            ? client.height() - 2 * kImageInset
                            : (client.width() - 2 * kImageInset) * page.PageHeight / page.PageWidth;
        // The result is rounded to a whole DPI of at least 1. For an 800x600 box and an 8.5x11
        // page, whole page gives round(592/11)=54 and page width gives round(792*11/8.5/11)=93.
        m_renderDpi = std::max(1.0, double(std::lround(height / page.PageHeight)));
    }
    // At whole page the page fits the box height, so no vertical scroll bar is shown.
    m_scroll->setVerticalScrollBarPolicy(state == 1 ? Qt::ScrollBarAlwaysOff
                                                    : Qt::ScrollBarAsNeeded);
    ShowPage(m_pageNo);
    // A new zoom starts at the top-left corner of the page.
    m_scroll->horizontalScrollBar()->setValue(0);
    m_scroll->verticalScrollBar()->setValue(0);
    updateZoomButtons();
}

void TReportPreviewForm::Print() {
    PrintFromPreview(*m_document);
    ShowPage(m_pageNo);
}

bool TReportPreviewForm::handleKey(QKeyEvent* event) {
    bool ctrl = event->modifiers() & Qt::ControlModifier;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    int boxHeight = m_scroll->viewport()->height();
    switch (event->key()) {
        case Qt::Key_PageUp:
            if (ctrl) {
                PriorPage();
            } else if (bar->value() > 0) {
                bar->setValue(std::max(0, bar->value() - boxHeight));
            } else if (m_pageNo > 1) {
                ShowPage(m_pageNo - 1);
                bar->setValue(bar->maximum());  // the previous page from its bottom
            }
            return true;
        case Qt::Key_PageDown:
            if (ctrl) {
                // Ctrl+Page Down does nothing on the last page, so the scroll position is kept
                // there.
                if (m_pageNo < PageCount()) NextPage();
            } else if (bar->value() < bar->maximum()) {
                bar->setValue(std::min(bar->maximum(), bar->value() + boxHeight));
            } else if (m_pageNo < PageCount()) {
                NextPage();
            }
            return true;
        case Qt::Key_Home:
            // Home and End without Ctrl are left to default handling.
            if (!ctrl) return false;
            FirstPage();
            return true;
        case Qt::Key_End:
            if (!ctrl) return false;
            LastPage();
            return true;
        case Qt::Key_Up:
            // QScrollBar clamps the value to its range, so Up at the top and Down at the bottom do
            // nothing.
            bar->setValue(bar->value() - bar->singleStep());
            return true;
        case Qt::Key_Down:
            bar->setValue(bar->value() + bar->singleStep());
            return true;
        default:
            return false;
    }
}

void TReportPreviewForm::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event)) QWidget::keyPressEvent(event);
}

bool TReportPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    // A handled key is consumed before the watched child sees it; for example, Page Down on a
    // focused button scrolls instead of reaching the button.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TReportPreviewForm::layoutControls() {
    int buttonHeight = m_zoomIn->sizeHint().height();
    int statusHeight = m_status->sizeHint().height();
    const int left = 2;
    const int top = 2;
    // The box gets whatever height remains after the top margin, the status bar and 1.5 button
    // heights; for example, 700-2-20-45 gives 633 with 30-pixel buttons and a 20-pixel status bar.
    int boxHeight = std::max(0, height() - top - statusHeight - buttonHeight * 3 / 2);
    m_scroll->setGeometry(left, top, std::max(0, width() - 2 * left), boxHeight);
    // The button row sits a quarter of a button height below the box: 2+633+7 gives 642.
    int y = top + boxHeight + buttonHeight / 4;
    int x = left;
    for (QPushButton* b :
         {m_first, m_prior, m_next, m_last, m_zoomIn, m_zoomOut, m_print, m_close}) {
        // Icon-only buttons are 1.5 button heights wide, for example 45 pixels; text buttons take
        // their own hinted width.
        int w = b->text().isEmpty() ? buttonHeight * 3 / 2 : b->sizeHint().width();
        b->setGeometry(x, y, w, buttonHeight);
        x += w + 4;
    }
    QSize label = m_pageLabel->sizeHint();
    // The page label ends 10 pixels from the right edge and is centred vertically on the button
    // row.
    m_pageLabel->setGeometry(width() - 10 - label.width(), y + (buttonHeight - label.height()) / 2,
                             label.width(), label.height());
    m_status->setGeometry(0, height() - statusHeight, width(), statusHeight);
}

void TReportPreviewForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
    if (m_zoomState != 0) {
        setZoom(m_zoomState);  // whole page and page width follow the box
    } else {
        // Actual size does not depend on the box, but the zoom order does, so only the button
        // states are refreshed.
        updateZoomButtons();
    }
}

void TReportPreviewForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each showing puts focus on Zoom In.
    m_zoomIn->setFocus();
}

void ReportPreviewWindows::showPreview(std::shared_ptr<ReportDocument> document) {
    // The form is created without a parent; setWidget places it inside the sub-window.
    auto* form = new TReportPreviewForm(std::move(document));
    if (m_area) {
        // A child window as every other: it closes the same ways.
        auto* sub = new TChildForm(TChildForm::Lifetime::FreedOnClose);
        sub->setWidget(form);
        m_area->addSubWindow(sub);
        // Sized as a child window first: that is the size its restore button gives back.
        SizeChildForm(sub, nullptr, nullptr);
        sub->showMaximized();
    } else {
        form->show();
    }
}

}  // namespace tolvenix::ui

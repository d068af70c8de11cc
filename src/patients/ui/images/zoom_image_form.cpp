/*
 * Builds and sizes the zoom window for one stored picture. It has a tool bar of sizing buttons, a
 * scroll box holding a label that stretches the pixmap to whatever size it is given, and a status
 * line with the patient, the image number and the pixel size. The sizing buttons only resize the
 * label, and the scroll box scrolls once the label outgrows it. The panel has no layout manager:
 * an event filter lays its three parts out again on each resize.
 */
#include "patients/ui/images/zoom_image_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>

#include "core/ui/kit/row_button.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/window_links.h"

namespace tolvenix::patients {

TZoomImageForm::TZoomImageForm(const QImage& picture, const QString& patient, int sequence, QWidget* parent)
    : TChildForm(Lifetime::FreedOnClose, parent), m_picture(picture) {
    setWindowTitle(ZoomImageCaption);
    m_panel = new QWidget(this);
    m_toolBar = new QWidget(m_panel);
    m_actual = new QPushButton(tr("&Show Actual"), m_toolBar);
    m_fitWidth = new QPushButton(tr("Fit to &Width"), m_toolBar);
    m_fitHeight = new QPushButton(tr("Fit to &Height"), m_toolBar);
    m_print = new QPushButton(tr("&Print"), m_toolBar);
    m_close = ui::NewRowButton(ui::RowButton::Close, m_toolBar);
    // Printing goes through the custom print window of the templates (installed as a hook).
    m_print->setEnabled(bool(ui::windowLinks().printImage));
    // The patient and sequence are captured by value, so the print hook gets this window's
    // picture. The hook is checked again at click time in case it has been removed.
    connect(m_print, &QPushButton::clicked, this, [patient, sequence] {
        if (ui::windowLinks().printImage) ui::windowLinks().printImage(patient, sequence);
    });
    auto* bar = new QHBoxLayout(m_toolBar);
    for (QPushButton* b : {m_actual, m_fitWidth, m_fitHeight, m_print, m_close}) bar->addWidget(b);
    bar->addStretch();
    m_scroll = new QScrollArea(m_panel);
    m_image = new QLabel;
    // With scaled contents, the label's size decides how the pixmap is drawn, and the three sizing
    // buttons rely on that.
    m_image->setScaledContents(true);
    m_image->setPixmap(QPixmap::fromImage(picture));
    m_image->setAccessibleName(tr("Picture"));
    m_scroll->setWidget(m_image);
    m_status = new QStatusBar(m_panel);
    m_status->showMessage(tr("Patient %1, image %2 (%3 x %4)")
                              .arg(patient.trimmed())
                              .arg(sequence)
                              .arg(picture.width())
                              .arg(picture.height()));
    setWidget(m_panel);
    // The panel's resizes reach eventFilter, which calls layOut in place of a layout manager.
    m_panel->installEventFilter(this);
    connect(m_actual, &QPushButton::clicked, this, &TZoomImageForm::showActual);
    connect(m_fitWidth, &QPushButton::clicked, this, &TZoomImageForm::fitToWidth);
    connect(m_fitHeight, &QPushButton::clicked, this, &TZoomImageForm::fitToHeight);
    connect(m_close, &QPushButton::clicked, this, &QMdiSubWindow::close);
    resize(640, 480);
    showActual();
}

TZoomImageForm* TZoomImageForm::open(const QImage& picture, const QString& patient, int sequence) {
    // The fit methods divide by the picture's width and height, so a picture with a zero width or
    // height gets no window.
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0) return nullptr;
    auto* form = new TZoomImageForm(picture, patient, sequence);
    if (ui::TMainForm* main = ui::MainForm(); main && main->mdiArea()) main->mdiArea()->addSubWindow(form);
    ui::SizeChildForm(form, nullptr, form->m_status);
    form->show();
    return form;
}

QSize TZoomImageForm::shownSize() const { return m_image->size(); }

int TZoomImageForm::scrollBarWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

void TZoomImageForm::showActual() { m_image->resize(m_picture.size()); }

void TZoomImageForm::fitToWidth() {
    const int box = m_scroll->width();
    // The height keeps the aspect ratio and is computed in 64 bits. A 2000x1000 picture in a
    // 600-pixel box gets a height of 300, and the width leaves room for two scroll-bar widths.
    m_image->resize(box - 2 * scrollBarWidth(), int(qint64(m_picture.height()) * box / m_picture.width()));
}

void TZoomImageForm::fitToHeight() {
    const int box = m_scroll->height();
    // This mirrors fitToWidth: an 800x1600 picture in a box 400 pixels high gets a width of 200,
    // and its height is 400 less two scroll bars.
    m_image->resize(int(qint64(m_picture.width()) * box / m_picture.height()), box - 2 * scrollBarWidth());
}

bool TZoomImageForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_panel && event->type() == QEvent::Resize) layOut();
    return TChildForm::eventFilter(watched, event);
}

void TZoomImageForm::layOut() {
    // The tool bar on top, the scroll box below it within the left margin, the status bar at
    // the foot with room of half a tool bar's height above it.
    const QRect client = m_panel->rect();
    const int margin = 4;
    const int toolHeight = m_toolBar->sizeHint().height();
    const int statusHeight = m_status->sizeHint().height();
    m_toolBar->setGeometry(0, 0, client.width(), toolHeight);
    const int top = toolHeight;
    // Both sizes are clamped at zero for small windows. For example, a 300-high panel with a
    // 30-pixel tool bar and a 20-pixel status bar leaves 300-30-20-15 = 235 for the scroll box.
    m_scroll->setGeometry(margin, top, std::max(0, client.width() - 2 * margin),
                          std::max(0, client.height() - top - statusHeight - toolHeight / 2));
    m_status->setGeometry(0, client.height() - statusHeight, client.width(), statusHeight);
}

}  // namespace tolvenix::patients

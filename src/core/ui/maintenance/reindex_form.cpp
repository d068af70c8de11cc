/*
 * Implements the progress window that a maintenance run drives through MaintenanceProgress. The
 * run sets the caption, names each file, shows step text, moves the bar and the record text, and
 * calls pump() so the window can repaint. The window is application modal and has no close button,
 * and reject() is empty, so Escape cannot close it; the caller hides it. showEvent clears every
 * text and the bar, because the same window is shown again for later runs.
 */
#include "core/ui/maintenance/reindex_form.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/maintenance/maintenance_texts.h"

namespace tolvenix::ui {

TReindexForm::TReindexForm(QWidget* parent)
    : ResultDialog(parent),
      m_file(new QLabel(this)),
      m_description(new QLabel(this)),
      m_wait(new QLabel(kPleaseWait, this)),
      m_recordCaption(new QLabel(QStringLiteral("Current Record:"), this)),
      m_record(new QLabel(this)),
      m_bar(new QProgressBar(this)) {
    setObjectName(QStringLiteral("ReindexForm"));
    setWindowTitle(MaintenanceText::kRunWindowCaption);
    // Other windows cannot be reached while a run is showing this window.
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* form = new QFormLayout;
    m_fileCaption = new QLabel(MaintenanceText::FileLineCaption(QString()), this);
    form->addRow(m_fileCaption, m_file);
    form->addRow(QStringLiteral("File Description:"), m_description);
    form->addRow(m_recordCaption, m_record);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_wait);
    layout->addWidget(m_bar);
    // The range is 0 to 100 until a run calls setBarMaximum.
    m_bar->setRange(0, 100);
    setMinimumWidth(380);
}

void TReindexForm::showEvent(QShowEvent* event) {
    // The window is kept between runs: nothing of the last run's texts stays.
    setWindowTitle(MaintenanceText::kRunWindowCaption);
    m_fileCaption->setText(MaintenanceText::FileLineCaption(QString()));
    m_file->clear();
    m_description->clear();
    m_wait->setText(kPleaseWait);
    m_record->clear();
    m_bar->setValue(0);
    ResultDialog::showEvent(event);
}

void TReindexForm::setCaption(const QString& caption) {
    setWindowTitle(caption);
    // The file line's caption follows the run's caption.
    m_fileCaption->setText(MaintenanceText::FileLineCaption(caption));
}

void TReindexForm::showFile(const QString& fileName, const QString& description) {
    // Every run names its files one way: the file's name in capitals.
    m_file->setText(QFileInfo(fileName).fileName().toUpper());
    m_description->setText(description);
}

void TReindexForm::showStep(const QString& text) {
    m_wait->setText(text);
}

void TReindexForm::setBarVisible(bool visible) {
    // The record line and its caption are hidden together with the bar.
    m_bar->setVisible(visible);
    m_record->setVisible(visible);
    m_recordCaption->setVisible(visible);
}

void TReindexForm::setBarMaximum(int maximum) {
    m_bar->setMaximum(maximum);
}

void TReindexForm::setBarPosition(int position) {
    m_bar->setValue(position);
}

void TReindexForm::setProgressText(const QString& text) {
    m_record->setText(text);
}

// Qt override cursors stack, so each setBusy(true) must be matched by a setBusy(false).
void TReindexForm::setBusy(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void TReindexForm::pump() {
    // Events are processed at most once every 50 ms. The first call always runs, because the timer
    // starts out invalid. User input is excluded so that clicks and keys reach no other window
    // during the run.
    if (m_sincePump.isValid() && m_sincePump.elapsed() < 50) return;
    m_sincePump.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace tolvenix::ui

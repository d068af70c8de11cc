/*
 * Opens Qt's own modal file dialog over the window given at construction and returns the chosen
 * path, or an empty string when the dialog is cancelled. Both public methods differ only in the
 * accept mode they pass to Ask.
 */
#include "core/ui/kit/qt_file_dialogs.h"

#include <QFileDialog>

namespace tolvenix::ui {
namespace {

QString Ask(QWidget* parent, QFileDialog::AcceptMode mode, const QString& caption,
            const QString& folder, const QString& filter, const QString& defaultSuffix) {
    // Callers name the dialog after the menu item that asked; a title shows no mnemonic.
    QFileDialog dialog(parent, QString(caption).remove(QLatin1Char('&')), folder, filter);
    dialog.setAcceptMode(mode);
    // Opening accepts only a file that exists; saving accepts any name, new or not.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // Cancel, or an accept with nothing selected, both give an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString QtFileDialogs::openFileName(const QString& caption, const QString& folder,
                                    const QString& filter, const QString& defaultSuffix) {
    // If the parent window is gone, the QPointer reads as null and the dialog opens with no
    // parent.
    return Ask(m_parent, QFileDialog::AcceptOpen, caption, folder, filter, defaultSuffix);
}

QString QtFileDialogs::saveFileName(const QString& caption, const QString& folder,
                                    const QString& filter, const QString& defaultSuffix) {
    return Ask(m_parent, QFileDialog::AcceptSave, caption, folder, filter, defaultSuffix);
}

}  // namespace tolvenix::ui

/*
 * Declares the version box, which keeps its version and Client/Server labels so that showEvent can
 * switch the latter and callers can reach both through the accessors.
 */
#pragma once

#include "core/ui/kit/result_dialog.h"

class QLabel;

namespace tolvenix::ui {

inline const QString kAboutWhat = QStringLiteral(
    "Practice management for dental offices: patients and insurance, the appointment book, "
    "billing, statements, claims, reports and backups, shared by the practice's "
    "workstations.");

// The version box (window 50), opened by Display Version.
class TAboutForm : public ResultDialog {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* LabelClientServer() const { return m_clientServer; }
    QLabel* LabelVersion() const { return m_version; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_version = nullptr;
    QLabel* m_clientServer;
};

}  // namespace tolvenix::ui

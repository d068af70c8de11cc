#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "core/ui/reports/report_process_form.h"

namespace tolvenix::test {

// Presses Cancel in the "Reports" progress window as soon as a run shows it, noting the
// window's caption in `caption` (which must outlive the run).
inline void CancelProgressWhenShown(QString* caption) {
    auto* poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, [poll, caption] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<ui::TReportProcessForm*>(w);
            if (!progress || !progress->isVisible()) continue;
            *caption = progress->windowTitle();
            progress->CancelButton()->click();
            poll->stop();
            poll->deleteLater();
            return;
        }
    });
    poll->start();
}

}  // namespace tolvenix::test

#pragma once

#include "core/ui/kit/result_dialog.h"

class QLineEdit;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

inline const QString kCopyReportCaption = QStringLiteral("Copy Custom Report");

// "Copy Custom Report": copies a definition with its column rows under a new code. Result 13
// when copied; the shared definition cursor then stands on the copy, in code order.
class TCopyReportForm : public ResultDialog {
    Q_OBJECT
public:
    TCopyReportForm(TFileForm& files, const QString& sourceCode, QWidget* parent = nullptr);
    void OKClick();

    QLineEdit* EditCode;
    QLineEdit* EditName;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFileForm& m_files;
    QString m_source;
};

}  // namespace tolvenix::ui

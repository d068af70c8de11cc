#pragma once

#include <QList>

#include "backup/exchange/export_file.h"
#include "backup/ui/exchange/exchange_dialog.h"

namespace tolvenix::ui {

inline const QString kExportFormCaption = QStringLiteral("Export Data Files");
inline constexpr int kExportHelpContext = 36;

// "Export Data Files": writes the chosen table (or the caller's own one) to the named text
// file and closes. A name that may not be used (a practice's file, a place outside the data
// folder, no ordinary file) is refused with the reason, an existing file is replaced only after
// the user says yes, and a failed write is reported; in each case the dialog stays open.
class TExportForm : public ExchangeDialog {
    Q_OBJECT

public:
    explicit TExportForm(TFileForm& files, QWidget* parent = nullptr);

    // The caller's own table with the columns it computes; the table choice is hidden.
    void setOwnTable(db::Cursor* cursor, QList<ComputedColumn> computed = {});

    void OKClick() override;

private:
    db::Cursor* m_own = nullptr;
    QList<ComputedColumn> m_computed;
};

}  // namespace tolvenix::ui

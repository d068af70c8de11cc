#pragma once

#include <QStringList>

#include "backup/ui/exchange/exchange_dialog.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix::ui {

inline const QString kImportFormCaption = QStringLiteral("Import Data Files");
inline constexpr int kImportHelpContext = 37;

// "Import Data Files": adds the lines of the named text file to the chosen table (or the
// caller's own one), showing the line it is on, and closes; a run stopped by bad input shows
// why, and the rows posted before it stay.
class TImportForm : public ExchangeDialog {
    Q_OBJECT

public:
    explicit TImportForm(TFileForm& files, QWidget* parent = nullptr);

    // The caller's own table (`table` is its number); the table choice is hidden. The fee
    // adjustment's import updates the fee rows its lines match.
    void setOwnTable(db::Cursor* cursor, int table, QStringList computedColumns = {},
                     bool updateMatchedFeeRows = false);

    void OKClick() override;

    QLabel* LabelProcessed = nullptr;
    QLabel* LabelLine = nullptr;

private:
    db::Cursor* m_own = nullptr;
    int m_ownTable = 0;
    QStringList m_computed;
    bool m_updateMatched = false;
};

}  // namespace tolvenix::ui

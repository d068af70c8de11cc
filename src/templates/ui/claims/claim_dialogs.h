#pragma once

#include <QDialog>
#include <QString>

#include "core/ui/kit/result_dialog.h"
#include "templates/claims/eclaim_file.h"

class QCheckBox;
class QLineEdit;

namespace tolvenix::ui {

inline const QString kElectronicFileCaption = QStringLiteral("Electronic File Creation");
inline const QString kElectronicClaimsCaption = QStringLiteral("Electronic Claims");
inline const QString kClaimsFacilityCaption = QStringLiteral("Claims Facility");

// "Electronic File Creation": shows the text-file name of a claim template for a change; false
// when cancelled.
bool AskClaimFileName(QWidget* parent, QString* name);

// "Electronic Claims": an output file of claims already exists; add to it, replace it, or (for
// the electronic claim file) cancel the run.
ExistingFileChoice AskExistingClaimsFile(QWidget* parent, bool cancellable);

// The claims facility of this workstation (its settings file): the identifier that names the
// electronic claim file and the folder the claims-transmission program collects it from. A
// dialog of fields alone: fixed in size, with no resize handle under its edge.
class TClaimsFacilityForm : public ResultDialog {
    Q_OBJECT
public:
    explicit TClaimsFacilityForm(QWidget* parent = nullptr);
    void accept() override;

    QLineEdit* EditFacility;
    QLineEdit* EditFolder;
};

inline const QString kPrintInsuranceLabelsCaption = QStringLiteral("Print Insurance Labels");

// "Print Insurance Labels": the label definition, the first unused label of the sheet and
// batch or individual labels. Ends with 113 (print), 114 (preview) or 0.
class TInsuranceLabelForm : public QDialog {
    Q_OBJECT
public:
    explicit TInsuranceLabelForm(const QString& labelFormat, QWidget* parent = nullptr);

    QLineEdit* MaskEditLabel;
    QLineEdit* EditColumn;
    QLineEdit* EditRow;
    QCheckBox* CheckBoxBatch;
    QCheckBox* CheckBoxIndividual;

    // The first unused label's row and column taken by Print or Preview, 0-based (a blank or 0
    // starts at the first).
    int firstRow() const { return m_firstRow; }
    int firstColumn() const { return m_firstColumn; }

private:
    // Print (113) or Preview (114) once the row and column are numbers; a refused one is told and
    // the dialog stays.
    void finishWith(int result);

    int m_firstRow = 0;
    int m_firstColumn = 0;
};

}  // namespace tolvenix::ui

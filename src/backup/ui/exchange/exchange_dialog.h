#pragma once

#include "core/ui/kit/result_dialog.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

inline const QString kDataFileCaption = QStringLiteral("Tolvenix Data File:");

// What the export and import dialogs share: the table choice, the text file name, OK and
// Cancel (Esc closes). A caller may hide the table choice and hand the dialog its own table.
class ExchangeDialog : public ResultDialog {
    Q_OBJECT

public:
    QComboBox* ComboBoxFile = nullptr;
    QLabel* LabelFile = nullptr;
    QLineEdit* EditText = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    ExchangeDialog(TFileForm& files, const QString& caption, const QString& textCaption,
                   QWidget* parent);

    // The table choice and its label, hidden when the caller hands its own table.
    void hideTableChoice();
    // The table number of the chosen name, 0 when it names no table.
    int chosenTable() const;
    QFormLayout* form() const { return m_form; }
    virtual void OKClick() = 0;

    TFileForm& m_files;

private:
    QFormLayout* m_form = nullptr;
};

}  // namespace tolvenix::ui

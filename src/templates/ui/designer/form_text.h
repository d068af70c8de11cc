#pragma once

#include <QColor>
#include <QStringList>

#include "core/reports/report_types.h"
#include "core/ui/kit/result_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

// "Format Text": one text or data-field item of the template designer. The designer fills the
// public fields, shows it and reads them back when the result word is 13.
class TFormText : public ResultDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Format Text");
    // The logical files a data field may come from, in the order offered.
    static const QStringList& DataFileNames();

    explicit TFormText(TFileForm* files, QWidget* parent = nullptr);

    // The held data field (both empty for text); the dialog starts in data mode when the file
    // has fields.
    QString File, Field;
    // The held font (the item's own until another is chosen).
    ReportFont Font;

    // Whether the dialog is in data mode.
    bool dataMode() const;
    void showFont();

    QComboBox* ComboBoxSection;
    QLineEdit* Memo1;
    QCheckBox* CheckBoxData;
    QGroupBox* GroupBoxData;
    QComboBox* ComboBoxFile;
    QComboBox* ComboBoxField;
    QLineEdit* EditLeft;
    QLineEdit* EditTop;
    QLineEdit* EditWidth;
    QComboBox* ComboBoxAlign;
    QLineEdit* EditFontName;
    QLineEdit* EditFontSize;
    QLineEdit* EditFontStyle;
    QComboBox* ComboBoxColor;
    QToolButton* SpeedButtonFont;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CheckBoxDataClick();
    void FillFields(const QString& selected);
    void SpeedButtonFontClick();
    void Button1Click();

    TFileForm* m_files;
};

}  // namespace tolvenix::ui

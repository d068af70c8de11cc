#pragma once

#include <QColor>

#include "core/ui/kit/result_dialog.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tolvenix::ui {

class SpinButton;

// "Format Box or Line": one box or line item of the template designer.
class TFormBox : public ResultDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Format Box or Line");

    explicit TFormBox(QWidget* parent = nullptr);

    // Held values, shown when the dialog opens and taken back on "&OK".
    QColor PrintColor = Qt::black;
    QColor PreviewColor = Qt::black;
    bool Dashed = false;

    // "Line Width" taken by OK, 1 when left blank.
    int lineWidth() const { return m_lineWidth; }

    QLineEdit* EditLeft;
    QLineEdit* EditTop;
    QLineEdit* EditWidth;
    QLineEdit* EditHeight;
    QLineEdit* EditLineWidth;
    SpinButton* UpDown1;
    QComboBox* ColorBoxPrint;
    QComboBox* ColorBoxPreview;
    QRadioButton* RadioButtonSolid;
    QRadioButton* RadioButtonDash;
    QComboBox* ComboBoxSection;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void step(int by);

    int m_lineWidth = 1;
};

}  // namespace tolvenix::ui

#pragma once

#include "core/ui/kit/result_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tolvenix::ui {

// "Image Format": one picture item of the template designer.
class TFormImage : public ResultDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Image Format");
    static inline const QString kPictureFilter = QStringLiteral("Bitmaps (*.bmp)");

    explicit TFormImage(QWidget* parent = nullptr);

    // The held picture file, as the template names it; a picture chosen here is its full path.
    QString ImageFile;

    QLabel* Image1;
    QComboBox* ComboBoxSection;
    QLineEdit* EditLeft;
    QLineEdit* EditTop;
    QLineEdit* EditWidth;
    QLineEdit* EditHeight;
    QPushButton* BitBtnLoad;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPicture();
    void BitBtnLoadClick();

    int m_previewSize;
};

}  // namespace tolvenix::ui

#pragma once

#include <QLineEdit>

namespace tolvenix::ui {

// A telephone number edit with the phone mask; it shows EmptyPhoneText, "(   )   -    ", when
// nothing is typed.
class PhoneEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PhoneEdit(QWidget* parent = nullptr);

    // The text as stored and compared, blanks and literals included ("(555)123-4567",
    // "(   )   -    " when empty). QLineEdit::text() drops the blanks.
    QString phoneText() const { return displayText(); }
};

}  // namespace tolvenix::ui

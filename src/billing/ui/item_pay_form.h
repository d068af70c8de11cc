#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace tolvenix {
class BillSession;
class TFileForm;
}  // namespace tolvenix

namespace tolvenix::ui {

class DateEdit;

inline const QString kItemPayCaption = QStringLiteral("Apply Item Payment");

// "Apply Item Payment": a payment against one charge item of the open bill. OK checks the
// amount, the code and the provider (the dialog stays open on the edit concerned), stamps the charge and posts
// the payment line with the charge's item number under the line rules.
class TItemPayForm : public QDialog {
    Q_OBJECT
public:
    TItemPayForm(BillSession& session, TFileForm& files, uint32_t chargeRecord, double item,
                 const QString& provider, QWidget* parent = nullptr);

    QLineEdit* EditAmount = nullptr;
    QLineEdit* EditCode = nullptr;
    DateEdit* EditPaymentDate = nullptr;
    DateEdit* EditAgingDate = nullptr;
    QLineEdit* EditProvider = nullptr;
    QRadioButton* RadioFull = nullptr;
    QRadioButton* RadioPartial = nullptr;
    QPlainTextEdit* MemoNotes = nullptr;

    void accept() override;

private:
    BillSession& m_session;
    uint32_t m_chargeRecord;
    double m_item;
};

}  // namespace tolvenix::ui

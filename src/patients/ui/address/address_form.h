#pragma once

#include "patients/ui/record/contact_form.h"

namespace tolvenix::ui {

inline const QString kAddressCaption = QStringLiteral("Address File");

// "Address File" (window 7): any contact of the address book whatever its type. Kept as the
// numbered window; the appointment detail's location picker makes extra instances.
class TAddressForm : public TContactForm {
    Q_OBJECT

public:
    static constexpr int FormNumber = 7;
    static constexpr int kHelpContext = 44;
    enum Page { PageOne, PageTwo, PageNotes };

    explicit TAddressForm(TFileForm& files, QWidget* parent = nullptr);
    ~TAddressForm() override;

    void FormSetup() override;


protected:
    QWidget* firstControl() const override;

private:
    QWidget* buildPageOne();
    QWidget* buildPageTwo();
};

}  // namespace tolvenix::ui

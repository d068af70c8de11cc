#pragma once

#include <QString>
#include <QWidget>
#include <memory>

namespace tolvenix {
class TFileForm;
class TelephoneLine;
}  // namespace tolvenix

namespace tolvenix::ui {

inline const QString kNoLineDeviceMessage =
    QStringLiteral("No telephone line device is set up.");

// The hidden dialer: turns a telephone edit's text into the digits to dial after the practice's
// area-code and outside-line rules and dials them on the practice's line device. Made once when
// the practice is open; never shown.
class TDialForm : public QWidget {
    Q_OBJECT

public:
    explicit TDialForm(TFileForm& files, QWidget* parent = nullptr);
    ~TDialForm() override;

    void DialNumber(const QString& number);
    void SendNumber();

    TelephoneLine* line() const { return m_line.get(); }

private:
    TFileForm& m_files;
    QString m_number;
    bool m_translate = false;
    std::unique_ptr<TelephoneLine> m_line;  // kept while a call may be in progress
};

// The main window's dialer, made on first use; nullptr before the practice is open.
TDialForm* DialForm();
// Every Dial button's one call: dials the text of a telephone edit as it stands.
void DialNumber(const QString& number);

}  // namespace tolvenix::ui

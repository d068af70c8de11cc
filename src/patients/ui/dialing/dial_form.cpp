/*
 * Dials a telephone edit's text on the practice's line device. DialNumber reads the area code and
 * the outside-line prefix from the Firm cursor and passes them with the typed text to prepareDial.
 * It keeps the resulting number and translate flag in m_number and m_translate, then calls
 * SendNumber. SendNumber replaces any earlier line, opens the device named in the practice options
 * and dials. The free functions find or create one hidden form under the main window and forward
 * to it.
 */
#include "patients/ui/dialing/dial_form.h"

#include "core/data/file_form.h"
#include "core/practice/practice_settings.h"
#include "core/shell/messages.h"
#include "core/text/text_helpers.h"
#include "core/ui/shell/main_form.h"
#include "patients/dialing/prepare_dial.h"
#include "platform/line_devices.h"
#include "platform/telephone/telephone_line.h"

namespace tolvenix::ui {

TDialForm::TDialForm(TFileForm& files, QWidget* parent) : QWidget(parent), m_files(files) {
    setObjectName(QStringLiteral("DialForm"));
    hide();
}

TDialForm::~TDialForm() = default;

void TDialForm::DialNumber(const QString& number) {
    db::Cursor* firm = m_files.Firm.get();
    // Without a Firm cursor there are no dialing rules, so nothing is dialed and no message is
    // shown.
    if (!firm) return;
    const auto prepared =
        prepareDial(number, QString::fromStdString(firm->asString("AREA_CODE")),
                    TrimSpaces(QString::fromStdString(firm->asString("LINE_OUT"))));
    // An empty result from prepareDial also ends the call silently.
    if (!prepared) return;
    m_number = prepared->number;
    m_translate = prepared->translate;
    SendNumber();
}

void TDialForm::SendNumber() {
    const QString options = QString::fromStdString(m_files.Firm->asString("OPTIONS"));
    // Any call still on the earlier line is hung up before that line is replaced; the assignment
    // below then destroys it.
    if (m_line) m_line->hangUp();
    m_line = LineDevices::instance().device(PracticeSettings::LineDevice(options));
    // The device is tried twice, as a line that may be slow to come free.
    if (!m_line || (!m_line->open() && !m_line->open())) {
        // Cleared so that line() reports no line after a failure.
        m_line.reset();
        Messages::error(kNoLineDeviceMessage);
        return;
    }
    m_line->dial(DialString(m_number), m_translate);
}

TDialForm* DialForm() {
    TMainForm* main = MainForm();
    if (!main || !FileForm || !FileForm->Firm) return nullptr;
    auto* form = main->findChild<TDialForm*>(QStringLiteral("DialForm"));
    // The lookup uses the object name set in the constructor, so each main window gets one form.
    // The main window, as parent, owns a newly made one.
    return form ? form : new TDialForm(*FileForm, main);
}

void DialNumber(const QString& number) {
    if (TDialForm* form = DialForm()) form->DialNumber(number);
}

}  // namespace tolvenix::ui

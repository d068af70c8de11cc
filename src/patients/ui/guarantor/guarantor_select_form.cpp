/*
 * Edits who is responsible for a record. A radio group writes "S", "P" or "G" into the caller's
 * kind field, and a code editor writes into its code field. showEvent snapshots both fields into
 * PreviousType and PreviousCode. OK posts the record and then either closes at once or, when the
 * code field is CLIENT, runs ChangeResponsibleParty from the snapshot. Cancel, Escape and opening
 * another window from the list write the snapshot back while the record is still being edited. The
 * list button opens a patient or guarantor chooser; picking a row fills the code, and asking for a
 * new or existing record opens a full window and closes the dialog.
 */
#include "patients/ui/guarantor/guarantor_select_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/file_form.h"
#include "core/kit/hourglass_cursor.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/line_edit_link.h"
#include "core/ui/kit/links/radio_group_link.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/main_form.h"
#include "patients/records/party_change.h"
#include "patients/ui/guarantor/guarantor_form.h"
#include "patients/ui/record/contact_pages.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {

TGuarantorSelectForm::TGuarantorSelectForm(TFileForm& files, DataSource* record,
                                           const QString& kindField, const QString& codeField,
                                           QWidget* parent)
    : ResultDialog(parent), m_files(files), m_record(record), m_kindField(kindField),
      m_codeField(codeField) {
    setObjectName("GuarantorSelectForm");
    setWindowTitle(kSelectPartyCaption);
    auto* group = new QGroupBox(QStringLiteral("Responsible Party"), this);
    RadioSelf = new QRadioButton(QStringLiteral("Self"), group);
    RadioPatient = new QRadioButton(QStringLiteral("Another Patient"), group);
    RadioGuarantor = new QRadioButton(QStringLiteral("Guarantor"), group);
    auto* radios = new QVBoxLayout(group);
    for (QRadioButton* r : {RadioSelf, RadioPatient, RadioGuarantor}) radios->addWidget(r);
    // The link maps each button to the letter stored in the kind field, so checking a radio writes
    // that letter into the record.
    new RadioGroupLink(group,
                       {{RadioSelf, QStringLiteral("S")},
                        {RadioPatient, QStringLiteral("P")},
                        {RadioGuarantor, QStringLiteral("G")}},
                       record, kindField);
    for (QRadioButton* r : {RadioSelf, RadioPatient, RadioGuarantor}) {
        // Toggled, not clicked: a kind checked by the keyboard or an accessibility tool shows
        // its code row too.
        connect(r, &QRadioButton::toggled, this, &TGuarantorSelectForm::kindShown);
    }

    LabelCode = new QLabel(this);
    EditCode = new QLineEdit(this);
    EditCode->setObjectName("EditCode");
    // Codes are capped at 10 characters in the editor.
    EditCode->setMaxLength(10);
    new LineEditLink(EditCode, record, codeField);
    LabelCode->setBuddy(EditCode);
    ButtonList = new QToolButton(this);
    ButtonList->setText(QStringLiteral("..."));
    // With no focus, the "..." button is skipped by Tab and used by mouse only.
    ButtonList->setFocusPolicy(Qt::NoFocus);
    connect(ButtonList, &QToolButton::clicked, this, &TGuarantorSelectForm::ListClick);

    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    // Zoom stays hidden unless the caller calls setZoomVisible. It closes the dialog with kZoom,
    // 116.
    BitBtnZoom = new QPushButton(QStringLiteral("&Zoom"), this);
    BitBtnZoom->hide();
    BitBtnOK->setDefault(true);
    connect(BitBtnOK, &QPushButton::clicked, this, &TGuarantorSelectForm::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TGuarantorSelectForm::CancelClick);
    connect(BitBtnZoom, &QPushButton::clicked, this, [this] { closeWith(kZoom); });

    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(LabelCode);
    codeRow->addWidget(EditCode, 1);
    codeRow->addWidget(ButtonList);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    buttons->addWidget(BitBtnZoom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(codeRow);
    layout->addLayout(buttons);
    // Wide enough for the whole caption.
    resize(QSize(310, 162).expandedTo(sizeHint()));
}

void TGuarantorSelectForm::setZoomVisible(bool visible) {
    BitBtnZoom->setVisible(visible);
}

// The kind is read from the radios, not from the record. It is empty when no radio is checked.
QString TGuarantorSelectForm::kind() const {
    if (RadioSelf->isChecked()) return QStringLiteral("S");
    if (RadioPatient->isChecked()) return QStringLiteral("P");
    if (RadioGuarantor->isChecked()) return QStringLiteral("G");
    return QString();
}

// The code row is shown only for "P" and "G". For "S" or an empty kind it is hidden. Any kind
// other than "P" gets the guarantor label.
void TGuarantorSelectForm::kindShown() {
    const QString k = kind();
    const bool code = k == QLatin1String("P") || k == QLatin1String("G");
    LabelCode->setVisible(code);
    EditCode->setVisible(code);
    ButtonList->setVisible(code);
    LabelCode->setText(k == QLatin1String("P") ? QStringLiteral("Patient Code")
                                               : QStringLiteral("Guarantor Code"));
    const RecordWindowLinks& links = recordWindowLinks();
    // The list button is enabled only when the chooser link for the current kind exists.
    ButtonList->setEnabled(k == QLatin1String("P") ? bool(links.choosePatient)
                                                   : bool(links.chooseContact));
}

// The snapshot is taken each time the dialog is shown. For Self, the previous code is the record's
// own CODE rather than the code field, so a kind of "S" on patient P7 remembers "P7".
void TGuarantorSelectForm::showEvent(QShowEvent* event) {
    ResultDialog::showEvent(event);
    db::Cursor* row = m_record ? m_record->cursor() : nullptr;
    if (row) {
        PreviousType = QString::fromStdString(row->asString(m_kindField.toStdString()));
        PreviousCode = QString::fromStdString(
            row->asString((PreviousType == QLatin1String("S") ? QStringLiteral("CODE") : m_codeField)
                              .toStdString()));
    }
    kindShown();
    // The dialog is centred on the available area of its screen after it is shown, because that is
    // when its size is known.
    if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

// With no record cursor, OK does nothing and the dialog stays open.
void TGuarantorSelectForm::OKClick() {
    db::Cursor* row = m_record ? m_record->cursor() : nullptr;
    if (!row) return;
    // A pending edit is posted first. If the post fails, the message is shown and the dialog stays
    // open.
    if (m_record->isEditing()) {
        if (db::Status s = m_record->updateRecord(); !s) {
            Messages::statusError(s);
            return;
        }
    }
    // The comparison ignores case, so "client" also takes the party-change path. Any other code
    // field just closes with kAccept.
    if (m_codeField.compare(QLatin1String("CLIENT"), Qt::CaseInsensitive) != 0) {
        // For Self, the record's own CODE is written into the code field. A failed write is
        // reported, but the dialog still closes.
        if (kind() == QLatin1String("S")) {
            const db::Status s = m_record->setFieldText(
                m_codeField, QString::fromStdString(row->asString("CODE")));
            if (!s) Messages::statusError(s);
        }
        closeWith(kAccept);
        return;
    }
    {
        const HourglassCursor hourglass;
        // A party change that cannot lock every row it moves changes nothing; the dialog stays
        // so that the user can try again or cancel.
        const RuleOutcome outcome = ChangeResponsibleParty(m_files, *row, PreviousType, PreviousCode);
        // The resync runs whether or not the change succeeded, so the caller's view is re-read
        // from the table before any message is shown.
        m_record->resync();
        if (!outcome) {
            Messages::error(outcome.message);
            return;
        }
    }
    closeWith(kAccept);
}

// The fields are written back only while the record is still being edited. Once it has been
// posted, the posted values stay.
void TGuarantorSelectForm::restoreFields() {
    if (!m_record || !m_record->isEditing()) return;
    Messages::statusError(m_record->setFieldText(m_kindField, PreviousType));
    Messages::statusError(m_record->setFieldText(m_codeField, PreviousCode));
}

void TGuarantorSelectForm::CancelClick() {
    reject();
}

// Overriding reject means Escape and closing the window also restore the fields, not only the
// Cancel button.
void TGuarantorSelectForm::reject() {
    restoreFields();
    ResultDialog::reject();
}

void TGuarantorSelectForm::ListClick() {
    const RecordWindowLinks& links = recordWindowLinks();
    const bool patient = kind() == QLatin1String("P");
    ListChoice choice;
    // The patient chooser starts from the typed code. The guarantor chooser opens on the
    // Guarantors view.
    if (patient && links.choosePatient) {
        choice = links.choosePatient(this, EditCode->text().trimmed(), true);
        // Each shared table is put back on its CODE index after its chooser returns, whatever
        // order the chooser left it in.
        if (m_files.Patient) Messages::statusError(m_files.Patient->setIndex("CODE"));
    } else if (!patient && links.chooseContact) {
        choice = links.chooseContact(this, ContactView::Guarantors, true, false, false);
        if (m_files.Contact) Messages::statusError(m_files.Contact->setIndex("CODE"));
    } else {
        return;
    }
    // Accepting a row writes its code into the code field and keeps the dialog open for OK.
    if (choice.result == kAccept) {
        const db::Status s = m_record->setFieldText(m_codeField, choice.code);
        if (!s) Messages::statusError(s);
        return;
    }
    // kSecondAction asks for a new record and kThirdAction for choice.recno. Any other result just
    // returns.
    if (choice.result != kSecondAction && choice.result != kThirdAction) return;
    const bool isNew = choice.result == kSecondAction;
    if (patient) {
        if (links.openExtraPatient) links.openExtraPatient(isNew, choice.recno, CallBack);
    } else {
        openExtraGuarantor(isNew, choice.recno);
    }
    // The fields are restored before the dialog closes with kSecondAction, 113, so the caller's
    // record keeps its old party while the new window is used.
    restoreFields();
    closeWith(kSecondAction);
}

// The extra window is added to the MDI area only when a main form exists, and it frees itself on
// close. Its callback is assigned to this dialog's CallBack.
void TGuarantorSelectForm::openExtraGuarantor(bool isNew, uint32_t recno) {
    TMainForm* main = MainForm();
    auto* form = new TGuarantorForm(m_files);
    if (main) main->mdiArea()->addSubWindow(form);
    form->FreeOnClose = true;
    CallBack.Assign(form->CallBack());
    // FormSetup must run before the new record or the jump to recno, because it is what opens the
    // window's contact table.
    form->FormSetup();
    if (isNew) {
        form->BitBtnNewClick();
    } else {
        form->GotoRecNo(recno);
    }
}

}  // namespace tolvenix::ui

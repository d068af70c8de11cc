/*
 * Builds the small modal dialogs of a claim run: a prompt for a claim template's text-file name, a
 * three-way question about an existing claims output file, the workstation's claims-facility
 * editor and the insurance-label options. AskClaimFileName and AskExistingClaimsFile each build a
 * QDialog on the stack, run exec() and turn the pressed button into a return value. The two form
 * classes keep their widgets as public fields, so callers can read them after exec().
 * TClaimsFacilityForm reads the facility from the workstation settings when it is built and writes
 * it back only from an accept() that passes validation. TInsuranceLabelForm ends with its own
 * result codes and keeps the first label's row and column for the caller.
 */
#include "templates/ui/claims/claim_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/messages.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/typed_number_edit.h"
#include "platform/claims/claims_facility.h"
#include "platform/scanning/scanner_settings.h"
#include "templates/claims/claim_printer.h"

namespace tolvenix::ui {

namespace {

// Adds a captioned button with the given role and object name, and returns it so a caller can make
// it the default or connect to its clicked signal.
QPushButton* addButton(QDialogButtonBox* box, const QString& text, const char* name,
                       QDialogButtonBox::ButtonRole role) {
    QPushButton* button = box->addButton(text, role);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The largest row or column that finishWith accepts; it is passed to TypedCountOf with each typed
// edit.
constexpr int kMostLabels = 999;

// A narrow edit for the label row or column: at most 3 characters, which is enough for 999, and
// about 8 average characters wide.
QLineEdit* numberEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(3);
    edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 8);
    return edit;
}

}  // namespace

// The name is read and written: the edit starts with *name, and only an accepted dialog writes the
// trimmed text back. After a cancel, *name keeps its old value and the result is false.
bool AskClaimFileName(QWidget* parent, QString* name) {
    QDialog dialog(parent);
    dialog.setObjectName("InsuranceFileForm");
    dialog.setWindowTitle(kElectronicFileCaption);
    auto* edit = new QLineEdit(*name, &dialog);
    edit->setObjectName("EditFileName");
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
    auto* label = new QLabel(QStringLiteral("&Select File Name"), &dialog);
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(&dialog);
    addButton(buttons, QStringLiteral("&OK"), "BitBtnOK", QDialogButtonBox::AcceptRole)->setDefault(true);
    addButton(buttons, QStringLiteral("&Cancel"), "BitBtnCancel", QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // The dialog lives on the stack, so the edit's text must be read here, before the function
    // returns and the dialog is destroyed.
    if (dialog.exec() != QDialog::Accepted) return false;
    *name = edit->text().trimmed();
    return true;
}

// The buttons are told apart through the clicked signal rather than accepted and rejected. The
// three buttons have three different roles, and the destructive Replace role emits neither
// accepted nor rejected.
ExistingFileChoice AskExistingClaimsFile(QWidget* parent, bool cancellable) {
    QDialog dialog(parent);
    dialog.setObjectName("EClaimMessageForm");
    dialog.setWindowTitle(kElectronicClaimsCaption);
    auto* text = new QLabel(kUnprocessedClaimsFile, &dialog);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* add = addButton(buttons, QStringLiteral("&Add to"), "BitBtnAdd", QDialogButtonBox::AcceptRole);
    QPushButton* replace =
        addButton(buttons, QStringLiteral("&Replace"), "BitBtnReplace", QDialogButtonBox::DestructiveRole);
    // Without a Cancel button, cancel stays null. A real button is never null, so the Cancel test
    // below can then never match.
    QPushButton* cancel = cancellable ? addButton(buttons, QStringLiteral("&Cancel"), "BitBtnCancel",
                                                  QDialogButtonBox::RejectRole)
                                      : nullptr;
    add->setDefault(true);
    // This is the answer when the dialog closes without a button, for example by Escape or the
    // title bar. A cancellable question counts that as Cancel, and one that cannot be cancelled
    // counts it as Replace.
    ExistingFileChoice choice = cancellable ? ExistingFileChoice::Cancel : ExistingFileChoice::Replace;
    // The lambda captures locals by reference. This holds only because exec() below returns before
    // they go out of scope.
    QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton* b) {
        if (b == add) choice = ExistingFileChoice::Append;
        if (b == replace) choice = ExistingFileChoice::Replace;
        if (b == cancel) choice = ExistingFileChoice::Cancel;
        // Every button closes the dialog the same way, so exec()'s result is ignored and only
        // choice carries the answer.
        dialog.done(0);
    });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog.exec();
    return choice;
}

// The fields start with the identifier and folder now stored in the workstation settings.
TClaimsFacilityForm::TClaimsFacilityForm(QWidget* parent) : ResultDialog(parent) {
    setObjectName("ClaimsFacilityForm");
    setWindowTitle(kClaimsFacilityCaption);
    const platform::ClaimsFacility facility = platform::ReadClaimsFacility(*platform::WorkstationSettings());
    EditFacility = new QLineEdit(facility.Id, this);
    EditFacility->setObjectName("EditFacility");
    // Facility identifiers are limited to 20 characters.
    EditFacility->setMaxLength(20);
    EditFolder = new QLineEdit(facility.Folder, this);
    EditFolder->setObjectName("EditFolder");
    EditFolder->setMinimumWidth(EditFolder->fontMetrics().averageCharWidth() * 40);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Facility ID:"), EditFacility);
    form->addRow(QStringLiteral("Claim F&older:"), EditFolder);
    auto* buttons = new QDialogButtonBox(this);
    addButton(buttons, QStringLiteral("&OK"), "BitBtnOK", QDialogButtonBox::AcceptRole)->setDefault(true);
    addButton(buttons, QStringLiteral("&Cancel"), "BitBtnCancel", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Both fields are trimmed, then checked by asking ClaimFilePath for the claim file path. An empty
// path means refusal: its message is shown, focus moves to the identifier and the dialog stays
// open with nothing saved.
void TClaimsFacilityForm::accept() {
    const platform::ClaimsFacility facility{EditFacility->text().trimmed(), EditFolder->text().trimmed()};
    QString message;
    if (platform::ClaimFilePath(facility, &message).isEmpty()) {
        Messages::error(message);
        EditFacility->setFocus();
        return;
    }
    // The settings are written only after validation passes, so a cancelled or refused dialog
    // leaves the stored facility unchanged.
    platform::WriteClaimsFacility(*platform::WorkstationSettings(), facility);
    ResultDialog::accept();
}

TInsuranceLabelForm::TInsuranceLabelForm(const QString& labelFormat, QWidget* parent) : QDialog(parent) {
    setObjectName("InsuranceLabelForm");
    setWindowTitle(kPrintInsuranceLabelsCaption);
    // A label definition code: trimmed, at most 9 characters, and upper-cased as it is typed.
    MaskEditLabel = new QLineEdit(labelFormat.trimmed(), this);
    MaskEditLabel->setObjectName("MaskEditLabel");
    MaskEditLabel->setMaxLength(9);
    MaskEditLabel->setMaximumWidth(MaskEditLabel->fontMetrics().averageCharWidth() * 15);
    UpperCaseAsTyped(MaskEditLabel);
    EditColumn = numberEdit(this, "EditColumn");
    EditRow = numberEdit(this, "EditRow");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Label Format:"), MaskEditLabel);
    form->addRow(QStringLiteral("First Unused Label &Column"), EditColumn);
    form->addRow(QStringLiteral("First Unused label &Row"), EditRow);
    CheckBoxBatch = new QCheckBox(
        QStringLiteral("Create &batch mailing labels - one for each insurance company"), this);
    CheckBoxBatch->setObjectName("CheckBoxBatch");
    // Batch labels are the initial choice.
    CheckBoxBatch->setChecked(true);
    CheckBoxIndividual = new QCheckBox(
        QStringLiteral("Create &individual mailing labels - one for eacy insurance claim"), this);
    CheckBoxIndividual->setObjectName("CheckBoxIndividual");
    // The two kinds exclude each other; both may be clear.
    connect(CheckBoxBatch, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CheckBoxIndividual->setChecked(false);
    });
    connect(CheckBoxIndividual, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CheckBoxBatch->setChecked(false);
    });
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* print = addButton(buttons, QStringLiteral("&Print Labels"), "BitBtnPrint",
                                   QDialogButtonBox::AcceptRole);
    QPushButton* preview = addButton(buttons, QStringLiteral("Previe&w Labels"), "BitBtnPreview",
                                     QDialogButtonBox::AcceptRole);
    addButton(buttons, QStringLiteral("&Cancel"), "BitBtnCancel", QDialogButtonBox::RejectRole);
    print->setDefault(true);
    // Print and Preview both have AcceptRole, but the box's accepted signal is never connected.
    // Their own clicked handlers call finishWith, so the row and column are checked before the
    // dialog closes.
    connect(print, &QPushButton::clicked, this, [this] { finishWith(113); });
    connect(preview, &QPushButton::clicked, this, [this] { finishWith(114); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(0); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(CheckBoxBatch);
    layout->addWidget(CheckBoxIndividual);
    layout->addWidget(buttons);
}

// A bad row or column returns early, so the dialog stays open for a correction.
void TInsuranceLabelForm::finishWith(int result) {
    const std::optional<int> column = TypedCountOf(EditColumn, kMostLabels);
    if (!column) return;
    const std::optional<int> row = TypedCountOf(EditRow, kMostLabels);
    if (!row) return;
    // The typed values are 1-based and stored 0-based, never below 0. For example, a typed 3 is
    // stored as 2, and 0 or 1 is stored as 0.
    m_firstColumn = qMax(0, *column - 1);
    m_firstRow = qMax(0, *row - 1);
    done(result);
}

}  // namespace tolvenix::ui

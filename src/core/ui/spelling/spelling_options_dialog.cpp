/*
 * Builds the options dialog with one check box per spelling option, each filled from the
 * SpellingOptions passed in; options() reads the boxes back into a new value. OK accepts and
 * Cancel rejects, but options() reports the boxes however the dialog closed, so the caller decides
 * from the result whether to use it.
 */
#include "core/ui/spelling/spelling_options_dialog.h"

#include "core/ui/kit/row_button.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvenix::ui {

TSpellingOptionsDialog::TSpellingOptionsDialog(const SpellingOptions& options, QWidget* parent)
    : ResultDialog(parent) {
    setObjectName("SpellingOptionsDialog");
    setWindowTitle(kSpellingOptionsCaption);
    CheckUpperCase = new QCheckBox(QStringLiteral("Ignore words in &UPPER CASE"), this);
    CheckNumbers = new QCheckBox(QStringLiteral("Ignore words with &numbers"), this);
    CheckInternet =
        new QCheckBox(QStringLiteral("Ignore &internet and e-mail addresses"), this);
    CheckRepeated = new QCheckBox(QStringLiteral("Report &repeated words"), this);
    CheckDualCapitals = new QCheckBox(QStringLiteral("Report &DOuble CApitals"), this);
    CheckUpperCase->setChecked(options.ignoreUpperCase);
    CheckNumbers->setChecked(options.ignoreWithNumbers);
    CheckInternet->setChecked(options.ignoreInternet);
    CheckRepeated->setChecked(options.repeatedWords);
    CheckDualCapitals->setChecked(options.dualCapitals);
    BtnOK = NewRowButton(RowButton::Ok, this);
    BtnCancel = NewRowButton(RowButton::Cancel, this);
    // Enter in the dialog presses OK.
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* c :
         {CheckUpperCase, CheckNumbers, CheckInternet, CheckRepeated, CheckDualCapitals}) {
        layout->addWidget(c);
    }
    auto* row = new QHBoxLayout;
    // The stretch pushes both buttons to the right.
    row->addStretch(1);
    row->addWidget(BtnOK);
    row->addWidget(BtnCancel);
    layout->addLayout(row);
}

SpellingOptions TSpellingOptionsDialog::options() const {
    // Starts from a default SpellingOptions, so any field not set below keeps its default, not the
    // value passed to the constructor.
    SpellingOptions o;
    o.ignoreUpperCase = CheckUpperCase->isChecked();
    o.ignoreWithNumbers = CheckNumbers->isChecked();
    o.ignoreInternet = CheckInternet->isChecked();
    o.repeatedWords = CheckRepeated->isChecked();
    o.dualCapitals = CheckDualCapitals->isChecked();
    return o;
}

}  // namespace tolvenix::ui

/*
 * Edits one tooth at a time of a periodontal chart: six pocket depths and a mobility value, read
 * from and written to an array reached through m_values. Choosing a tooth loads its values into
 * the combos. Any change to a combo writes all of them back and emits toothChanged. m_loading
 * marks changes the widget makes itself, so that loading does not write back.
 */
#include "patients/ui/chart/perio_editor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tolvenix::ui {

namespace {

// The site names in the order of PerioIndex sites 0 to 5: the three facial sites, then the three
// lingual ones.
const char* const kSites[chart::kPerioDepths] = {"Distal-Facial",  "Facial",  "Mesial-Facial",
                                                 "Mesial-Lingual", "Lingual", "Distal-Lingual"};

// Item 0 is a blank and item n holds the value n, so the index equals the value; a new combo
// starts with nothing chosen.
QComboBox* newCombo(QWidget* parent, const QString& name, int highest) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItem(" ");
    for (int i = 1; i <= highest; ++i) combo->addItem(QString::number(i));
    combo->setCurrentIndex(-1);
    return combo;
}

QLabel* buddyLabel(QWidget* parent, const QString& text, QComboBox* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    // The accessible name drops the mnemonic and the colon; for example, "&Tooth:" becomes
    // "Tooth".
    buddy->setAccessibleName(QString(text).remove('&').remove(':'));
    return label;
}

}  // namespace

PerioEditor::PerioEditor(QWidget* parent) : QWidget(parent) {
    setObjectName("PanelPerio");
    ComboBoxTooth = new QComboBox(this);
    ComboBoxTooth->setObjectName("ComboBoxTooth");
    // Each item's index is the tooth number minus one.
    for (int tooth = 1; tooth <= chart::kTeeth; ++tooth)
        ComboBoxTooth->addItem(QString::number(tooth));
    ComboBoxTooth->setCurrentIndex(-1);

    GroupBoxPerio = new QGroupBox("Pocket Depth", this);
    GroupBoxPerio->setObjectName("GroupBoxPerio");
    auto* depths = new QGridLayout(GroupBoxPerio);
    for (int site = 0; site < chart::kPerioDepths; ++site) {
        QComboBox* combo = newCombo(GroupBoxPerio, QStringLiteral("ComboBoxPD%1").arg(site + 1),
                                    chart::kMaxPocketDepth);
        ComboBoxPD[size_t(site)] = combo;
        // Labels sit on rows 0 and 2, each combo on the row below its label. For example, site 4
        // (Lingual) has its label at row 2, column 1 and its combo at row 3, column 1.
        const int row = site < 3 ? 0 : 2;  // facial sites above, lingual sites below
        const int column = site % 3;
        depths->addWidget(buddyLabel(GroupBoxPerio, kSites[site], combo), row, column);
        depths->addWidget(combo, row + 1, column);
        connect(combo, &QComboBox::currentIndexChanged, this, &PerioEditor::storeValues);
    }
    ComboBoxMobility = newCombo(this, "ComboBoxMobility", chart::kMaxMobility);
    connect(ComboBoxMobility, &QComboBox::currentIndexChanged, this, &PerioEditor::storeValues);
    connect(ComboBoxTooth, &QComboBox::currentIndexChanged, this, &PerioEditor::toothChosen);

    auto* top = new QHBoxLayout;
    top->addWidget(buddyLabel(this, "&Tooth:", ComboBoxTooth));
    top->addWidget(ComboBoxTooth);
    top->addSpacing(12);
    top->addWidget(buddyLabel(this, "&Mobility:", ComboBoxMobility));
    top->addWidget(ComboBoxMobility);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(GroupBoxPerio);

    setTabOrder(ComboBoxTooth, ComboBoxMobility);
    setTabOrder(ComboBoxMobility, ComboBoxPD[0]);
    for (int site = 1; site < chart::kPerioDepths; ++site)
        setTabOrder(ComboBoxPD[size_t(site - 1)], ComboBoxPD[size_t(site)]);
    // Starts with no tooth chosen and the inputs disabled.
    clear();
}

void PerioEditor::clear() {
    // Setting the indices here would trigger storeValues; m_loading makes those calls return at
    // once.
    m_loading = true;
    ComboBoxTooth->setCurrentIndex(-1);
    for (QComboBox* combo : ComboBoxPD) combo->setCurrentIndex(-1);
    ComboBoxMobility->setCurrentIndex(-1);
    GroupBoxPerio->setEnabled(false);
    ComboBoxMobility->setEnabled(false);
    m_loading = false;
}

void PerioEditor::showTooth(int tooth) {
    // Choosing the tooth already shown sends no index change, so that tooth is reloaded directly.
    if (tooth - 1 == ComboBoxTooth->currentIndex())
        toothChosen();
    else
        ComboBoxTooth->setCurrentIndex(tooth - 1);
}

void PerioEditor::toothChosen() {
    const int chosen = tooth();
    // Nothing is loaded without a chosen tooth or without an array to read.
    if (chosen < 1 || !m_values) return;
    GroupBoxPerio->setEnabled(true);
    ComboBoxMobility->setEnabled(true);
    m_loading = true;
    // A value of 0 shows nothing chosen.
    auto show = [](QComboBox* combo, int value) {
        // Any other value selects its own item, since item n holds n.
        combo->setCurrentIndex(value == 0 ? -1 : value);
    };
    for (int site = 0; site < chart::kPerioDepths; ++site)
        show(ComboBoxPD[size_t(site)], (*m_values)[size_t(chart::PerioIndex(chosen, site))]);
    show(ComboBoxMobility, (*m_values)[size_t(chart::PerioIndex(chosen, chart::kMobilitySite))]);
    m_loading = false;
}

void PerioEditor::storeValues() {
    const int chosen = tooth();
    // Changes made while loading, or with no tooth or no array, are not stored.
    if (m_loading || chosen < 1 || !m_values) return;
    // Nothing chosen (index -1) and the blank item both store 0.
    auto index = [](const QComboBox* combo) { return uint8_t(std::max(combo->currentIndex(), 0)); };
    for (int site = 0; site < chart::kPerioDepths; ++site)
        (*m_values)[size_t(chart::PerioIndex(chosen, site))] = index(ComboBoxPD[size_t(site)]);
    (*m_values)[size_t(chart::PerioIndex(chosen, chart::kMobilitySite))] = index(ComboBoxMobility);
    // All seven values of the tooth are rewritten together, and listeners learn which tooth
    // changed.
    emit toothChanged(chosen);
}

}  // namespace tolvenix::ui

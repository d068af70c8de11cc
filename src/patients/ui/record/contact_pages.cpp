/*
 * Builds the fixed choice lists that pair a shown word with a stored letter, a combo box filled
 * from such a list and bound to a data field, and three page layouts. The layouts place a field
 * grid beside a photo, above a custom-field grid, or above a row of buttons. Each layout helper
 * installs a new top layout on the page, so each is meant to be called once per page.
 */
#include "patients/ui/record/contact_pages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/ui/kit/links/combo_box_link.h"

namespace tolvenix::ui {

Choices SexChoices(bool withBlank) {
    Choices choices;
    // With withBlank the list starts with an item that shows one space and stores an empty string,
    // so a field with no value still has an entry to match; SexChoices(true) gives three items,
    // SexChoices(false) two.
    if (withBlank) choices.append({QString(), QStringLiteral(" ")});
    choices.append({QStringLiteral("Male"), QStringLiteral("M")});
    choices.append({QStringLiteral("Female"), QStringLiteral("F")});
    return choices;
}

Choices MaritalChoices() {
    // The first item shows a single space for an empty stored value, as in SexChoices(true).
    return {{QString(), QStringLiteral(" ")},
            {QStringLiteral("Single"), QStringLiteral("S")},
            {QStringLiteral("Married"), QStringLiteral("M")},
            {QStringLiteral("Divorced"), QStringLiteral("D")},
            {QStringLiteral("Widowed"), QStringLiteral("W")}};
}

Choices ContactTypeChoices() {
    return {{QStringLiteral("Guarantor"), QStringLiteral("G")},
            {QStringLiteral("Contact/Individual"), QStringLiteral("C")},
            {QStringLiteral("Business"), QStringLiteral("B")},
            {QStringLiteral("Insurance Company"), QStringLiteral("I")},
            {QStringLiteral("Physician"), QStringLiteral("P")},
            {QStringLiteral("Attorney"), QStringLiteral("A")},
            {QStringLiteral("School"), QStringLiteral("S")},
            {QStringLiteral("Facility"), QStringLiteral("F")},
            {QStringLiteral("Location"), QStringLiteral("L")}};
}

QComboBox* NewChoiceBox(QWidget* parent, DataSource* source, const QString& field,
                        const Choices& choices) {
    auto* box = new QComboBox(parent);
    // Each pair's text becomes the shown item and its value the item's user data, in list order.
    for (const auto& [text, value] : choices) box->addItem(text, value);
    // The link ties the box to field of source; the returned object is not kept here.
    new ComboBoxLink(box, source, field);
    return box;
}

void PhotoPageLayout(QWidget* page, QGridLayout* grid, QWidget* photo, QWidget* buttons) {
    auto* top = new QHBoxLayout;
    // Stretch 1 gives the grid all spare width, while the photo column keeps its own size.
    top->addLayout(grid, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(photo);
    // The stretch below the photo keeps it at the top of its column.
    right->addStretch(1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);
}

void CustomPageLayout(QWidget* page, QGridLayout* grid, QWidget* customGrid) {
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    // The custom grid takes any spare height under the field grid.
    layout->addWidget(customGrid, 1);
    // Without custom fields the rows keep their height at the top of the page.
    layout->addStretch(0);
}

void GridPageLayout(QWidget* page, QWidget* grid, std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    for (QWidget* b : buttons) row->addWidget(b);
    // The trailing stretch packs the buttons to the left.
    row->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addLayout(row);
}

}  // namespace tolvenix::ui

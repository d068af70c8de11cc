/*
 * Builds the practice settings window: eight tabs whose editors are bound to practice-record
 * fields through link objects on m_firmSource, plus three custom-field grids whose models all read
 * m_customSource. bind registers each control under its field name so control() can find it, and
 * customGrid() finds grids by the order buildCustomPage is called. Tabs are added in Page enum
 * order, because Page values are used as tab indices elsewhere. A save is noticed when a source
 * returns to Browse after its before-post callback set the matching posted flag.
 */
#include "core/ui/practice/practice_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/practice/practice_settings.h"
#include "core/text/edit_masks.h"
#include "core/ui/kit/buddy_row.h"
#include "core/ui/kit/links/check_box_link.h"
#include "core/ui/kit/links/combo_box_link.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/grid_link.h"
#include "core/ui/kit/links/line_edit_link.h"
#include "core/ui/kit/phone_edit.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/child_layout.h"

namespace tolvenix::ui {
namespace {

using namespace PracticeSettings;

// The state edit mask, in the edit-mask form that boundEdit converts with inputMaskFromEditMask.
const QString kStateMask = QStringLiteral(">aa;1; ");

// Names the table each custom page describes; it is used only in the grid's object name. Any page
// other than patient or contact maps to EMPLOYEE.
const char* CustomFile(TPracticeForm::Page page) {
    switch (page) {
        case TPracticeForm::PagePatient:
            return "PATIENT";
        case TPracticeForm::PageContact:
            return "CONTACT";
        default:
            return "EMPLOYEE";
    }
}

// The data type column offers its four choices; whatever is typed is normalised on post.
class DataTypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The combo is editable, so any text can be typed, and its empty first item lets the type be
    // left blank. customBeforePost normalises the text when the row is saved.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems({QString(), QStringLiteral("Text"), QStringLiteral("Number"),
                       QStringLiteral("Date")});
        return box;
    }
    // On an editable combo, setCurrentText shows the stored text even when it matches none of the
    // four items.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // Stores the typed or chosen text unchecked; the value is normalised only when the row is
        // posted.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

// AddRow casts the page's layout to QFormLayout, so only pages built here, or with a QFormLayout
// set, may be passed to it.
QWidget* FormPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    new QFormLayout(page);
    return page;
}

void AddRow(QWidget* page, const QString& caption, QWidget* control) {
    auto* label = new QLabel(caption, page);
    label->setBuddy(control);
    static_cast<QFormLayout*>(page->layout())->addRow(label, control);
}

}  // namespace

// Tables are not opened here: FormSetup opens them and closing releases them. The window itself is
// kept between uses.
TPracticeForm::TPracticeForm(TFileForm& files, PracticeFormHooks hooks, QWidget* parent)
    : TChildForm(Lifetime::Kept, parent), m_files(files), m_hooks(std::move(hooks)) {
    setObjectName("PracticeForm");
    setWindowTitle(kPracticeCaption);
    m_firmSource = new DataSource(this);
    m_customSource = new DataSource(this);

    auto* content = new QWidget(this);
    m_panel = new QWidget(content);
    PageControl1 = new QTabWidget(m_panel);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(buildPracticePage(), QStringLiteral("&Practice Information"));
    PageControl1->addTab(buildOptionsPage(), QStringLiteral("Op&tions"));
    PageControl1->addTab(buildCustomPage(PagePatient), QStringLiteral("Patient &Fields"));
    PageControl1->addTab(buildCustomPage(PageContact), QStringLiteral("Co&ntact Fields"));
    PageControl1->addTab(buildCustomPage(PageEmployee), QStringLiteral("&Employee Fields"));
    PageControl1->addTab(buildMessagesPage(), QStringLiteral("&Messages"));
    PageControl1->addTab(buildGraphicsPage(), QStringLiteral("&Graphics"));
    PageControl1->addTab(buildBillingServicePage(), QStringLiteral("&Billing Service"));
    connect(PageControl1, &QTabWidget::currentChanged, this, &TPracticeForm::pageChanged);
    // Every page's tab shows whole: the window is as wide as the row of tabs, no scroll arrows.
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setElideMode(Qt::ElideNone);

    // setAutoDefault(false) keeps Enter in a field from triggering OK or Cancel.
    BitBtnOK = NewRowButton(RowButton::Ok, m_panel);
    BitBtnCancel = NewRowButton(RowButton::Cancel, m_panel);
    BitBtnOK->setAutoDefault(false);
    BitBtnCancel->setAutoDefault(false);
    connect(BitBtnOK, &QPushButton::clicked, this, &TPracticeForm::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TPracticeForm::CancelClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addWidget(PageControl1, 1);
    panelLayout->addLayout(buttons);
    // The panel is made at least 620 by 480, even when its contents ask for less.
    m_panel->resize(m_panel->sizeHint().expandedTo(QSize(620, 480)));
    setWidget(content);
    AdjustComboHeights(this);
    resize(m_panel->size() + QSize(40, 60));

    // m_firmPosted is set by the post-outcome callback installed in firmBeforePost. Only a
    // successful post followed by a return to Browse runs afterFirmPost, which clears the flag, so
    // a cancel returning to Browse does nothing here.
    connect(m_firmSource, &DataSource::stateChanged, this, [this](DataSetState state) {
        if (state == DataSetState::Browse && m_firmPosted) afterFirmPost();
    });
    connect(m_customSource, &DataSource::stateChanged, this, [this](DataSetState state) {
        if (state == DataSetState::Browse && m_customPosted) afterCustomPost();
    });
}

// closeTables detaches both sources before the cursors are destroyed.
TPracticeForm::~TPracticeForm() {
    closeTables();
}

// An empty mask leaves the edit without an input mask.
QLineEdit* TPracticeForm::boundEdit(QWidget* page, const QString& field, const QString& mask) {
    auto* edit = new QLineEdit(page);
    if (!mask.isEmpty()) edit->setInputMask(inputMaskFromEditMask(mask));
    bind(edit, field);
    return edit;
}

// The link type follows the control's class. Another class gets only its object name and a place
// in m_controls, with no link to the record. The object name is "DBEdit" plus the field name.
void TPracticeForm::bind(QWidget* control, const QString& field) {
    control->setObjectName(QStringLiteral("DBEdit") + field);
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        new CheckBoxLink(box, m_firmSource, field);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        new ComboBoxLink(combo, m_firmSource, field);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        new LineEditLink(edit, m_firmSource, field);
    }
    m_controls.append({field, control});
}

// Linear search that returns the first control bound to the field, or null when the field was
// never bound.
QWidget* TPracticeForm::control(const QString& field) const {
    for (const auto& [name, widget] : m_controls) {
        if (name == field) return widget;
    }
    return nullptr;
}

// Index relative to PagePatient: patient 0, contact 1, employee 2. Any other page falls outside
// the list and gives null. This relies on buildCustomPage being called in that order.
QTableView* TPracticeForm::customGrid(Page page) const {
    const int index = int(page) - int(PagePatient);
    return index >= 0 && index < m_customGrids.size() ? m_customGrids[index] : nullptr;
}

// The field name's suffix chooses the editor: "S_PHONE" and "FAX" end in PHONE or FAX and get a
// PhoneEdit. "S_STATE" ends in STATE and gets the state mask. "EMAIL" gets a plain edit.
void TPracticeForm::addAddressRows(QWidget* page,
                                   std::span<const std::pair<const char*, const char*>> fields) {
    for (const auto& [field, caption] : fields) {
        const QString name = QString::fromLatin1(field);
        QLineEdit* edit = nullptr;
        if (name.endsWith(QLatin1String("PHONE")) || name.endsWith(QLatin1String("FAX"))) {
            edit = new PhoneEdit(page);
            bind(edit, name);
        } else {
            edit = boundEdit(page, name, name.endsWith(QLatin1String("STATE")) ? kStateMask : QString());
        }
        AddRow(page, QString::fromLatin1(caption), edit);
    }
}

QWidget* TPracticeForm::buildPracticePage() {
    QWidget* page = FormPage(PageControl1);
    const std::pair<const char*, const char*> fields[] = {
        {"NAME", "Practice Name"}, {"ADDRESS1", "Address 1"}, {"ADDRESS2", "Address 2"},
        {"CITY", "City"},          {"STATE", "State"},        {"ZIP", "Zip"},
        {"PHONE", "Phone"},        {"FAX", "Fax"},            {"EMAIL", "E-mail"},
        {"EID", "Employer ID"},    {"CONTACT", "Billing Contact"},
        {"EXT", "Ext."},           {"TAX_RATE", "Sales Tax Rate"},
    };
    addAddressRows(page, fields);
    return page;
}

// A form of settings on the left and the logo column on the right. The modem and schedule combos
// are not bound to fields; firmBeforePost folds their choices into OPTIONS.
QWidget* TPracticeForm::buildOptionsPage() {
    auto* page = new QWidget(PageControl1);
    auto* form = new QFormLayout;
    ComboBoxModem = new QComboBox(page);
    ComboBoxModem->setObjectName("ComboBoxModem");
    ComboBoxSchedule = new QComboBox(page);
    ComboBoxSchedule->setObjectName("ComboBoxSchedule");
    ComboBoxSchedule->addItems({kLockByDay, kLockByAppointment});
    // A choice is saved with the practice record.
    connect(ComboBoxModem, &QComboBox::activated, this, [this] { editFirm(); });
    connect(ComboBoxSchedule, &QComboBox::activated, this, [this] { editFirm(); });
    auto* fullPage = new QWidget(page);
    fullPage->setLayout(form);
    AddRow(fullPage, QStringLiteral("Select Modem"), ComboBoxModem);
    AddRow(fullPage, QStringLiteral("Schedule"), ComboBoxSchedule);
    AddRow(fullPage, QStringLiteral("Local Area Code"), boundEdit(fullPage, "AREA_CODE"));
    AddRow(fullPage, QStringLiteral("Outside Line"), boundEdit(fullPage, "LINE_OUT"));
    auto* cost = new QComboBox(fullPage);
    cost->addItems({QStringLiteral("Standard Cost"), QStringLiteral("Average Cost")});
    bind(cost, QStringLiteral("INV_COST"));
    AddRow(fullPage, QStringLiteral("Inventory Costing"), cost);
    auto* logOff = new QWidget(fullPage);
    auto* logOffRow = new QHBoxLayout(logOff);
    logOffRow->setContentsMargins(0, 0, 0, 0);
    QLineEdit* minutes = boundEdit(logOff, QStringLiteral("LOG_OFF"));
    // About eight average characters wide, enough for a number of minutes.
    minutes->setMaximumWidth(minutes->fontMetrics().averageCharWidth() * 8);
    logOffRow->addWidget(minutes);
    logOffRow->addWidget(new QLabel(QStringLiteral("Minutes"), logOff));
    logOffRow->addStretch(1);
    auto* logOffLabel = new QLabel(QStringLiteral("Log Off After"), fullPage);
    SetLabelBuddy(logOffLabel, minutes);
    form->addRow(logOffLabel, logOff);
    // These are bound with CheckBoxLink through bind, and have no label on the form's left side.
    const std::pair<const char*, const char*> boxes[] = {
        {"MULTI_PAT", "Multiple Patient Windows"}, {"MULTI_BILL", "Multiple Billing Windows"},
        {"TRAP_CR", "Use Enter Key for Next Field"}, {"PATIENT_NO", "Auto Number Patients"},
        {"CLIENT_NO", "Auto Number Addresses"},
    };
    for (const auto& [field, caption] : boxes) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), fullPage);
        bind(box, QString::fromLatin1(field));
        form->addRow(QString(), box);
    }

    auto* logo = new QVBoxLayout;
    auto* logoLabel = new QLabel(QStringLiteral("Letter Head Logo"), page);
    ImageLogo = new QLabel(page);
    ImageLogo->setObjectName("ImageLogo");
    ImageLogo->setFrameShape(QFrame::Box);
    // The frame is drawn around the logo's square, not inside it.
    const int framed = kLogoFrame + 2 * ImageLogo->frameWidth();
    ImageLogo->setFixedSize(framed, framed);
    ImageLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    logoLabel->setBuddy(ImageLogo);
    BitBtnLoadLogo = new QPushButton(QStringLiteral("Lo&ad Logo"), page);
    BitBtnSaveLogo = new QPushButton(QStringLiteral("Sa&ve Logo"), page);
    BitBtnClearLogo = new QPushButton(QStringLiteral("Clea&r Logo"), page);
    connect(BitBtnLoadLogo, &QPushButton::clicked, this, &TPracticeForm::LoadLogoClick);
    connect(BitBtnSaveLogo, &QPushButton::clicked, this, &TPracticeForm::SaveLogoClick);
    connect(BitBtnClearLogo, &QPushButton::clicked, this, &TPracticeForm::ClearLogoClick);
    logo->addWidget(logoLabel);
    logo->addWidget(ImageLogo);
    for (QPushButton* b : {BitBtnLoadLogo, BitBtnSaveLogo, BitBtnClearLogo}) {
        b->setAutoDefault(false);
        logo->addWidget(b);
    }
    logo->addStretch(1);
    auto* row = new QHBoxLayout(page);
    row->addWidget(fullPage, 1);
    row->addLayout(logo);
    return page;
}

// Each custom page has its own model, but all three models read the one m_customSource.
// pageChanged filters that source by FILE, so the visible grid shows only its own page's rows.
QWidget* TPracticeForm::buildCustomPage(Page which) {
    auto* page = new QWidget(PageControl1);
    auto* model = new CursorTableModel(
        m_customSource, {{QStringLiteral("DESC"), QStringLiteral("Description")},
                         {QStringLiteral("TYPE"), QStringLiteral("Data Type")},
                         {QStringLiteral("DECIMALS"), QStringLiteral("Decimals")}},
        page);
    auto* grid = new QTableView(page);
    grid->setObjectName(QStringLiteral("DBGrid") + QString::fromLatin1(CustomFile(which)));
    grid->setModel(model);
    // Column 1 is TYPE, which gets the combo editor; the other columns use the default editor.
    grid->setItemDelegateForColumn(1, new DataTypeDelegate(grid));
    // Any trigger, including typing on a cell, starts editing.
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    new GridLink(grid, model);
    // Never narrower than the column's title.
    const int type = qMax(grid->fontMetrics().averageCharWidth() * 12,
                          grid->horizontalHeader()->sectionSizeHint(1));
    const int decimals = qMax(grid->fontMetrics().averageCharWidth() * 9,
                              grid->horizontalHeader()->sectionSizeHint(2));
    grid->setColumnWidth(1, type);
    grid->setColumnWidth(2, decimals);
    // The description takes the client width less the other columns, the scroll bar and 15.
    grid->setColumnWidth(0, qMax(120, 560 - type - decimals -
                                          grid->verticalScrollBar()->sizeHint().width() - 15));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid);
    // Appended in call order, which is the order customGrid depends on.
    m_customGrids.append(grid);
    return page;
}

QWidget* TPracticeForm::buildMessagesPage() {
    QWidget* page = FormPage(PageControl1);
    const char* captions[] = {"Current", "30 Days Late", "60 Days Late", "90 Days Late",
                              "120 Days Late"};
    // Fields MESSAGE1 to MESSAGE5, paired with the captions by index.
    for (int i = 0; i < 5; ++i) {
        AddRow(page, QString::fromLatin1(captions[i]),
               boundEdit(page, QStringLiteral("MESSAGE%1").arg(i + 1)));
    }
    return page;
}

QWidget* TPracticeForm::buildGraphicsPage() {
    auto* page = new QWidget(PageControl1);
    auto* grid = new QGridLayout(page);
    // Twenty fields in two columns of ten. Items 0 to 9 go in grid columns 0 and 1; items 10 to 19
    // go in columns 2 and 3. For example, i = 13 (GRAPH14) is at row 3, with its label in column 2
    // and its edit in column 3.
    for (int i = 0; i < 20; ++i) {
        auto* label = new QLabel(QStringLiteral("%1.").arg(i + 1), page);
        QLineEdit* edit = boundEdit(page, QStringLiteral("GRAPH%1").arg(i + 1));
        label->setBuddy(edit);
        grid->addWidget(label, i % 10, (i / 10) * 2);
        grid->addWidget(edit, i % 10, (i / 10) * 2 + 1);
    }
    return page;
}

// The same address rows as the practice page, with fields prefixed S_. So S_PHONE and S_FAX get
// phone edits and S_STATE gets the state mask.
QWidget* TPracticeForm::buildBillingServicePage() {
    QWidget* page = FormPage(PageControl1);
    const std::pair<const char*, const char*> fields[] = {
        {"BILL_SERV", "Billing Service"}, {"S_ADDRESS1", "Address 1"}, {"S_ADDRESS2", "Address 2"},
        {"S_CITY", "City"},               {"S_STATE", "State"},        {"S_ZIP", "Zip"},
        {"S_PHONE", "Phone"},             {"S_FAX", "Fax"},            {"S_EMAIL", "E-mail"},
        {"S_CONTACT", "Contact"},         {"S_EXT", "Ext."},           {"S_ID", "Tax ID"},
    };
    addAddressRows(page, fields);
    return page;
}

}  // namespace tolvenix::ui

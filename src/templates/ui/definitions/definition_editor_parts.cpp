/*
 * Supplies the parts the definition editors share: a window's own shared cursor, fixed name lists,
 * combo boxes bound by links to fields of a DataSource, the font chooser, and the files and
 * filters pages. Field and index lists are filled late: each DropDownBox runs its BeforeDropDown
 * callback just before its list opens, and a changed file box refills the key box beside it, so a
 * list always follows the file chosen in the row. The filter operator boxes are not bound to
 * fields. refill() reads them from the row's FLTR_OP fields, a change puts the source in edit, and
 * operators() hands the indexes to the caller to write before the post. Font choice reads name,
 * size and style bits from the row, opens the replaceable chooser, then stores the three fields
 * and posts the row.
 */
#include "templates/ui/definitions/definition_editor_parts.h"

#include <QFile>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/reports/report_types.h"
#include "core/shell/messages.h"
#include "core/text/field_text.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/combo_box_link.h"
#include "core/ui/kit/links/line_edit_link.h"
#include "templates/report_tables.h"

namespace tolvenix::ui {
namespace {

// The trimmed text of a field of the source's current row; empty when the source is not active or
// its cursor has no field of that name (fieldIndex below zero).
QString fieldOf(DataSource* source, const QString& field) {
    db::Cursor* c = source->isActive() ? source->cursor() : nullptr;
    const int index = c ? c->fieldIndex(field.toStdString()) : -1;
    return index >= 0 ? fieldText(*c, index).trimmed() : QString();
}

// A stored number of the current row, 0 when the field is missing.
int numberOf(DataSource* source, const QString& field) {
    db::Cursor* c = source->isActive() ? source->cursor() : nullptr;
    const int index = c ? c->fieldIndex(field.toStdString()) : -1;
    // The stored number is cut to an int, so 12.7 reads as 12.
    return index >= 0 ? int(c->asNumber(index)) : 0;
}

// Builds the numbered field names of the five rows, e.g. numbered("SEC_FILE", 3) gives
// "SEC_FILE3".
QString numbered(const char* name, int n) { return QString::fromLatin1(name) + QString::number(n); }

// Shows the bound field again after the items changed.
void reshow(QComboBox* box) {
    // A box with no link is left as it is.
    if (FieldLink* link = FieldLink::of(box)) link->read();
}

// A file box is editable, so a name not in the list can be typed; the ComboBoxLink binds the box
// to `field`, and the object name follows it, e.g. "ComboPRI_FILE".
DropDownBox* fileBox(QWidget* parent, const QStringList& names, DataSource* source, const QString& field,
                     const QString& accessible) {
    auto* box = new DropDownBox(parent);
    box->setObjectName("Combo" + field);
    box->setEditable(true);
    box->addItems(names);
    box->setMinimumContentsLength(14);
    box->setAccessibleName(accessible);
    new ComboBoxLink(box, source, field);
    return box;
}

// A field box starts with no items and is not editable; its list comes later from FillFieldBox,
// and the caller makes it editable where a typed value is wanted.
DropDownBox* fieldBox(QWidget* parent, DataSource* source, const QString& field, const QString& accessible) {
    auto* box = new DropDownBox(parent);
    box->setObjectName("Combo" + field);
    box->setMinimumContentsLength(14);
    box->setAccessibleName(accessible);
    new ComboBoxLink(box, source, field);
    return box;
}

}  // namespace

// The table's file name is turned into the local 8-bit encoding by QFile::encodeName before
// opening; the caller owns the cursor, and it closes when the unique_ptr goes.
db::Result<std::unique_ptr<db::Cursor>> OpenOwnCursor(TFileForm& files, int table) {
    return db::Cursor::open(QFile::encodeName(AssignTableFile(files, table)).toStdString(), db::AccessMode::Shared);
}

// Each list is built once, on the first call, and returned by reference.
const QStringList& ColumnReportFileNames() {
    static const QStringList names = {
        "Address", "Appointment", "Audit Log", "Billing",  "Billing Code", "Billing Detail", "Billing History",
        "Client",  "Employee",    "Estimate",  "Estimate Detail", "Insurance Label", "Patient", "Patient1",
        "Patient2", "Patient3",   "Patient4",  "Recall",   "Task"};
    return names;
}

const QStringList& FormDefinitionFileNames() {
    static const QStringList names = {"Appointment", "Billing Code", "Client", "Contact", "Employee",
                                      "Image", "Insurance Label", "Billing", "Billing Detail",
                                      "Billing History", "Patient", "Recall", "Schedule", "Task", "Exam"};
    return names;
}

// An operator is stored as its position here, 0 for "equal to" to 4 for "contains"; refill() and
// operators() both depend on these five positions.
const QStringList& FilterOperatorNames() {
    static const QStringList names = {"equal to", "not equal to", "less than", "greater than", "contains"};
    return names;
}

void DropDownBox::showPopup() {
    // The callback runs before the list opens, so it shows items filled for the current row; with
    // no callback set the items stay as they were.
    if (BeforeDropDown) BeforeDropDown();
    QComboBox::showPopup();
}

namespace {

// The dictionary's table number of a logical file (0 when it has none).
int dictionaryTable(TFileForm& files, const QString& logicalFile) {
    // Finds the cursor of the logical file and compares its table object by address with each of
    // the form's tables 1 to TableNo::Count; the first match gives the number. No cursor or no
    // match gives 0, and callers then show bare field names.
    if (db::Cursor* cursor = FindFileTable(files, logicalFile))
        for (int n = 1; n <= TableNo::Count; ++n)
            if (files.table(n) && &files.table(n)->table() == &cursor->table()) return n;
    return 0;
}

}  // namespace

QString FieldDescription(TFileForm& files, const QString& logicalFile, const QString& field) {
    const FieldListEntries entries = FillFieldList(files, logicalFile, field);
    // entries.selected is the position of `field` in the file's list; below zero it is not a field
    // of the file, so the trimmed name as passed is returned.
    if (entries.selected < 0) return field.trimmed();
    const int table = dictionaryTable(files, logicalFile);
    const QString description = table ? FieldDictionary().description(table, entries.selected) : QString();
    // The dictionary is looked up by table and field position; an empty description, or table 0,
    // falls back to the name at that position.
    return description.isEmpty() ? entries.names[entries.selected] : description;
}

void FillFieldBox(QComboBox* box, TFileForm& files, const QString& logicalFile) {
    // The blocker keeps the clear and the refill from emitting the box's change signals, so
    // connected handlers do not run on the half-built list.
    const QSignalBlocker block(box);
    box->clear();
    const FieldListEntries entries = FillFieldList(files, logicalFile);
    const int table = dictionaryTable(files, logicalFile);
    for (int i = 0; i < entries.names.size(); ++i) {
        const QString description = table ? FieldDictionary().description(table, i) : QString();
        // The shown text is the description while the item's data is the field name, so two fields
        // with the same description still keep their own names.
        box->addItem(description.isEmpty() ? entries.names[i] : description, entries.names[i]);
    }
    // No item is selected after the fill; reshow then lets the bound link put the row's stored
    // field back into the box.
    box->setCurrentIndex(-1);
    reshow(box);
}

void FillIndexBox(QComboBox* box, TFileForm& files, const QString& logicalFile) {
    const QSignalBlocker block(box);
    // The edit text is saved and set again after the refill, since clear() empties it and in this
    // editable box the typed text is the stored value.
    const QString text = box->currentText();
    box->clear();
    // The items are the index tags of the report table; with no table for the name the list stays
    // empty.
    if (db::Cursor* cursor = FindReportTable(files, logicalFile))
        for (const std::string& tag : cursor->indexNames()) box->addItem(QString::fromStdString(tag));
    box->setEditText(text);
    reshow(box);
}

FontChooser& DefinitionFontChooser() {
    // The default chooser is QFontDialog; a cancelled dialog leaves ok false and gives nullopt.
    // The chooser is static, and a new one is put in by assigning through the returned reference.
    static FontChooser chooser = [](QWidget* parent, const QFont& start) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, start, parent);
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };
    return chooser;
}

bool ChooseDefinitionFont(QWidget* parent, DataSource* source, const QString& nameField,
                          const QString& sizeField, const QString& styleField) {
    db::Cursor* c = source->isActive() ? source->cursor() : nullptr;
    // With no active cursor or an empty table there is no row to hold a font, so false is returned
    // and no dialog opens.
    if (!c || c->isEmpty()) return false;
    QFont start(fieldOf(source, nameField));
    const int size = numberOf(source, sizeField);
    // A size of 0, or a missing field, keeps QFont's default point size.
    if (size > 0) start.setPointSize(size);
    const int style = numberOf(source, styleField);
    // The style bits are decoded one by one: e.g. style 5 is bold (1) and underline (4).
    start.setBold(style & 1);
    start.setItalic(style & 2);
    start.setUnderline(style & 4);
    start.setStrikeOut(style & 8);
    const std::optional<QFont> chosen = DefinitionFontChooser()(parent, start);
    if (!chosen) return false;
    // Encoded back the same way: a bold italic font gives 1 | 2 = 3.
    const int bits = (chosen->bold() ? 1 : 0) | (chosen->italic() ? 2 : 0) | (chosen->underline() ? 4 : 0) |
                     (chosen->strikeOut() ? 8 : 0);
    db::Status s =
        source->setFieldText(nameField, KeptFontFamily(fieldOf(source, nameField), chosen->family()));
    // pointSize() is -1 for a font sized in pixels, so the clamp stores 0 then.
    if (s) s = source->setFieldText(sizeField, QString::number(std::max(chosen->pointSize(), 0)));
    if (s) s = source->setFieldText(styleField, QString::number(bits));
    // Each step runs only when the one before succeeded, so the row is posted only with all three
    // fields set; the first failure stops the chain and is shown in the status line.
    if (s) s = source->post();
    if (!s) Messages::statusError(s);
    return s.ok();
}

DefinitionFilesPage::DefinitionFilesPage(TFileForm& files, DataSource* source, const QStringList& fileNames,
                                         QWidget* parent)
    : QWidget(parent), m_files(files) {
    ComboPriFile = fileBox(this, fileNames, source, "PRI_FILE", "Primary File");
    ComboPriKey = fieldBox(this, source, "PRI_KEY", "Index");
    // The index box is editable so a tag can be typed; its list is rebuilt from the primary file's
    // index tags on each drop-down.
    ComboPriKey->setEditable(true);
    ComboPriKey->BeforeDropDown = [this] { FillIndexBox(ComboPriKey, m_files, ComboPriFile->currentText()); };
    auto* primaryLabel = new QLabel(QStringLiteral("Primary File"), this);
    primaryLabel->setBuddy(ComboPriFile);
    auto* indexLabel = new QLabel(QStringLiteral("Index"), this);
    indexLabel->setBuddy(ComboPriKey);
    auto* top = new QGridLayout;
    top->addWidget(primaryLabel, 0, 0);
    top->addWidget(ComboPriFile, 0, 1);
    top->addWidget(indexLabel, 0, 2);
    top->addWidget(ComboPriKey, 0, 3);
    top->setColumnStretch(4, 1);

    auto* related = new QGroupBox(QStringLiteral("Related Files"), this);
    auto* grid = new QGridLayout(related);
    const QStringList headings = {"File", "Key Field", "Related to File", "Related Key Field"};
    for (int c = 0; c < headings.size(); ++c) grid->addWidget(new QLabel(headings[c], related), 0, c + 1);
    // Five related-file rows; the field suffix is r + 1, so row 0 binds SEC_FILE1, SEC_KEY1,
    // REL_FILE1 and REL_KEY1.
    for (int r = 0; r < 5; ++r) {
        const size_t i = size_t(r);
        const int n = r + 1;
        ComboSecFile[i] = fileBox(related, fileNames, source, numbered("SEC_FILE", n), QStringLiteral("Related file %1").arg(n));
        ComboSecKey[i] = fieldBox(related, source, numbered("SEC_KEY", n), QStringLiteral("Key field %1").arg(n));
        ComboRelFile[i] = fileBox(related, fileNames, source, numbered("REL_FILE", n), QStringLiteral("Related to file %1").arg(n));
        ComboRelKey[i] = fieldBox(related, source, numbered("REL_KEY", n), QStringLiteral("Related key field %1").arg(n));
        // Both pairs of a row get the same wiring: the key box refills from the file box beside it
        // when its list drops down and whenever the file text changes. The lambda holds copies of
        // both pointers.
        for (auto [file, key] : {std::pair{ComboSecFile[i], ComboSecKey[i]}, std::pair{ComboRelFile[i], ComboRelKey[i]}}) {
            const auto fill = [this, file = file, key = key] { FillFieldBox(key, m_files, file->currentText()); };
            key->BeforeDropDown = fill;
            connect(file, &QComboBox::currentTextChanged, this, fill);
        }
        // "&1." to "&5." make Alt+1 to Alt+5 move focus to the row's file box through the buddy.
        auto* label = new QLabel(QStringLiteral("&%1.").arg(n), related);
        label->setBuddy(ComboSecFile[i]);
        grid->addWidget(label, n, 0);
        grid->addWidget(ComboSecFile[i], n, 1);
        grid->addWidget(ComboSecKey[i], n, 2);
        grid->addWidget(ComboRelFile[i], n, 3);
        grid->addWidget(ComboRelKey[i], n, 4);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(related);
    layout->addStretch(1);

    // Tab goes primary file, index, then each row across its four boxes.
    QWidget* last = ComboPriKey;
    setTabOrder(ComboPriFile, ComboPriKey);
    for (size_t i = 0; i < 5; ++i)
        for (QWidget* w : {ComboSecFile[i], ComboSecKey[i], ComboRelFile[i], ComboRelKey[i]}) {
            setTabOrder(last, w);
            last = w;
        }
}

QStringList DefinitionFilesPage::chosenFiles() const {
    // Blank boxes are skipped and repeated names kept: primary "Client" with rows 1 and 3 holding
    // "Patient" and "Billing" gives Client, Patient, Billing.
    QStringList out;
    const QString primary = ComboPriFile->currentText().trimmed();
    if (!primary.isEmpty()) out << primary;
    for (DropDownBox* box : ComboSecFile)
        if (!box->currentText().trimmed().isEmpty()) out << box->currentText().trimmed();
    return out;
}

void DefinitionFilesPage::refill() {
    // Run after the row changes: each key box is refilled from its own file box and shows its
    // stored field again; the primary index box comes last.
    for (size_t i = 0; i < 5; ++i) {
        FillFieldBox(ComboSecKey[i], m_files, ComboSecFile[i]->currentText());
        FillFieldBox(ComboRelKey[i], m_files, ComboRelFile[i]->currentText());
    }
    FillIndexBox(ComboPriKey, m_files, ComboPriFile->currentText());
}

DefinitionFiltersPage::DefinitionFiltersPage(TFileForm& files, DataSource* source,
                                             std::function<QStringList()> chosenFiles, QWidget* parent)
    : QWidget(parent), m_files(files), m_source(source) {
    auto* grid = new QGridLayout(this);
    const QStringList headings = {"File", "Field", "Compare with", "Value"};
    for (int c = 0; c < headings.size(); ++c) grid->addWidget(new QLabel(headings[c], this), 0, c + 1);
    QWidget* last = nullptr;
    for (int r = 0; r < 5; ++r) {
        const size_t i = size_t(r);
        const int n = r + 1;
        // A filter's file box starts empty; its list is fetched through chosenFiles each time it
        // drops down, so it follows what the files page holds at that moment.
        DropDownBox* file = fileBox(this, {}, source, numbered("FLTR_FILE", n), QStringLiteral("Filter %1 file").arg(n));
        DropDownBox* field = fieldBox(this, source, numbered("FLTR_FLD", n), QStringLiteral("Filter %1 field").arg(n));
        auto* op = new QComboBox(this);
        op->setObjectName(numbered("ComboFLTR_OP", n));
        op->addItems(FilterOperatorNames());
        op->setAccessibleName(QStringLiteral("Filter %1 compare with").arg(n));
        auto* value = new QLineEdit(this);
        value->setObjectName(numbered("EditFLTR_VAL", n));
        value->setAccessibleName(QStringLiteral("Filter %1 value").arg(n));
        new LineEditLink(value, source, numbered("FLTR_VAL", n));
        // The typed text is saved and signals are blocked, so clearing the box does not fire
        // currentTextChanged and refill the field box on an empty name.
        file->BeforeDropDown = [file, chosenFiles] {
            const QString text = file->currentText();
            const QSignalBlocker block(file);
            file->clear();
            file->addItems(chosenFiles());
            file->setEditText(text);
        };
        field->BeforeDropDown = [this, file, field] { FillFieldBox(field, m_files, file->currentText()); };
        // Choosing or typing another file refills that row's field list at once.
        connect(file, &QComboBox::currentTextChanged, this, [this, file, field] { FillFieldBox(field, m_files, file->currentText()); });
        // A changed operator is a change of the definition: it is written before the post.
        connect(op, &QComboBox::activated, this, &DefinitionFiltersPage::operatorChanged);
        // Key presses on the operator box pass through eventFilter, where Delete and Backspace
        // clear it.
        op->installEventFilter(this);
        op->setToolTip(QStringLiteral("Delete clears the comparison"));
        ComboFile[i] = file;
        ComboField[i] = field;
        ComboOperator[i] = op;
        EditValue[i] = value;
        auto* label = new QLabel(QStringLiteral("&%1.").arg(n), this);
        label->setBuddy(file);
        grid->addWidget(label, n, 0);
        grid->addWidget(file, n, 1);
        grid->addWidget(field, n, 2);
        grid->addWidget(op, n, 3);
        grid->addWidget(value, n, 4);
        // Tab goes row by row across file, field, operator and value; `last` is null for the first
        // box, so no pair is set for it.
        for (QWidget* w : std::initializer_list<QWidget*>{file, field, op, value}) {
            if (last) setTabOrder(last, w);
            last = w;
        }
    }
    grid->setColumnStretch(4, 1);
    // Row 6, under the five filter rows, takes the spare height so the rows stay at the top; the
    // value column takes the spare width.
    grid->setRowStretch(6, 1);
}

void DefinitionFiltersPage::refill() {
    for (int r = 0; r < 5; ++r) {
        const size_t i = size_t(r);
        FillFieldBox(ComboField[i], m_files, ComboFile[i]->currentText());
        // An empty operator reads as the first, "equal to".
        const int index = numberOf(m_source, numbered("FLTR_OP", r + 1));
        // numberOf gives 0 for a missing field, and a stored value outside 0 to 4 is also shown as
        // "equal to": a stored 7 shows index 0.
        ComboOperator[i]->setCurrentIndex(index >= 0 && index <= 4 ? index : 0);
    }
}

void DefinitionFiltersPage::operatorChanged() {
    // Putting the source in edit marks the row as changed, so a later post writes the operators; a
    // failure is shown in the status line and nothing else happens.
    if (db::Status s = m_source->edit(); !s) Messages::statusError(s);
}

bool DefinitionFiltersPage::eventFilter(QObject* watched, QEvent* event) {
    // Delete or Backspace on an operator list leaves the filter without one.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only the five operator boxes are handled; other keys and other watched objects go on to
        // QWidget.
        for (QComboBox* op : ComboOperator)
            if (watched == op && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
                // Index -1 leaves the box blank, and operators() then gives -1 for the row;
                // returning true keeps the key from the box.
                op->setCurrentIndex(-1);
                operatorChanged();
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

std::array<int, 5> DefinitionFiltersPage::operators() const {
    std::array<int, 5> out{};
    // Rows 1 to 5 in order, each the box's current index.
    for (size_t i = 0; i < 5; ++i) out[i] = ComboOperator[i]->currentIndex();
    return out;
}

}  // namespace tolvenix::ui

/*
 * Shows a record's practice-defined fields as a label column and a value column. The model has no
 * copy of the values: each value cell reads its CUSTOM field from the data source's cursor on
 * demand. It refreshes the value column when the source's record or active state changes. An edit
 * goes from the delegate's masked line editor, only if modified, through `setData` to
 * `CustomFieldGrid::storeText`. That puts the record in edit through the source, stores the text
 * and notifies the source. `endEdit` forces an open editor through the same path.
 */
#include "patients/ui/custom/custom_field_grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "core/shell/messages.h"
#include "core/text/edit_masks.h"
#include "core/text/field_text.h"

namespace tolvenix::ui {

// The labels and the record's CUSTOM values, read from the data source's cursor as shown.
class CustomFieldModel : public QAbstractTableModel {
public:
    explicit CustomFieldModel(CustomFieldGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    void setSource(DataSource* source) {
        // Only this model's connections to the old source are dropped.
        if (m_source) disconnect(m_source, nullptr, this, nullptr);
        m_source = source;
        if (m_source) {
            connect(m_source, &DataSource::recordChanged, this, [this] { valuesChanged(); });
            connect(m_source, &DataSource::activeChanged, this, [this] { valuesChanged(); });
        }
        valuesChanged();
    }
    void setRows(int rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    QString value(int row) const {
        db::Cursor* cursor = m_source && m_source->isActive() ? m_source->cursor() : nullptr;
        // A new row being inserted still shows its values, even though its cursor is empty.
        if (!cursor || (cursor->isEmpty() && cursor->state() != db::CursorState::Insert))
            return {};
        // Row 0 reads CUSTOM1, row 1 reads CUSTOM2, and so on. A record without that field shows
        // an empty cell.
        const int field = cursor->fieldIndex("CUSTOM" + std::to_string(row + 1));
        return field < 0 ? QString() : fieldText(*cursor, field);
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const bool label = index.column() == 0;
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return label ? m_grid->definitions()[size_t(index.row())].label
                             : value(index.row());
            case Qt::AccessibleTextRole:
                return m_grid->definitions()[size_t(index.row())].label.trimmed();
            case Qt::BackgroundRole:
                // The label column is painted like a button, so it stands apart from the editable
                // values.
                return label ? QApplication::palette().button() : QApplication::palette().base();
            case Qt::ForegroundRole:
                return label ? QApplication::palette().buttonText()
                             : QApplication::palette().text();
            default:
                return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Values are editable only while the source is active; labels never are.
        if (index.column() == 1 && m_source && m_source->isActive()) flags |= Qt::ItemIsEditable;
        return flags;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || index.column() != 1) return false;
        // Returns true even when the store fails and shows an error; the cell then shows whatever
        // the cursor holds.
        m_grid->storeText(index.row(), value.toString());
        return true;
    }

private:
    void valuesChanged() {
        // Only the value column is refreshed, since the labels do not depend on the record.
        if (m_rows > 0) emit dataChanged(index(0, 1), index(m_rows - 1, 1));
    }

    CustomFieldGrid* m_grid;
    QPointer<DataSource> m_source;
    int m_rows = 0;
};

namespace {

// The value editor: masked by the field's type, starting from the stored text.
class CustomFieldDelegate : public QStyledItemDelegate {
public:
    explicit CustomFieldDelegate(CustomFieldGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setObjectName(QStringLiteral("CustomFieldEditor"));
        // The mask comes from the row's definition, so each field type gets its own editor format.
        edit->setInputMask(
            inputMaskFromEditMask(CustomFieldEditMask(m_grid->definitions()[size_t(index.row())])));
        edit->setAccessibleName(m_grid->definitions()[size_t(index.row())].label.trimmed());
        // Keeps the single open editor so that `endEdit` can commit it; the QPointer clears itself
        // if the editor is deleted elsewhere.
        m_open = edit;
        return edit;
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        if (editor == m_open) m_open = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    // The editor of the cell being edited, nullptr when none.
    QLineEdit* openEditor() const { return m_open; }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        edit->setText(index.data(Qt::EditRole).toString());
        // Cleared so that only text typed after opening counts as a change.
        edit->setModified(false);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        // A cell only looked at is not written (it would put the row in edit for nothing).
        if (!edit->isModified()) return;
        edit->setModified(false);
        // With a mask, the text with its blanks and literals is what the field holds.
        model->setData(index, edit->inputMask().isEmpty() ? edit->text() : edit->displayText());
    }

private:
    CustomFieldGrid* m_grid;
    mutable QPointer<QLineEdit> m_open;
};

}  // namespace

CustomFieldGrid::CustomFieldGrid(CustomFieldOwner owner, QWidget* parent)
    : QTableView(parent), m_owner(std::move(owner)), m_model(new CustomFieldModel(this)) {
    setObjectName(QStringLiteral("DrawGridCustom"));
    setAccessibleName(QStringLiteral("Custom Fields"));
    setModel(m_model);
    setItemDelegate(new CustomFieldDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    setColumnWidth(0, kLabelWidth);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any trigger, such as focus, a click or a key, opens the editor. With Tab key navigation off,
    // Tab leaves the grid instead of moving between cells.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid stays hidden until the definitions give it rows.
    hide();
}

void CustomFieldGrid::setDataSource(DataSource* source) {
    m_source = source;
    m_model->setSource(source);
}

void CustomFieldGrid::loadDefinitions(TFileForm& files) {
    auto defs = LoadCustomFieldDefs(files, m_owner.file);
    // With no definitions loaded, an empty set is used, which hides the grid.
    setDefinitions(defs ? *defs : CustomFieldDefs{});
}

void CustomFieldGrid::setDefinitions(const CustomFieldDefs& defs) {
    // A cell being typed is stored under the old definitions before the rows change.
    endEdit();
    m_defs = defs;
    // The row count depends on the owner's window kind and its number of CUSTOM fields.
    const int rows = CustomFieldRows(m_defs, m_owner.patientWindow, m_owner.fieldCount);
    m_model->setRows(rows);
    setVisible(rows > 0);
    if (rows > 0) {
        setCurrentIndex(m_model->index(0, 1));
        widenValueColumn();
    }
}

int CustomFieldGrid::rowsShown() const {
    return m_model->rowCount();
}

void CustomFieldGrid::endEdit() {
    QLineEdit* editor = static_cast<CustomFieldDelegate*>(itemDelegate())->openEditor();
    if (!editor) return;
    // `commitData` runs the delegate's `setModelData`, which stores the text only if it was
    // modified; closing with NoHint leaves the current cell where it is.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void CustomFieldGrid::storeText(int row, const QString& typed) {
    // Nothing is stored without an active source or for a row outside the rows shown.
    if (!m_source || !m_source->isActive() || row < 0 || row >= rowsShown()) return;
    db::Cursor* cursor = m_source->cursor();
    // Through the data source, so that the window's controls see the row go into edit.
    if (!m_source->isEditing()) {
        const db::Status s = m_source->edit();
        if (!s) {
            // A row locked elsewhere gives the owner's in-use message; other failures show the
            // status's own message.
            Messages::error(s.kind() == db::ErrorKind::Locked
                                ? m_owner.inUseMessage
                                : RuleOutcome::failed(s).message);
            return;
        }
    }
    const RuleOutcome stored =
        StoreCustomFieldText(*cursor, row + 1, m_defs[size_t(row)], typed, m_owner.inUseMessage);
    if (!stored) {
        Messages::error(stored.message);
        return;
    }
    // Tells the source which field was written, so the window's controls can follow the change.
    m_source->fieldWritten(cursor->fieldIndex("CUSTOM" + std::to_string(row + 1)), nullptr);
}

void CustomFieldGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    widenValueColumn();
}

void CustomFieldGrid::widenValueColumn() {
    setColumnWidth(0, kLabelWidth);
    // The value column takes the rest of the viewport, but never less than 40: a 300-pixel
    // viewport gives 120, and a 200-pixel one gives 40.
    setColumnWidth(1, qMax(40, viewport()->width() - kLabelWidth));
}

}  // namespace tolvenix::ui

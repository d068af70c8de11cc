/*
 * Shows and edits an employee's insurance-ID rows. ProviderIdModel maps four columns onto cursor
 * fields. The Name column shows INS_CODE converted to the company's name through a Contact cursor,
 * opened lazily, and a cache that every model reset empties. The Signature column shows T as Yes
 * and anything else as No. Codes are stored trimmed and upper-cased. ProviderIdDelegate gives the
 * Signature column a Yes/No combo box, and the Code column a line edit with an auto-fill hint
 * whose shown proposal is taken when the cell is left.
 */
#include "patients/ui/employee/provider_id_grid.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/ui/kit/auto_fill.h"
#include "patients/keys/key_builder.h"

namespace tolvenix::ui {

ProviderIdModel::ProviderIdModel(TFileForm& files, DataSource* source, QObject* parent)
    : CursorTableModel(source,
                       {{QStringLiteral("INS_CODE"), QStringLiteral("Insurance Code")},
                        {QStringLiteral("INS_CODE"), QStringLiteral("Insurance Name"), true},
                        {QStringLiteral("SIG_CERT"), QStringLiteral("Signature Required on Claims")},
                        {QStringLiteral("PROV_ID"), QStringLiteral("Provider ID")}},
                       parent),
      m_files(files) {
    // A company renamed meanwhile shows its new name when the rows are read again.
    connect(this, &QAbstractItemModel::modelReset, this, [this] {
        m_names.clear();
        // Failure tracking also starts a new pass, alongside the emptied name cache.
        m_failures.newPass();
    });
}

ProviderIdModel::~ProviderIdModel() = default;

QString ProviderIdModel::companyName(const QString& code) const {
    const QString key = code.trimmed();
    // A blank code gives an empty name without any lookup.
    if (key.isEmpty()) return QString();
    // Codes that were not found are cached with an empty name, so they are not searched for again
    // until the next reset.
    if (auto it = m_names.constFind(key); it != m_names.constEnd()) return *it;
    // The Contact file is opened once, with shared access, on the first lookup that needs it.
    if (!m_contacts) {
        auto opened = db::Cursor::open(
            QFile::encodeName(AssignTableFile(m_files, TableNo::Contact)).toStdString(),
            db::AccessMode::Shared);
        // On an open failure the empty name is returned without being cached.
        if (m_failures.failed(opened.status())) return QString();
        m_contacts = std::move(*opened);
    }
    const QString name = m_failures.found(FindCode(*m_contacts, "CODE", "CODE", key))
                             ? QString::fromStdString(m_contacts->asString("COMPANY"))
                             : QString();
    m_names.insert(key, name);
    return name;
}

void ProviderIdModel::releaseLookups() {
    m_names.clear();
    // The next lookup opens the Contact file again.
    m_contacts.reset();
}

QVariant ProviderIdModel::data(const QModelIndex& index, int role) const {
    const QVariant value = CursorTableModel::data(index, role);
    // Only the display and edit roles are converted; other roles pass through as read.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return value;
    if (index.column() == ColumnName) return companyName(value.toString());
    if (index.column() == ColumnSignature) {
        // Any stored value other than "T", including an empty one, shows as No.
        return value.toString() == QLatin1String("T") ? QStringLiteral("Yes") : QStringLiteral("No");
    }
    return value;
}

bool ProviderIdModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (index.column() == ColumnSignature) {
        return CursorTableModel::setData(
            index, value.toString() == QLatin1String("Yes") ? QStringLiteral("T") : QStringLiteral("F"),
            role);
    }
    if (index.column() == ColumnCode) {
        // Example: " ab12 " is stored as "AB12". The Name cell is then reported changed so that it
        // shows the new code's company.
        const bool done = CursorTableModel::setData(index, value.toString().trimmed().toUpper(), role);
        emit dataChanged(index.siblingAtColumn(ColumnName), index.siblingAtColumn(ColumnName));
        return done;
    }
    return CursorTableModel::setData(index, value, role);
}

ProviderIdDelegate::ProviderIdDelegate(TFileForm& files, TAutoFillPanel* panel, QObject* parent)
    : QStyledItemDelegate(parent), m_files(files), m_panel(panel) {}

QWidget* ProviderIdDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    if (index.column() == ProviderIdModel::ColumnSignature) {
        auto* box = new QComboBox(parent);
        box->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
        return box;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor);
        edit && index.column() == ProviderIdModel::ColumnCode) {
        // Codes are at most 10 characters long.
        edit->setMaxLength(10);
        new AutoFillHint(edit, m_files.Contact, TableNo::Contact, m_panel, AutoFillRight,
                         QStringLiteral("I"));
    }
    return editor;
}

void ProviderIdDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // The edit role already gives "Yes" or "No" through data(), matching the combo's items.
        box->setCurrentText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void ProviderIdDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // The combo's text goes back through setData, which stores it as T or F.
        model->setData(index, box->currentText());
        return;
    }
    // The hint shown when the cell is left gives its proposal.
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && m_panel && m_panel->isVisible()) {
        AcceptAutoFill(edit, m_panel);
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace tolvenix::ui

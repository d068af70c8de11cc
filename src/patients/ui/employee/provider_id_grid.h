#pragma once

#include <QHash>
#include <QStyledItemDelegate>
#include <memory>

#include "core/data/engine_failure.h"
#include "core/ui/kit/cursor_table_model.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TAutoFillPanel;

inline const QString kDeleteProviderIdQuestion = QStringLiteral("Delete insurance ID record?");

// The provider-ID rows of one employee: the insurance code, the company's name read from the
// contact file, "Yes"/"No" for the signature flag, the identifier.
class ProviderIdModel : public CursorTableModel {
    Q_OBJECT
public:
    enum Column { ColumnCode, ColumnName, ColumnSignature, ColumnId };

    ProviderIdModel(TFileForm& files, DataSource* source, QObject* parent = nullptr);
    ~ProviderIdModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The company name of an insurance code, empty when there is none.
    QString companyName(const QString& code) const;
    // Forgets the names and lets go of the contact file, so a closed window holds no table;
    // the next look-up opens it again.
    void releaseLookups();

private:
    TFileForm& m_files;
    mutable std::unique_ptr<db::Cursor> m_contacts;
    mutable QHash<QString, QString> m_names;
    // A company that could not be read shows no name; reported once a fetch, after drawing.
    mutable DrawnFailure m_failures{this};
};

// Editors of the grid: the insurance code with the look-up hint over the insurance companies,
// and the Yes/No choice of the signature column.
class ProviderIdDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ProviderIdDelegate(TFileForm& files, TAutoFillPanel* panel, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    TFileForm& m_files;
    TAutoFillPanel* m_panel;
};

}  // namespace tolvenix::ui

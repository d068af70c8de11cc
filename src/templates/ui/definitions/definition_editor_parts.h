#pragma once

#include <QComboBox>
#include <QFont>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "tolvenix/db/cursor.h"

class QLineEdit;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DataSource;

// A window's own cursor on the file of a practice table, opened shared.
db::Result<std::unique_ptr<db::Cursor>> OpenOwnCursor(TFileForm& files, int table);

// The logical files the column report editor offers, and those of the form editor.
const QStringList& ColumnReportFileNames();
const QStringList& FormDefinitionFileNames();
const QStringList& FilterOperatorNames();

// A list box that fills itself again just before its list drops down.
class DropDownBox : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    std::function<void()> BeforeDropDown;
    void showPopup() override;
};

// The fields of a logical file, each shown by its dictionary description (the bare name when it
// has none) with the name as the item's value; a bound box shows its field again.
void FillFieldBox(QComboBox* box, TFileForm& files, const QString& logicalFile);
// A field shown by its description (its name when it has none or is not a field of the file).
QString FieldDescription(TFileForm& files, const QString& logicalFile, const QString& field);
// The index tags of the table a logical file stands for; empty for a name that is no file.
void FillIndexBox(QComboBox* box, TFileForm& files, const QString& logicalFile);

// The font dialog the editors open; tests replace it. Nothing when it is cancelled.
using FontChooser = std::function<std::optional<QFont>(QWidget* parent, const QFont& start)>;
FontChooser& DefinitionFontChooser();
// Opens the font dialog on the font held in the three fields of the source's row (name, size in
// points, style bits: bold 1, italic 2, underline 4, strike-out 8); a chosen font is stored and
// the row posted at once. False when cancelled or not stored (the error has been shown).
bool ChooseDefinitionFont(QWidget* parent, DataSource* source, const QString& nameField,
                          const QString& sizeField, const QString& styleField);

// The primary file with its index and the five joined files of a definition, bound to `source`.
class DefinitionFilesPage : public QWidget {
    Q_OBJECT
public:
    DefinitionFilesPage(TFileForm& files, DataSource* source, const QStringList& fileNames,
                        QWidget* parent = nullptr);
    // The primary file and the joined files that are filled in, in that order.
    QStringList chosenFiles() const;
    // Fills the key field lists for the files of the current row, the stored fields shown.
    void refill();

    DropDownBox* ComboPriFile;
    DropDownBox* ComboPriKey;
    std::array<DropDownBox*, 5> ComboSecFile{}, ComboSecKey{}, ComboRelFile{}, ComboRelKey{};

private:
    TFileForm& m_files;
};

// Five default filters (file, field, operator, value). The operator lists are not bound: they are
// loaded from the row by refill() and written by the caller before the row is posted.
class DefinitionFiltersPage : public QWidget {
    Q_OBJECT
public:
    DefinitionFiltersPage(TFileForm& files, DataSource* source, std::function<QStringList()> chosenFiles,
                          QWidget* parent = nullptr);
    void refill();
    // The chosen operator of each row, -1 where none is chosen.
    std::array<int, 5> operators() const;

    std::array<DropDownBox*, 5> ComboFile{}, ComboField{};
    std::array<QComboBox*, 5> ComboOperator{};
    std::array<QLineEdit*, 5> EditValue{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void operatorChanged();

    TFileForm& m_files;
    DataSource* m_source;
};

}  // namespace tolvenix::ui

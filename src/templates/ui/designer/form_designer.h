#pragma once

#include <QDialog>
#include <QString>
#include <QUndoStack>
#include <memory>
#include <optional>

#include "tolvenix/db/cursor.h"

class QAction;

namespace tolvenix {
class TFileForm;
class TemplateDesign;
}  // namespace tolvenix

namespace tolvenix::ui {

class DesignCanvas;
class TFormPalette;

// Opens the designer on the stored report definition `code` (its FORMDATA) and returns when
// it closes; saving writes the definition's FORMDATA back.
void OpenFormDesigner(QWidget* parent, TFileForm& files, const QString& code);

inline const QString kNoItemSelectedMessage = QStringLiteral("No item is currently selected on the form.");
inline const QString kDefinitionInUseMessage =
    QStringLiteral("The report definition is in use on another workstation.");
inline const QString kSaveChangesQuestion = QStringLiteral("Save Changes to Form?");

// "Tolvenix Form Designer": the template of one report definition as a page of movable items.
class TFormDesigner : public QDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Tolvenix Form Designer");
    static constexpr int kHelpContext = 34;

    // `header` is a cursor of the designer's own on the report definitions; the template is
    // the definition's FORMDATA as read.
    TFormDesigner(TFileForm& files, std::unique_ptr<db::Cursor> header, const QString& code,
                  const QString& formData, QWidget* parent = nullptr);
    ~TFormDesigner() override;

    // Writes the changed items into the template and stores it; whether it was stored.
    bool SaveForm();
    // "&Properties": the dialog of the first selected item.
    void Properties();
    // "Lock  Item(s)" and "Unlock &Item(s)": the selected texts stop or start following the line.
    void LockItems(bool lock);
    void Exit() { close(); }
    // "Show Form &Detail": saves and closes; the caller then shows the definition's editor at
    // DetailLine (from 1; 0 when no item was selected).
    void ShowDetail();
    int DetailLine = -1;  // -1: no detail asked for

    TemplateDesign& design() { return *m_design; }
    DesignCanvas* canvas() const { return m_canvas; }
    TFormPalette* palette() const { return m_palette; }
    QUndoStack& undoStack() { return m_undo; }

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override { close(); }

private:
    QAction* addCommand(const QString& text, const QKeySequence& key, const char* name);
    void addSeparator();
    void placePalette();
    void followWithPalette();
    bool placeItem(QPointF at);
    void textProperties(int id);
    void boxProperties(int id);
    void imageProperties(int id);

    TFileForm& m_files;
    std::unique_ptr<db::Cursor> m_header;
    QString m_code;
    std::unique_ptr<TemplateDesign> m_design;
    QUndoStack m_undo;
    DesignCanvas* m_canvas;
    TFormPalette* m_palette;
    bool m_paletteShown = false;
    std::optional<QPoint> m_palettePlaced;  // where the palette was put, until the user moves it
    bool m_saved = false;  // saved on the way to the editor: no question on closing
};

}  // namespace tolvenix::ui

#pragma once

#include <QString>
#include <memory>

#include "core/ui/shell/child_form.h"
#include "tolvenix/db/cursor.h"

class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QStatusBar;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DataSource;
class DefinitionFilesPage;
class DefinitionFiltersPage;

// What the two definition editors share: their own cursor on the definitions (code order) with
// its data source, the files and filters pages, the navigator, "&Search", "&New", "&Delete",
// "&OK" and "&Cancel", and the status line with the code and description. Kept: closing hides
// the window and closes its cursor.
class TDefinitionEditor : public TChildForm {
    Q_OBJECT
public:
    TDefinitionEditor(TFileForm& files, const QStringList& fileNames, QWidget* parent);
    ~TDefinitionEditor() override;

    // Opens the cursor on the definition the shared cursor stands on and shows the window.
    void FormSetup();
    // Moves to the definition with this code (a pending edit posted first); false when none.
    bool ShowDefinition(const QString& code);
    void SearchClick();
    void NewClick();
    void DeleteClick();
    // Posts a pending edit and closes; an edit that will not post keeps the window open.
    void OKClick();
    void CancelClick();

    DataSource* Source() const { return m_source; }
    db::Cursor* TableHeader() const { return m_header.get(); }
    QString CurrentCode() const;

    DefinitionFilesPage* FilesPage;
    DefinitionFiltersPage* FiltersPage;
    QTabWidget* Pages;
    QPushButton* BitBtnSearch;
    QPushButton* BitBtnNew;
    QPushButton* BitBtnDelete;
    QPushButton* BitBtnOK;
    QPushButton* BitBtnCancel;
    QStatusBar* StatusBar1;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Puts the window's body (the pages and what else it shows) above the buttons.
    void setBody(QWidget* body, int helpContext);
    // After the window moved to another definition (or the same one was read again).
    virtual void definitionChanged();
    // Before the definition is posted: the operators, and what the editor adds.
    virtual db::Status beforePost(db::Cursor& header);
    // Before the window's own definition is deleted or the window closes.
    virtual void releaseDefinition() {}
    // Posts what is in edit; false (the error shown) when it will not post.
    virtual bool postPending();

    TFileForm& m_files;

private:
    bool openCursor();
    void moved();

    std::unique_ptr<db::Cursor> m_header;
    DataSource* m_source;
    QWidget* m_content;
};

}  // namespace tolvenix::ui

/*
 * Opens a report definition's template in a maximised modal designer and, once it closes, can pass
 * the user on to the definition's line editor. OpenFormDesigner gives the designer its own cursor
 * on the report header table and reads FORMDATA through it. When the designer asks for detail, it
 * finds the definition on the shared header cursor and opens the form or statement editor at the
 * chosen line. Inside, the TemplateDesign holds the items, the canvas shows and changes them
 * through the undo stack, and the palette's pressed tool decides what a click on the canvas adds.
 * Saving writes the design back through the designer's own cursor and marks the undo stack clean.
 */
#include "templates/ui/designer/form_designer.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/shell/help.h"
#include "core/data/engine_failure.h"
#include "core/shell/messages.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/shell/main_form.h"
#include "templates/report_definition.h"
#include "templates/designer/report_formdata.h"
#include "templates/designer/template_design.h"
#include "templates/ui/definitions/custom_form_form.h"
#include "templates/ui/definitions/custom_statement_form.h"
#include "templates/ui/designer/design_canvas.h"
#include "templates/ui/designer/form_palette.h"

namespace tolvenix::ui {

void OpenFormDesigner(QWidget* parent, TFileForm& files, const QString& code) {
    auto opened = db::Cursor::open(
        QFile::encodeName(AssignTableFile(files, TableNo::ReportHeader)).toStdString(), db::AccessMode::Shared);
    // When the table cannot be opened or FORMDATA cannot be read, the status is shown and no
    // designer opens.
    if (!opened) {
        Messages::statusError(opened.status());
        return;
    }
    std::unique_ptr<db::Cursor> header = std::move(*opened);
    auto formData = ReadFormData(*header, code);
    if (!formData) {
        Messages::statusError(formData.status());
        return;
    }
    TFormDesigner designer(files, std::move(header), code, *formData, parent);
    designer.setWindowState(Qt::WindowMaximized);
    designer.exec();
    // DetailLine keeps -1 unless ShowDetail closed the designer; only then is an editor opened.
    if (designer.DetailLine < 0) return;
    // The editors show the definition the shared cursor stands on.
    TMainForm* main = MainForm();
    db::Cursor* shared = files.ReportHeader.get();
    // Without a shared cursor the definition counts as not found and nothing more happens.
    auto found = shared ? FindReportDefinition(*shared, code) : db::Result<bool>(false);
    if (!main || !FoundOrReported(found)) return;
    // A Form design goes to the custom form editor and any other kind to the statement editor;
    // when EnsureForm gives back another type, no line is selected.
    if (designer.design().kind() == DesignKind::Form) {
        if (auto* form = qobject_cast<TCustomFormForm*>(main->EnsureForm(TCustomFormForm::FormNumber))) {
            form->LineToSelect = designer.DetailLine;
            form->FormSetup();
        }
    } else if (auto* form = qobject_cast<TCustomStatementForm*>(main->EnsureForm(TCustomStatementForm::FormNumber))) {
        form->LineToSelect = designer.DetailLine;
        form->FormSetup();
    }
}

TFormDesigner::TFormDesigner(TFileForm& files, std::unique_ptr<db::Cursor> header, const QString& code,
                             const QString& formData, QWidget* parent)
    : QDialog(parent), m_files(files), m_header(std::move(header)), m_code(code),
      m_design(std::make_unique<TemplateDesign>(formData)) {
    setObjectName("FormDesigner");
    setWindowTitle(kCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    SetHelpContext(this, kHelpContext);
    m_canvas = new DesignCanvas(*m_design, m_undo, this);
    // The canvas calls this on a click; the answer tells whether an item was added.
    m_canvas->placeAt = [this](QPointF at) { return placeItem(at); };
    // Each action added to the canvas also becomes an entry of its right-click menu.
    m_canvas->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_canvas);

    m_palette = new TFormPalette(this);

    connect(addCommand(QStringLiteral("&Properties"), Qt::Key_F5, "MenuProperties"), &QAction::triggered,
            this, &TFormDesigner::Properties);
    connect(addCommand(QStringLiteral("Show Component &Toolbar"), Qt::Key_F11, "MenuToolbar"),
            &QAction::triggered, m_palette, &QWidget::show);
    connect(addCommand(QStringLiteral("Show Form &Detail"), Qt::Key_F9, "MenuDetail"), &QAction::triggered,
            this, &TFormDesigner::ShowDetail);
    // Separators are added to the canvas only, so they just divide its right-click menu.
    addSeparator();
    connect(addCommand(QStringLiteral("Lock  Item(s)"), Qt::Key_F6, "MenuLock"), &QAction::triggered, this,
            [this] { LockItems(true); });
    connect(addCommand(QStringLiteral("Unlock &Item(s)"), Qt::Key_F7, "MenuUnlock"), &QAction::triggered,
            this, [this] { LockItems(false); });
    connect(addCommand(QStringLiteral("&Delete"), Qt::Key_Delete, "MenuDelete"), &QAction::triggered,
            m_canvas, &DesignCanvas::deleteSelected);
    addSeparator();
    // Undo and Redo come from the stack, so their enabled state follows what is left to undo or
    // redo.
    QAction* undo = m_undo.createUndoAction(this, QStringLiteral("&Undo"));
    undo->setObjectName("MenuUndo");
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_undo.createRedoAction(this, QStringLiteral("&Redo"));
    redo->setObjectName("MenuRedo");
    // Ctrl+Y is kept beside the platform's standard Redo key.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    for (QAction* a : {undo, redo}) {
        addAction(a);
        m_canvas->addAction(a);
    }
    addSeparator();
    QAction* help = addCommand(QStringLiteral("&Help"), QKeySequence(), "MenuHelp");
    help->setEnabled(HelpAvailable());
    connect(help, &QAction::triggered, this, [] { ShowHelp(kHelpContext); });
    connect(addCommand(QStringLiteral("&Save"), Qt::Key_F12, "MenuSave"), &QAction::triggered, this,
            &TFormDesigner::SaveForm);
    // Escape runs Exit, which closes through closeEvent and so asks about saving; reject does the
    // same.
    connect(addCommand(QStringLiteral("E&xit"), Qt::Key_Escape, "MenuExit"), &QAction::triggered, this,
            &TFormDesigner::Exit);
}

TFormDesigner::~TFormDesigner() = default;

// The window shortcut context lets the key work wherever focus is in the designer, not only on the
// canvas.
QAction* TFormDesigner::addCommand(const QString& text, const QKeySequence& key, const char* name) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    m_canvas->addAction(action);
    return action;
}

void TFormDesigner::addSeparator() {
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    m_canvas->addAction(separator);
}

void TFormDesigner::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing scrolls the page and places the palette; later showings leave both as
    // they are.
    if (m_paletteShown) return;
    m_paletteShown = true;
    // The page opens at its top left.
    m_canvas->ensureVisible(QRectF(m_canvas->sceneRect().topLeft(), QSizeF(1, 1)));
    m_palette->adjustSize();
    placePalette();
    m_palette->show();
}

// At the screen's right edge, clear of a vertical scroll bar, 6 pixels below the page's top.
void TFormDesigner::placePalette() {
    // Without a screen, the dialog's own geometry is used as the area.
    const QRect screenArea = screen() ? screen()->availableGeometry() : geometry();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int pageTop = m_canvas->viewport()->mapToGlobal(QPoint(0, 0)).y();
    // With a screen right edge at 1919, a palette 200 wide and a 16 pixel scroll bar, the
    // palette's left is 1919 - 200 - 6 - 16 = 1697.
    m_palette->move(screenArea.right() - m_palette->width() - 6 - bar, pageTop + 6);
    // Remembered so followWithPalette can tell whether the user has moved the palette since.
    m_palettePlaced = m_palette->pos();
}

// A window manager maximises the designer after it was shown: the palette follows the page
// until the user moves it.
void TFormDesigner::followWithPalette() {
    // Once the palette is no longer where placePalette put it, the user moved it and it stays
    // there.
    if (m_palettePlaced && m_palette->isVisible() && m_palette->pos() == *m_palettePlaced)
        placePalette();
}

void TFormDesigner::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    followWithPalette();
}

void TFormDesigner::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    followWithPalette();
}

void TFormDesigner::ShowDetail() {
    // A failed save leaves the designer open with DetailLine unchanged.
    if (!SaveForm()) return;
    const std::vector<int> selected = m_canvas->selectedIds();
    DetailLine = selected.empty() ? 0 : std::max(0, m_design->lineOf(selected.front()) + 1);
    // Already saved, so closeEvent does not ask again.
    m_saved = true;
    close();
}

void TFormDesigner::closeEvent(QCloseEvent* event) {
    // The question is asked whenever ShowDetail did not close the designer; Cancel, or Yes with a
    // save that fails, keeps it open.
    if (!m_saved) {
        const MessageAnswer answer = Messages::confirm(kSaveChangesQuestion, MessageButtons::YesNoCancel);
        if (answer == MessageAnswer::Cancel || (answer == MessageAnswer::Yes && !SaveForm())) {
            event->ignore();
            return;
        }
    }
    m_palette->close();
    event->accept();
    // Ends exec in OpenFormDesigner with Accepted.
    QDialog::done(QDialog::Accepted);
}

bool TFormDesigner::SaveForm() {
    // The wait cursor is restored before any message, so the message is not shown under it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const db::Status stored = StoreFormData(*m_header, m_code, m_design->save());
    QApplication::restoreOverrideCursor();
    if (!stored) {
        // A locked record gets the in-use message; any other failure shows the storage's own
        // message.
        Messages::error(stored.kind() == db::ErrorKind::Locked
                            ? kDefinitionInUseMessage
                            : QString::fromStdString(stored.message()));
        return false;
    }
    // The clean mark records this point of the undo history as saved.
    m_undo.setClean();
    return true;
}

void TFormDesigner::LockItems(bool lock) {
    const std::vector<int> ids = m_canvas->selectedIds();
    if (ids.empty()) {
        Messages::error(kNoItemSelectedMessage);
        return;
    }
    // The macro makes the whole lock or unlock one step of Undo.
    m_undo.beginMacro(lock ? QStringLiteral("Lock") : QStringLiteral("Unlock"));
    for (int id : ids) {
        DesignItem item = *m_design->item(id);
        // Only text items are locked or unlocked; boxes and pictures are skipped.
        if (item.kind != DesignItem::Text) continue;
        // Locking a following text fixes it at its kept flowTop; unlocking a fixed text keeps its
        // y in flowTop, so a later lock brings it back there.
        if (lock && item.defaultTop) item.y = item.flowTop;
        if (!lock && !item.defaultTop) item.flowTop = item.y;
        item.defaultTop = !lock;
        m_canvas->changeItem(id, item, QStringLiteral("Lock"));
    }
    m_undo.endMacro();
}

bool TFormDesigner::placeItem(QPointF at) {
    QToolButton* tool = m_palette->down();
    // With no palette tool pressed nothing is added, and the canvas is told so.
    if (!tool) return false;
    DesignItem item;
    // The item goes at the clicked point, in the section that holds its y, one unit wide; the
    // property edits show these values as inches.
    item.section = m_design->sectionAt(at.y());
    item.x = at.x();
    item.y = at.y();
    item.width = 1;
    if (tool == m_palette->SpeedButtonText) {
        item.kind = DesignItem::Text;
        item.literal = true;
        item.text = QStringLiteral("Text");
        // The font is the first listed one, or the number of font 0 when none are listed.
        item.font = m_design->fonts().empty() ? m_design->fontNumber(m_design->font(0))
                                              : m_design->fonts().front().Number;
        // Height is the font size in points over 72: 12 point text is about 0.1667 high.
        item.height = m_design->font(item.font).Size / 72.0;
    } else if (tool == m_palette->SpeedButtonBox) {
        item.kind = DesignItem::Box;
        item.height = 0.5;
    } else {
        item.kind = DesignItem::Image;
        item.height = 1;
    }
    m_palette->raiseAll();
    m_canvas->addItem(item);
    return true;
}

}  // namespace tolvenix::ui

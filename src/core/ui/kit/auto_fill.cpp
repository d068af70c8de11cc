/*
 * Runs the look-up hint for edits. ShowAutoFill searches the table for the edit's text, sizes and
 * places the panel, and stores the proposed code in the program-wide AutoFillValue. When the edit
 * loses the focus while the panel is shown, AcceptAutoFill or AcceptAutoFillDB copies that value
 * into a plain edit or a bound field. AutoFillHint ties these to one edit. Because AutoFillValue
 * is shared, an accept uses whatever the last successful ShowAutoFill stored.
 */
#include "core/ui/kit/auto_fill.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "core/data/auto_fill_search.h"
#include "core/data/engine_failure.h"
#include "core/kit/enter_key_rule.h"
#include "core/shell/messages.h"
#include "core/ui/kit/links/field_link.h"

namespace tolvenix::ui {

QString AutoFillValue;

namespace {

constexpr double kBelowFactor = 1.1;
constexpr int kLabelLeft = 8;
constexpr int kLabelTop = 4;
constexpr int kLabelGap = 2;

int textWidth(const QLabel* label) {
    return label->fontMetrics().horizontalAdvance(label->text());
}

// The panel's top-left corner on the screen for a placement.
QPoint panelPosition(const QLineEdit* edit, int placement, int panelWidth) {
    const QPoint corner = edit->mapToGlobal(QPoint(0, 0));
    const int x = corner.x(), y = corner.y(), w = edit->width(), h = edit->height();
    // The panel's top goes 1.1 edit heights down: a 22-pixel edit puts it 24 pixels (lround of
    // 24.2) below the edit's top.
    const int below = y + int(std::lround(kBelowFactor * h));
    switch (placement) {
        case AutoFillBelow:
            return {x, below};
        case AutoFillBelowRight:
            // The x is clamped at 0: with x 10, width 100 and a 150-wide panel, -40 becomes 0.
            return {std::max(0, x + w - panelWidth), below};
        default:
            return {x + w + kAutoFillRightGap, y};
    }
}

// A panel is never cut off at its window's edge: a window it is the client of grows to hold it;
// inside a smaller area the panel moves left, as far as the area's left edge.
void keepInside(QWidget* panel, QWidget* host) {
    constexpr int kMargin = 8;
    const int right = panel->x() + panel->width() + kMargin;
    // For example, a panel at x 300 and 200 wide needs 508. A 450-wide window grows to 508, while
    // a 450-wide child area moves the panel to x 242.
    if (right <= host->width()) return;
    if (host->isWindow()) {
        // Both limits are raised so the resize can reach the new width even when the window's
        // width was fixed.
        host->setMaximumWidth(std::max(host->maximumWidth(), right));
        host->setMinimumWidth(std::max(host->minimumWidth(), right));
        host->resize(right, host->height());
        return;
    }
    panel->move(std::max(0, host->width() - panel->width() - kMargin), panel->y());
}

}  // namespace

TAutoFillPanel::TAutoFillPanel(QWidget* parent)
    : QFrame(parent), m_found(new QLabel(this)), m_keys(new QLabel(AutoFillEnterKeys, this)) {
    setObjectName(QStringLiteral("PanelAutoFill"));
    m_found->setObjectName(QStringLiteral("LabelAutoFill"));
    m_keys->setObjectName(QStringLiteral("LabelAutoDesc"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // Only shown, never clicked: a click on it reaches the control it lies over.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    setPalette(colours);
    const int line = m_found->fontMetrics().height();
    m_found->move(kLabelLeft, kLabelTop);
    m_keys->move(kLabelLeft, kLabelTop + line + kLabelGap);
    m_keys->adjustSize();
    // The height holds two label lines, the top inset above each and the gap between them. The
    // first width fits the keys line.
    resize(textWidth(m_keys) + 2 * kLabelLeft, 2 * (kLabelTop + line) + kLabelGap);
    hide();
}

void ShowAutoFill(QLineEdit* edit, db::Cursor* table, int tableNumber, const QString& typeFilter,
                  int placement, QLabel* keyLabel, QLabel* foundLabel, QWidget* panel) {
    // The keys line follows TrapEnter at each call, so it names Enter or Tab as that setting
    // stands now.
    keyLabel->setText(TrapEnter() ? AutoFillEnterKeys : AutoFillTabKeys);
    const AutoFillMatch match =
        table ? FindAutoFill(*table, tableNumber, edit->text(), typeFilter) : AutoFillMatch{};
    if (!match.found) {
        panel->hide();
        ReportFailure(match.failure);
        return;
    }
    foundLabel->setText(match.text);
    foundLabel->adjustSize();
    keyLabel->adjustSize();
    // The width is the wider label plus the labels' left inset (kLabelLeft in a TAutoFillPanel) on
    // both sides.
    const int width = std::max(textWidth(keyLabel), textWidth(foundLabel)) + 2 * keyLabel->x();
    panel->resize(width, panel->height());
    const QPoint screen = panelPosition(edit, placement, width);
    QWidget* host = panel->parentWidget();
    // The screen point is mapped into the parent's coordinates, because move on a child widget
    // takes parent coordinates.
    panel->move(host ? host->mapFromGlobal(screen) : screen);
    if (host) keepInside(panel, host);
    panel->show();
    // raise puts the panel above any sibling controls it overlaps.
    panel->raise();
    // AutoFillValue is set only when a record is found. A failed search leaves the old value but
    // hides the panel, so no accept uses it.
    AutoFillValue = match.code;
}

void ShowAutoFill(QLineEdit* edit, db::Cursor* table, int tableNumber, const QString& typeFilter,
                  int placement, TAutoFillPanel* panel) {
    ShowAutoFill(edit, table, tableNumber, typeFilter, placement, panel->LabelAutoDesc(),
                 panel->LabelAutoFill(), panel);
}

void AcceptAutoFill(QLineEdit* edit, QWidget* panel) {
    if (panel->isHidden()) return;
    panel->hide();
    // The text is rewritten only when its trimmed form differs, so text that already holds the
    // code, blanks aside, is left alone.
    if (edit->text().trimmed() != AutoFillValue) edit->setText(AutoFillValue);
}

void AcceptAutoFillDB(QLineEdit* dataEdit, QWidget* panel) {
    if (panel->isHidden()) return;
    // A bound edit writes the field through its data source by field name. An edit with no link or
    // no data source writes nothing, but the panel is still hidden.
    if (FieldLink* link = FieldLink::of(dataEdit); link && link->dataSource()) {
        const db::Status s = link->dataSource()->setFieldText(link->fieldName(), AutoFillValue);
        if (!s) Messages::statusError(s);
    }
    panel->hide();
}

AutoFillHint::AutoFillHint(QLineEdit* edit, HintTable table, int tableNumber,
                           TAutoFillPanel* panel, int placement, const QString& typeFilter)
    : QObject(edit),
      m_edit(edit),
      m_table(table),
      m_tableNumber(tableNumber),
      m_panel(panel),
      m_placement(placement),
      m_typeFilter(typeFilter) {
    connect(edit, &QLineEdit::textChanged, this, &AutoFillHint::onTextChanged);
    edit->installEventFilter(this);
}

void AutoFillHint::onTextChanged() {
    // Text set while the edit lacks the focus shows no hint, and neither does any text once the
    // panel has been deleted (QPointer null).
    if (!m_panel || !m_edit->hasFocus()) return;
    ShowAutoFill(m_edit, m_table.get(), m_tableNumber, m_typeFilter, m_placement, m_panel);
}

bool AutoFillHint::eventFilter(QObject* watched, QEvent* event) {
    // The filter acts only on focus loss and never consumes the event, so the edit still receives
    // its FocusOut.
    if (watched == m_edit && event->type() == QEvent::FocusOut && m_panel) {
        // FieldLink::of decides at each focus-out whether the bound accept or the plain accept
        // runs.
        if (FieldLink::of(m_edit))
            AcceptAutoFillDB(m_edit, m_panel);
        else
            AcceptAutoFill(m_edit, m_panel);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvenix::ui

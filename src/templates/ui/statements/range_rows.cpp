/*
 * Builds grid rows of From/To edits for report ranges and wires a list button, F5 and auto-fill
 * hints for rows that have a list. m_pickers maps each list edit to its list kind, to its partner
 * "To" edit when it is a "From", and to the next row's "From" when it is a "To". pick() uses that
 * map to fill the edit from a chooser and move the focus on. The choosers come from
 * recordWindowLinks and may be unset, so Available() disables buttons and pick() refuses such
 * lists. RangeRows is a child of the window it serves and filters the key presses of its list
 * edits.
 */
#include "templates/ui/statements/range_rows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/lookup/lookup_list.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {

namespace {

// Used both as the button's tooltip and as its accessible name.
QString Hint(RangeList list) {
    switch (list) {
    case RangeList::Guarantors: return QStringLiteral("List all guarantors [F5]");
    case RangeList::Insurances: return QStringLiteral("List all insurance companies [F5]");
    case RangeList::Patients: return QStringLiteral("List all patients [F5]");
    case RangeList::Employees: return QStringLiteral("List all employees [F5]");
    case RangeList::Type1: return QStringLiteral("List Type 1 Codes [F5]");
    case RangeList::Type2: return QStringLiteral("List Type 2 Codes [F5]");
    }
    return {};
}

// Whether the list can be opened in this program (its window is installed).
bool Available(RangeList list, TFileForm& files) {
    const RecordWindowLinks& links = recordWindowLinks();
    switch (list) {
    case RangeList::Guarantors:
    case RangeList::Insurances: return bool(links.chooseContact);
    case RangeList::Patients: return bool(links.choosePatient);
    case RangeList::Employees: return bool(links.chooseEmployee);
    case RangeList::Type1:
    case RangeList::Type2: return bool(files.Lookup);
    }
    return false;
}

}  // namespace

RangeRows::RangeRows(TFileForm& files, QWidget* window, TAutoFillPanel* panel)
    : QObject(window), m_files(files), m_window(window), m_panel(panel) {}

std::vector<RangeRowEdits> RangeRows::addRows(QGridLayout* grid, QWidget* page, const std::vector<RangeRow>& rows) {
    std::vector<RangeRowEdits> edits;
    // New rows go below any rows already in the grid.
    int r = grid->rowCount();
    for (const RangeRow& row : rows) {
        // For example, "Pa&tients From:" becomes "Patients" and "Range of &Guarantors:" becomes
        // "Range of Guarantors". This plain text plus "from" or "to" names the edits for screen
        // readers.
        const QString plain = QString(row.caption).remove('&').remove(QStringLiteral(" From:")).remove(':');
        RangeRowEdits e;
        QLayout* cells[2];
        for (int end = 0; end < 2; ++end) {
            const QString side = end == 0 ? QStringLiteral("From") : QStringLiteral("To");
            QLineEdit* edit;
            auto* cell = new QHBoxLayout;
            cell->setSpacing(2);
            if (row.date) {
                auto* date = new DateEdit(page);
                date->setObjectName(QStringLiteral("MaskEdit%1%2").arg(row.name, side));
                // A date row uses the layout that DateEditRow builds around the date edit, so the
                // prepared empty layout is freed first.
                delete cell;
                cell = DateEditRow(page, date, plain + QLatin1Char(' ') + side.toLower());
                edit = date;
            } else {
                edit = NewUpperCodeEdit(page, QStringLiteral("Edit%1%2").arg(row.name, side), row.length);
                cell->addWidget(edit);
                if (row.list) {
                    auto* button = new QPushButton(QStringLiteral("..."), page);
                    button->setToolTip(Hint(*row.list));
                    button->setAccessibleName(Hint(*row.list));
                    // The button takes no focus, so Tab moves only between the edits.
                    button->setFocusPolicy(Qt::NoFocus);
                    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
                    // An unavailable list leaves the button disabled; F5 is still caught, but
                    // pick() then does nothing.
                    button->setEnabled(Available(*row.list, m_files));
                    connect(button, &QPushButton::clicked, this, [this, edit] { pick(edit); });
                    cell->addWidget(button);
                    // Only edits with a list are filtered, so eventFilter sees F5 just for them.
                    edit->installEventFilter(this);
                }
                cell->addStretch(1);
            }
            edit->setAccessibleName(plain + QLatin1Char(' ') + side.toLower());
            (end == 0 ? e.From : e.To) = edit;
            cells[end] = cell;
        }
        // Hints are added only for list rows and only when a panel was given. Contact and look-up
        // rows pass a type string; patient and employee rows pass an empty one.
        if (row.list && m_panel) {
            HintTable table = nullptr;
            int number = 0;
            QString type;
            switch (*row.list) {
            case RangeList::Guarantors: table = m_files.Contact, number = TableNo::Contact, type = "G"; break;
            case RangeList::Insurances: table = m_files.Contact, number = TableNo::Contact, type = "I"; break;
            case RangeList::Patients: table = m_files.Patient, number = TableNo::Patient; break;
            case RangeList::Employees: table = m_files.Employee, number = TableNo::Employee; break;
            case RangeList::Type1: table = m_files.Lookup, number = TableNo::Lookup, type = "1"; break;
            case RangeList::Type2: table = m_files.Lookup, number = TableNo::Lookup, type = "2"; break;
            }
            for (QLineEdit* edit : {e.From, e.To})
                new AutoFillHint(edit, table, number, m_panel, AutoFillRight, type);
        }
        if (row.list) {
            // A "From" remembers its "To"; a "To" has no partner until the next row is added.
            m_pickers[e.From] = {*row.list, e.To, nullptr};
            m_pickers[e.To] = {*row.list, nullptr, nullptr};
        }
        // A "To" choice moves on to this row.
        if (!edits.empty() && m_pickers.count(edits.back().To)) m_pickers[edits.back().To].next = e.From;
        auto* label = new QLabel(row.caption, page);
        label->setBuddy(e.From);
        auto* toLabel = new QLabel(QStringLiteral("To:"), page);
        toLabel->setBuddy(e.To);
        // Columns: 0 caption, 1 "From" cell, 2 "To:", 3 "To" cell.
        grid->addWidget(label, r, 0, Qt::AlignRight);
        grid->addLayout(cells[0], r, 1);
        grid->addWidget(toLabel, r, 2, Qt::AlignRight);
        grid->addLayout(cells[1], r, 3);
        edits.push_back(e);
        ++r;
    }
    // Tab goes from each "From" to its "To", then to the next row.
    for (size_t i = 0; i + 1 < edits.size(); ++i) {
        QWidget::setTabOrder(edits[i].From, edits[i].To);
        QWidget::setTabOrder(edits[i].To, edits[i + 1].From);
    }
    // The last row's "To" ends the chain, since no row follows it.
    if (!edits.empty()) QWidget::setTabOrder(edits.back().From, edits.back().To);
    return edits;
}

// Gives nullopt when the chooser is not linked or nothing is chosen. Only the patient chooser
// starts from the typed text.
std::optional<QString> RangeRows::choose(RangeList list, const QString& start) {
    const RecordWindowLinks& links = recordWindowLinks();
    switch (list) {
    case RangeList::Guarantors:
    case RangeList::Insurances:
        if (!links.chooseContact) return std::nullopt;
        return ChosenCode(links.chooseContact(
            m_window, list == RangeList::Guarantors ? ContactView::Guarantors : ContactView::Insurance, false, true,
            false));
    case RangeList::Patients:
        if (!links.choosePatient) return std::nullopt;
        return ChosenCode(links.choosePatient(m_window, start, false));
    case RangeList::Employees:
        if (!links.chooseEmployee) return std::nullopt;
        return ChosenCode(links.chooseEmployee(m_window, true));
    case RangeList::Type1:
    case RangeList::Type2: {
        if (!m_files.Lookup) return std::nullopt;
        // A look-up list made for this one use, on the one patient type.
        TLookupList lookups(m_files, list == RangeList::Type1 ? QStringLiteral("1") : QStringLiteral("2"),
                            m_window);
        // The look-up list runs modally; on accept the code is read from the Lookup cursor's
        // current record.
        lookups.exec();
        if (lookups.ResultCode() != ResultDialog::kAccept) return std::nullopt;
        return QString::fromStdString(m_files.Lookup->asString("CODE")).trimmed();
    }
    }
    return std::nullopt;
}

// Picks only for edits in m_pickers whose list is available.
void RangeRows::pick(QLineEdit* edit) {
    const auto it = m_pickers.find(edit);
    if (it == m_pickers.end() || !Available(it->second.list, m_files)) return;
    const Picker picker = it->second;
    const std::optional<QString> code = choose(picker.list, edit->text().trimmed());
    if (!code) return;
    edit->setText(*code);
    // From a "From" edit, a blank "To" gets the same code, making a one-value range, and focus
    // moves to "To". From a "To" edit, focus moves to the next row's "From".
    if (picker.to) {
        if (picker.to->text().trimmed().isEmpty()) picker.to->setText(*code);
        picker.to->setFocus();
    } else if (picker.next) {
        picker.next->setFocus();
    }
}

bool RangeRows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const auto it = m_pickers.find(edit);
        const Qt::KeyboardModifiers held = static_cast<QKeyEvent*>(event)->modifiers() &
                                           (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        // F5 opens the list only with no Shift, Ctrl or Alt held, except in patient rows, which
        // take it with any of these. The event is consumed so the edit does not also handle it.
        if (it != m_pickers.end() && (it->second.list == RangeList::Patients || held == Qt::NoModifier)) {
            pick(edit);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvenix::ui

/*
 * Runs the patient pick list over a cursor of its own, opened at each show. openCursor builds that
 * cursor, a PatientListFind and a cache of responsible-party names, then hands the cursor to the
 * data source. Each of the seven sorts sets the find label and mask. The grid shows eight fields
 * plus a composed name at position 1 and the responsible party at 3. shown() positions by
 * ListRecNo or StartText, and closing copies the order and chosen row to the form's shared patient
 * cursor before dropping the list's own cursor.
 */
#include "patients/ui/lists/patient_list.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/shell/window_factory.h"
#include "patients/records/patient_delete.h"
#include "patients/ui/lists/list_grid_model.h"
#include "patients/ui/patient_alerts.h"
#include "patients/ui/record_window.h"

namespace tolvenix::ui {

namespace {

// The item order matches PatientListSort: applySort clamps to 0..6, and shown() sets the box from
// the enum's value.
const char* const kSorts[] = {"Patient Code", "Name",        "Social Security", "Zip Code",
                              "Birth Date",   "Home Phone", "Address"};

// A phone typed into its mask, up to the last digit typed: "(555)1" of "(555)1  -    ", so
// that a number being typed finds the numbers it begins.
QString typedPhone(const QString& text) {
    // Text with no digit gives an empty string, so the find starts from the top.
    int end = int(text.size());
    while (end > 0 && !text[end - 1].isDigit()) --end;
    return text.left(end);
}

}  // namespace

TPatientList::TPatientList(TFileForm& files, WindowFactory* factory, QWidget* parent)
    : TListWindow(files, factory, QStringLiteral("Patient List"), kHelpContext, parent), m_clientNames(files, this) {
    setObjectName(QStringLiteral("PatientList"));
    for (const char* sort : kSorts) sortBox()->addItem(QLatin1String(sort));
    // The values come in the order LASTNAME, FIRSTNAME, MIDDLE; a blank middle name leaves a
    // trailing space.
    auto name = [](const QStringList& v) { return v[0] + ", " + v[1] + " " + v[2]; };
    // Names come from the m_clientNames cache, keyed by CLIENTTYPE and CLIENT. It is cleared on
    // open, delete and close, when rows may have changed.
    auto client = [this](const QStringList& v) { return m_clientNames.name(v[0], v[1]); };
    setGridModel(new ListGridModel(
        m_source,
        {{"CODE", "Patient Code"},
         {"BIRTHDATE", "Birth Date"},
         {"PHONE_HOME", "Home Phone"},
         {"ADDRESS1", "Address"},
         {"CITY", "City"},
         {"STATE", "State"},
         {"ZIP", "Zip"},
         {"SS", "Social Security"}},
        {{1, {"Patient Name", {"LASTNAME", "FIRSTNAME", "MIDDLE"}, name}},
         {3, {"Responsible Party", {"CLIENTTYPE", "CLIENT"}, client}}},
        this));
    findLabel()->setText(PatientListFind::findLabel(PatientListSort::Code));
    resize(900, 480);
}

TPatientList::~TPatientList() {
    m_source->setCursor(nullptr);
}

PatientListSort TPatientList::sort() const {
    return m_find ? m_find->sort() : PatientListSort::Code;
}

bool TPatientList::recordWindowExists() const {
    return m_factory && m_factory->hasWindow(PatientFormNumber);
}

void TPatientList::openCursor() {
    // closing resets m_cursor, so each show opens it again. A failure is reported and leaves
    // m_find null, so sorts and finds do nothing.
    if (m_cursor) return;
    auto opened = OpenPatientListCursor(m_files);
    if (ReportFailure(opened)) return;
    m_cursor = std::move(*opened);
    m_find = std::make_unique<PatientListFind>(*m_cursor);
    m_clientNames.clear();
    m_source->setCursor(m_cursor.get());
}

void TPatientList::showEvent(QShowEvent* event) {
    openCursor();
    TListWindow::showEvent(event);
}

void TPatientList::sizeColumns() {
    QTableView* view = grid();
    // A code of a name's first letters and a number fits unclipped.
    const int code = view->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW00000")) + 12;
    view->setColumnWidth(0, code);
    view->setColumnWidth(1, 200);
    view->setColumnWidth(2, 85);
    // The responsible party fills the rest; the home phone and address follow past the edge.
    view->setColumnWidth(3, qMax(120, gridRoom() - code - 285));
}

db::Status TPatientList::applySort(int index) {
    if (!m_find) return {};
    // The label and mask are set before the sort, so a mask change clears the find box, and the
    // find then runs on whatever text is left.
    const auto sort = PatientListSort(qBound(0, index, 6));
    findLabel()->setText(PatientListFind::findLabel(sort));
    setFindMask(PatientListFind::findMask(sort));
    if (db::Status s = m_find->setSort(sort); !s) return s;
    return applyFind(findEdit()->displayText());
}

db::Status TPatientList::applyFind(const QString& text) {
    if (!m_find) return {};
    // Only the home-phone sort trims the typed text.
    const QString typed = sort() == PatientListSort::HomePhone ? typedPhone(text) : text;
    return m_find->find(typed);
}

db::Status TPatientList::shown() {
    if (!m_cursor) return {};
    // A record number handed in wins over StartText.
    if (ListRecNo >= 1) return m_cursor->goTo(ListRecNo);
    if (!StartText.trimmed().isEmpty()) {
        // start may choose another sort. The box, label and mask follow it without signals, and
        // the find box is filled only for the name sort.
        auto started = m_find->start(StartText, sort());
        if (!started) return started.status();
        const QSignalBlocker quiet(sortBox());
        sortBox()->setCurrentIndex(int(*started));
        findLabel()->setText(PatientListFind::findLabel(*started));
        setFindMask(PatientListFind::findMask(*started));
        if (*started == PatientListSort::Name) {
            const QSignalBlocker quietFind(findEdit());
            findEdit()->setText(StartText.trimmed());
        }
    }
    return {};
}

void TPatientList::accepted() {
    // Alerts show for the chosen row even when OK goes on to open the record.
    if (gridRowCurrent())
        ShowPatientAlerts(m_files, QString::fromStdString(m_cursor->asString("CODE")),
                          QStringLiteral("L"));
    if (editOnOK(OpenOnOK) || !gridRowCurrent()) return;
    closeWithResult(kAccept);
}

void TPatientList::newOrEdit(bool isNew) {
    if (!m_cursor) return;
    const std::optional<uint32_t> recno = chosenRecord(isNew);
    if (!recno) return;
    if (HandBackNewEdit) {
        handBack(isNew);
        // The chosen number is left in ListRecNo for the caller, along with result 113 or 114.
        ListRecNo = *recno;
        return;
    }
    RecordWindow* window = nullptr;
    // The extra window is used only when OpenOnOK is set, the firm record has MULTI_PAT true, and
    // a maker is set.
    const bool extra = OpenOnOK && m_files.Firm && !m_files.Firm->isEmpty() &&
                       m_files.Firm->asBool("MULTI_PAT") && m_extraWindow;
    if (extra) {
        window = m_extraWindow();
    } else if (m_factory) {
        window = dynamic_cast<RecordWindow*>(m_factory->EnsureForm(PatientFormNumber));
        if (window) CallBack.Assign(window->CallBack());
    }
    openRecord(window, isNew, *recno);
}

void TPatientList::deleteRow() {
    const RuleOutcome outcome = DeletePatient(m_files, *m_cursor);
    if (!outcome) Messages::error(outcome.message);
    m_clientNames.clear();
    rowsMoved();
}

void TPatientList::closing() {
    OpenOnOK = false;
    HandBackNewEdit = false;
    StartText.clear();
    ListRecNo = 0;
    m_clientNames.clear();
    if (!m_cursor) return;
    // The shared patient cursor takes the list's order and the chosen row (none chosen: it
    // stays on its own row).
    std::string tag = m_cursor->indexName();
    // Without KeepOrder, the shared cursor goes back to CODE order.
    if (!KeepOrder) tag = "CODE";
    if (db::Cursor* shared = m_files.Patient.get())
        RestoreOrder(*shared, tag,
                     gridRowCurrent() ? m_cursor->recordNumber() : shared->recordNumber());
    // The source lets go of the cursor before the cursor is destroyed.
    m_source->setCursor(nullptr);
    m_find.reset();
    m_cursor.reset();
}

}  // namespace tolvenix::ui

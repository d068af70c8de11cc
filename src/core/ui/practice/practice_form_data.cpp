// The practice settings window's work on its two tables: opening, showing, saving, the logo.
#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabWidget>

#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/practice/practice_settings.h"
#include "core/shell/file_dialogs.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/practice/practice_form.h"
#include "core/ui/shell/child_layout.h"
#include "platform/line_devices.h"

namespace tolvenix::ui {
namespace {

using namespace PracticeSettings;

// The bitmap filter and default suffix are used by both logo dialogs; loading still accepts any
// image format QImage can read.
const QString kBitmapFilter = QStringLiteral("Bitmaps (*.bmp);;All Files (*)");
const QString kBitmapSuffix = QStringLiteral("bmp");
const QString kNotAPictureMessage = QStringLiteral("The file is not a picture: ");

// Opens a separate shared cursor on the table's file rather than using the program's shared
// cursors. On failure it shows the error and returns null.
std::unique_ptr<db::Cursor> OpenOwn(TFileForm& files, int table) {
    auto opened = db::Cursor::open(QFile::encodeName(AssignTableFile(files, table)).toStdString(),
                                   db::AccessMode::Shared);
    if (!opened) {
        Messages::error(FailureText(opened.status()));
        return nullptr;
    }
    return std::move(*opened);
}

}  // namespace

// Does nothing when both tables are already open. The custom table is opened only if the firm
// table opened. If either fails, both are closed so neither is left half-open. A failure to move
// to the first record is only reported on the status line.
bool TPracticeForm::openTables() {
    if (m_firm && m_custom) return true;
    m_firm = OpenOwn(m_files, TableNo::Firm);
    m_custom = m_firm ? OpenOwn(m_files, TableNo::CustomFields) : nullptr;
    if (!m_firm || !m_custom) {
        closeTables();
        return false;
    }
    m_firm->setBeforePost([this](db::Cursor& firm) { return firmBeforePost(firm); });
    m_custom->setBeforePost([this](db::Cursor& custom) { return customBeforePost(custom); });
    m_firmSource->setCursor(m_firm.get());
    m_customSource->setCursor(m_custom.get());
    Messages::statusError(m_firmSource->first());
    Messages::statusError(m_customSource->first());
    return true;
}

// The sources are detached before the cursors are freed, so no source keeps a pointer to a
// destroyed cursor. Run on close and on destruction, so the next FormSetup reopens the tables.
void TPracticeForm::closeTables() {
    m_firmSource->setCursor(nullptr);
    m_customSource->setCursor(nullptr);
    m_firm.reset();
    m_custom.reset();
}

// Shows nothing when the tables cannot be opened; the opening error has already been shown.
void TPracticeForm::FormSetup() {
    if (!openTables()) return;
    PageControl1->setCurrentIndex(PagePractice);
    showPracticeRecord();
    SizeChildForm(this, m_panel, nullptr);
    show();
    raise();
    if (QWidget* name = control(QStringLiteral("NAME"))) name->setFocus();
}

void TPracticeForm::showPracticeRecord() {
    showLogo();
    // One digit keeps the device's position, so only the first ten devices can be offered.
    m_devices = LineDevices::instance().deviceNames().mid(0, kMaxLineDevices);
    ComboBoxModem->clear();
    ComboBoxModem->addItems(m_devices);
    const QString options = QString::fromStdString(m_firm->asString("OPTIONS"));
    const int device = LineDevice(options);
    // A stored index past the device list falls back to the first device, or to no selection when
    // there are none. For example, a stored 7 with three devices selects device 0.
    ComboBoxModem->setCurrentIndex(device < m_devices.size() ? device : (m_devices.isEmpty() ? -1 : 0));
    ComboBoxSchedule->setCurrentIndex(
        ScheduleLocking(options) == ScheduleLock::ByAppointment ? 1 : 0);
}

// A missing, empty or unreadable picture leaves the image null. The label is cleared whenever
// FittedLogoSize gives an empty size. Otherwise the picture is stretched to exactly that size.
void TPracticeForm::showLogo() {
    QImage image;
    if (m_firm) {
        if (auto bytes = m_firm->memoBytes("PICTURE"); bytes && !bytes->empty()) {
            image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), int(bytes->size()));
        }
    }
    const QSize fitted = FittedLogoSize(image.size());
    if (fitted.isEmpty()) {
        ImageLogo->clear();
        return;
    }
    ImageLogo->setPixmap(QPixmap::fromImage(
        image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// Before FormSetup and after close, m_custom is null and changing tabs does nothing. If the filter
// fails, the message is shown and the source is not moved.
void TPracticeForm::pageChanged(int index) {
    if (!m_custom) return;
    switch (index) {
        case PagePractice:
            if (QWidget* name = control(QStringLiteral("NAME"))) name->setFocus();
            break;
        case PagePatient:
        case PageContact:
        case PageEmployee: {
            const char* file = index == PagePatient   ? "FILE = 'PATIENT'"
                               : index == PageContact ? "FILE = 'CONTACT'"
                                                      : "FILE = 'EMPLOYEE'";
            if (db::Status s = m_customSource->setFilter(file); !s) {
                Messages::error(FailureText(s));
                break;
            }
            Messages::statusError(m_customSource->first());
            break;
        }
        case PageMessages:
            if (QWidget* first = control(QStringLiteral("MESSAGE1"))) first->setFocus();
            break;
        default:
            break;
    }
}

// Puts the practice record into edit. Returns false, after showing the error, if that is refused.
bool TPracticeForm::editFirm() {
    if (!m_firm) return false;
    const db::Status s = m_firmSource->edit();
    if (!s) Messages::error(FailureText(s));
    return s.ok();
}

// Rebuilds OPTIONS from the two combos. It is written only when it differs from the stored text
// padded to 80 spaces, so trailing blanks alone cause no change. The outcome callback records
// whether the post was stored.
db::Status TPracticeForm::firmBeforePost(db::Cursor& firm) {
    const QString stored = QString::fromStdString(firm.asString("OPTIONS"));
    const ScheduleLock lock = ComboBoxSchedule->currentIndex() == 1 ? ScheduleLock::ByAppointment
                                                                    : ScheduleLock::ByDay;
    const QString saved = SavedOptions(stored, ComboBoxModem->currentIndex(), lock);
    if (saved != stored.leftJustified(80, QLatin1Char(' '))) {
        if (db::Status s = firm.setString("OPTIONS", saved.toStdString()); !s) return s;
    }
    firm.setPostOutcome([this](bool stored) { m_firmPosted = stored; });
    return {};
}

// Whatever was typed in the Data Type column is replaced by its normalised form before the row is
// stored.
db::Status TPracticeForm::customBeforePost(db::Cursor& custom) {
    const QString typed = QString::fromStdString(custom.asString("TYPE"));
    if (db::Status s = custom.setString("TYPE", NormalisedCustomFieldType(typed).toStdString()); !s) {
        return s;
    }
    custom.setPostOutcome([this](bool stored) { m_customPosted = stored; });
    return {};
}

// The flag is cleared first so a later return to Browse does not run this again. The program's own
// Firm cursor is refreshed before the hook, so the hook reads the saved values.
void TPracticeForm::afterFirmPost() {
    m_firmPosted = false;
    if (m_files.Firm) Messages::statusError(m_files.Firm->refresh());
    if (m_hooks.practiceSaved) m_hooks.practiceSaved();
}

void TPracticeForm::afterCustomPost() {
    m_customPosted = false;
    if (m_files.CustomFields) Messages::statusError(m_files.CustomFields->refresh());
    if (!m_hooks.releaseWindow) return;
    // Released once the move that saved the row is over: closing windows moves the focus,
    // which must not reach the grid while its row is changing.
    QMetaObject::invokeMethod(
        this,
        [this] {
            for (int window : {6, 7, 69}) m_hooks.releaseWindow(window);
        },
        Qt::QueuedConnection);
}

// The firm record is posted before the custom row. The first refused post stops the loop, so the
// custom row stays unposted when the firm post fails.
bool TPracticeForm::postPending() {
    for (DataSource* source : {m_firmSource, m_customSource}) {
        if (!source->isEditing()) continue;
        if (db::Status s = source->post(); !s) {
            Messages::error(FailureText(s));
            return false;
        }
    }
    return true;
}

// Only the practice record is posted here. A custom row still being edited is posted by closeEvent
// through postPending.
void TPracticeForm::OKClick() {
    if (m_firmSource->isEditing()) {
        if (db::Status s = m_firmSource->post(); !s) {
            Messages::error(FailureText(s));
            return;
        }
    }
    close();
}

// With both edits cancelled, closeEvent finds nothing to post and the window always closes.
void TPracticeForm::CancelClick() {
    m_firmSource->cancel();
    m_customSource->cancel();
    close();
}

// Ignoring the event keeps the window open and its tables loaded, so ReleaseNumberedWindow sees it
// still visible and leaves it.
void TPracticeForm::closeEvent(QCloseEvent* event) {
    if (!postPending()) {
        event->ignore();
        return;
    }
    closeTables();
    TChildForm::closeEvent(event);
}

void TPracticeForm::resizeEvent(QResizeEvent* event) {
    TChildForm::resizeEvent(event);
    // Keeps the panel centred as the window is resized.
    CenterContentPanel(this, m_panel, nullptr, nullptr);
}

QString TPracticeForm::pictureFolder() const {
    return DataDir();
}

// An unreadable file shows the error and changes nothing. If the record cannot be put into edit,
// the picture is not stored.
void TPracticeForm::LoadLogoClick() {
    FileDialogs* dialogs = FileDialogs::instance();
    if (!dialogs || !m_firm) return;
    const QString name = dialogs->openFileName(QStringLiteral("Load Logo"), pictureFolder(),
                                               kBitmapFilter, kBitmapSuffix);
    if (name.isEmpty()) return;
    QImage image;
    if (!image.load(name)) {
        Messages::error(kNotAPictureMessage + name);
        return;
    }
    // Kept as a bitmap, whatever the file was.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    if (!editFirm()) return;
    if (db::Status s = m_firm->setMemoBytes("PICTURE", bmp.toStdString()); !s) {
        Messages::error(FailureText(s));
        return;
    }
    showLogo();
}

// Writes the stored bytes unchanged. An empty picture yields an empty file. A failed open, a short
// write or a failed flush is reported with the file's error text.
void TPracticeForm::SaveLogoClick() {
    FileDialogs* dialogs = FileDialogs::instance();
    if (!dialogs || !m_firm) return;
    const QString name = dialogs->saveFileName(QStringLiteral("Save Logo"), pictureFolder(),
                                               kBitmapFilter, kBitmapSuffix);
    if (name.isEmpty()) return;
    auto bytes = m_firm->memoBytes("PICTURE");
    if (!bytes) {
        Messages::error(FailureText(bytes.status()));
        return;
    }
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes->data(), qint64(bytes->size())) != qint64(bytes->size()) ||
        !file.flush()) {
        Messages::error(QStringLiteral("Cannot write file ") + name + QStringLiteral(": ") +
                        file.errorString());
    }
}

// The logo is shown again even when blanking the field failed, so the label always matches what
// the record holds.
void TPracticeForm::ClearLogoClick() {
    if (!m_firm) return;
    if (Messages::confirm(kDeleteImageQuestion) != MessageAnswer::Yes) return;
    if (!editFirm()) return;
    if (db::Status s = m_firm->setBlank("PICTURE"); !s) Messages::error(FailureText(s));
    showLogo();
}

}  // namespace tolvenix::ui

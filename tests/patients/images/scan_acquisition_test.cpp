#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "patients/images/image_widget_fixture.h"
#include "patients/ui/images/scan_acquisition.h"
#include "platform/scanning/sane_session.h"
#include "platform/scanning/scan_options_dialog.h"
#include "platform/scanning/scan_progress_dialog.h"
#include "platform/scanning/select_source_dialog.h"

namespace tolvenix::platform {
namespace {

using namespace patients;

class ScanAcquisitionTest : public test::ImageWidgetTest {};

// The source chosen is remembered in the workstation's settings; with no scanner remembered
// and two present, acquiring asks for one first.
TEST_F(ScanAcquisitionTest, RemembersTheChosenSource) {
    auto settings = WorkstationSettings();
    ScannerSettings::setDevice(*settings, QString());
    test::onNextModal<SelectSourceDialog>([](SelectSourceDialog* d) {
        EXPECT_EQ(d->deviceList()->count(), 2);
        d->deviceList()->setCurrentRow(1);
        d->accept();
    });
    EXPECT_TRUE(SelectImageSource(DefaultImageScanner(), *settings, nullptr));
    EXPECT_EQ(ScannerSettings::device(*WorkstationSettings()), "test:1");

    ScannerSettings::setDevice(*settings, "gone:0");
    test::onNextModal<SelectSourceDialog>([](SelectSourceDialog* d) {
        EXPECT_EQ(d->chosenDevice(), "test:0") << "the first when the remembered one is gone";
        d->reject();
    });
    EXPECT_TRUE(AcquireImages(DefaultImageScanner(), *settings, nullptr).isEmpty());
    EXPECT_EQ(ScannerSettings::device(*settings), "gone:0");
}

// Cancelling while the feeder runs stops the scan; the window stays responsive meanwhile
// (the cancel is pressed from its own event loop).
TEST_F(ScanAcquisitionTest, CancelStopsAFeederScan) {
    rememberScanner({QStringLiteral("Automatic Document Feeder"), QStringLiteral("Gray"), 50, {}},
                    {{"read-delay", true}, {"read-delay-duration", 200000}});
    test::onNextModal<ScanProgressDialog>([](ScanProgressDialog* d) { d->cancelButton()->click(); });
    ScanProgressDialog progress(DefaultImageScanner());
    const ScanOutcome outcome = progress.run("test:0", ScannerSettings::options(*WorkstationSettings()));
    EXPECT_EQ(outcome.status, ScanOutcome::Status::Cancelled) << outcome.error.toStdString();
    EXPECT_LT(outcome.pages.size(), 10);
    EXPECT_TRUE(PagesToKeep(outcome).isEmpty());
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// A scan that fails after some pages asks whether to keep them; one that fails before any
// page just says why.
TEST_F(ScanAcquisitionTest, AFailedScanKeepsItsPagesOnlyWhenAsked) {
    const QImage page(4, 4, QImage::Format_Grayscale8);
    const ScanOutcome partWay{{page, page}, ScanOutcome::Status::Failed, "The scan failed: Document feeder jammed"};
    m_messages.answer(MessageAnswer::No);
    EXPECT_TRUE(PagesToKeep(partWay).isEmpty());
    EXPECT_EQ(m_messages.lastText(), KeepScannedPages.arg(partWay.error).arg(2));
    m_messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(PagesToKeep(partWay).size(), 2);

    m_messages.clear();
    EXPECT_TRUE(PagesToKeep({{}, ScanOutcome::Status::Failed, "The scan failed: Error during device I/O"}).isEmpty());
    EXPECT_EQ(m_messages.lastText(), "The scan failed: Error during device I/O");
    EXPECT_EQ(m_messages.shown().last().kind, MessageKind::Error);
    EXPECT_EQ(PagesToKeep({{page}, ScanOutcome::Status::Done, {}}).size(), 1);
}

TEST_F(ScanAcquisitionTest, RemembersTheScanOptions) {
    rememberScanner({QStringLiteral("Flatbed"), QStringLiteral("Gray"), 75, {}});
    test::onNextModal<ScanOptionsDialog>([](ScanOptionsDialog* d) {
        EXPECT_EQ(d->modeBox()->currentText(), "Gray");
        EXPECT_EQ(d->resolutionBox()->currentText(), "75");
        d->resolutionBox()->setCurrentText("150");
        d->accept();
    });
    const QList<QImage> pages = AcquireImages(DefaultImageScanner(), *WorkstationSettings(), nullptr);
    ASSERT_EQ(pages.size(), 1) << m_messages.lastText().toStdString();
    EXPECT_EQ(pages[0].width(), 472);  // 80 mm at 150 dpi
    EXPECT_EQ(ScannerSettings::options(*WorkstationSettings()).resolution, 150);
    EXPECT_EQ(ScannerSettings::options(*WorkstationSettings()).deviceOptions.value("test-picture"), "Color pattern");
}

// The scanning dialogs of fields alone are fixed in size (no resize handle); the choice of
// scanner, a list, stays resizable.
TEST_F(ScanAcquisitionTest, OnlyTheScannerListIsResizable) {
    ScanOptionsDialog options({{"Flatbed"}, {"Gray", "Color"}, {75, 150}, {}}, {});
    ScanProgressDialog progress(DefaultImageScanner());
    SelectSourceDialog sources({}, QString());
    const struct {
        QDialog* dialog;
        bool fixed;
    } cases[] = {{&options, true}, {&progress, true}, {&sources, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog->windowTitle().toStdString());
        c.dialog->show();
        EXPECT_EQ(c.dialog->minimumSize() == c.dialog->maximumSize(), c.fixed);
        EXPECT_GE(c.dialog->width(), c.dialog->minimumSizeHint().width());
        c.dialog->hide();
    }
}

}  // namespace
}  // namespace tolvenix::platform

#include <gtest/gtest.h>

#include <QImage>

#include "patients/images/sane_test_backend.h"
#include "platform/scanning/sane_session.h"

namespace tolvenix::platform {
namespace {

constexpr int kResolution = 25;

std::unique_ptr<SaneSession> openTestDevice(QVariantMap options = {}) {
    test::UseSaneTestBackend();
    if (!options.contains("read-return-value")) options["read-return-value"] = "Default";
    if (!options.contains("read-delay")) options["read-delay"] = false;
    QString error;
    auto session = SaneSession::open(QStringLiteral("test:0"), &error);
    EXPECT_TRUE(session) << error.toStdString();
    if (!session) return nullptr;
    EXPECT_TRUE(session->apply({QString(), QString(), kResolution, options}, &error)) << error.toStdString();
    return session;
}

// The test backend keeps its settings from one opening to the next, so every scan sets all
// that the tests change.
QImage scanOne(QVariantMap options) {
    for (const auto& [name, value] : {std::pair<QString, QVariant>{"depth", 8}, {"hand-scanner", false},
                                      {"source", "Flatbed"}})
        if (!options.contains(name)) options[name] = value;
    if (options.value("mode") == "Color" && !options.contains("three-pass")) options["three-pass"] = false;
    auto session = openTestDevice(options);
    if (!session) return {};
    const ScanOutcome outcome = session->scanPages(false, {});
    EXPECT_EQ(outcome.status, ScanOutcome::Status::Done) << outcome.error.toStdString();
    EXPECT_EQ(outcome.pages.size(), 1);
    return outcome.pages.value(0);
}

TEST(SaneScanner, ListsOnlyTheTestBackendAndItsChoices) {
    test::UseSaneTestBackend();
    QString error;
    const QList<ScanDevice> devices = SaneScanner().devices(&error);
    ASSERT_EQ(devices.size(), 2) << error.toStdString();
    EXPECT_EQ(devices[0].name, "test:0");
    EXPECT_EQ(devices[1].name, "test:1");
    const auto choices = SaneScanner().choices(QStringLiteral("test:0"), &error);
    ASSERT_TRUE(choices);
    EXPECT_TRUE(choices->sources.contains("Automatic Document Feeder"));
    EXPECT_TRUE(choices->modes.contains("Color"));
    EXPECT_TRUE(choices->resolutions.contains(300));
    EXPECT_FALSE(SaneScanner().choices(QStringLiteral("test:9"), &error));
    EXPECT_FALSE(error.isEmpty());
}

quint16 sample16(const QImage& image, int x, int y, int channel, int channels) {
    return reinterpret_cast<const quint16*>(image.constScanLine(y))[x * channels + channel];
}

// Each layout a scanner may send is assembled into its picture: the one-bit grid is the 8-bit
// grid, the three colour passes in every order give the one-pass colour scan, and 16-bit samples
// land in their places in the machine's byte order (values as SANE's own scanimage writes them
// for the test pattern; none reads the same with its bytes swapped).
TEST(SaneScanner, AssemblesEveryFrameLayout) {
    const QVariantMap grid{{"test-picture", "Grid"}, {"mode", "Gray"}};
    const QImage gray8 = scanOne(grid);
    ASSERT_FALSE(gray8.isNull());
    EXPECT_EQ(gray8.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(gray8.size(), QSize(78, 98));
    EXPECT_NE(gray8.pixel(1, 1), gray8.pixel(12, 1)) << "a grid of 10 mm squares";
    EXPECT_NE(gray8.pixel(1, 1), gray8.pixel(1, 12));
    QVariantMap gray1 = grid;
    gray1["depth"] = 1;
    EXPECT_EQ(scanOne(gray1), gray8);
    QVariantMap colourGrid = grid;
    colourGrid["mode"] = "Color";
    const QImage rgbGrid = scanOne(colourGrid);
    EXPECT_EQ(rgbGrid.format(), QImage::Format_RGB888);
    EXPECT_EQ(rgbGrid.convertToFormat(QImage::Format_Grayscale8), gray8);

    QVariantMap colour16{{"test-picture", "Color pattern"}, {"mode", "Color"}};
    colour16["depth"] = 16;
    const QImage rgb16 = scanOne(colour16);
    QVariantMap gray16 = colour16;
    gray16["mode"] = "Gray";
    const QImage deep = scanOne(gray16);
    ASSERT_EQ(rgb16.format(), QImage::Format_RGBX64);
    ASSERT_EQ(deep.format(), QImage::Format_Grayscale16);
    struct Case {
        int x, y;
        quint16 red;
        quint16 green;
    };
    for (const Case& c : {Case{1, 1, 21845, 21845}, Case{40, 50, 9262, 0}, Case{70, 90, 16982, 0},
                          Case{10, 80, 1612, 0}, Case{60, 20, 14352, 0}}) {
        EXPECT_EQ(sample16(rgb16, c.x, c.y, 0, 4), c.red) << c.x << "," << c.y;
        EXPECT_EQ(sample16(rgb16, c.x, c.y, 1, 4), c.green) << c.x << "," << c.y;
        EXPECT_EQ(sample16(rgb16, c.x, c.y, 3, 4), 0xFFFF);
        EXPECT_EQ(sample16(deep, c.x, c.y, 0, 1), c.red) << c.x << "," << c.y;
    }
    // Three passes in any order give the one-pass picture (whose channels differ).
    for (const char* order : {"RGB", "RBG", "GBR", "GRB", "BRG", "BGR"}) {
        QVariantMap threePass = colour16;
        threePass["three-pass"] = true;
        threePass["three-pass-order"] = order;
        EXPECT_EQ(scanOne(threePass), rgb16) << order;
    }
}

// A hand scanner does not know the height ahead: the page is as long as the lines it sent.
TEST(SaneScanner, AssemblesAPageOfUnknownHeight) {
    const QImage page = scanOne({{"hand-scanner", true}, {"test-picture", "Grid"}, {"mode", "Gray"}});
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), 108);  // a hand scanner is 11 cm wide
    EXPECT_GT(page.height(), 0);
}

const QVariantMap kFeeder{{"depth", 8}, {"hand-scanner", false}, {"mode", "Gray"}, {"source", "Automatic Document Feeder"}};

TEST(SaneScanner, ScansTheFeederUntilItIsEmpty) {
    auto session = openTestDevice(kFeeder);
    ASSERT_TRUE(session);
    QList<int> reported;
    const ScanOutcome outcome = session->scanPages(true, [&](int pages) { reported << pages; });
    EXPECT_EQ(outcome.status, ScanOutcome::Status::Done) << outcome.error.toStdString();
    ASSERT_EQ(outcome.pages.size(), 10);  // the test feeder holds ten sheets
    EXPECT_EQ(reported, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    for (const QImage& page : outcome.pages) EXPECT_EQ(page.size(), outcome.pages[0].size());
    EXPECT_FALSE(outcome.pages[0].isNull());
    session.reset();
    session = openTestDevice(kFeeder);
    const ScanOutcome again = session->scanPages(true, {});
    EXPECT_EQ(again.pages.size(), 10) << again.error.toStdString();
}

// A feeder that fails on its third sheet: the two pages scanned stay in the outcome, which
// says it failed and why.
TEST(SaneScanner, AFailurePartWayKeepsThePagesDoneAndSaysWhy) {
    auto session = openTestDevice(kFeeder);
    ASSERT_TRUE(session);
    SaneSession* s = session.get();
    const ScanOutcome outcome = s->scanPages(true, [s](int pages) {
        QString error;
        if (pages == 2) {
            EXPECT_TRUE(s->setOption("read-return-value", "SANE_STATUS_IO_ERROR", &error)) << error.toStdString();
        }
    });
    EXPECT_EQ(outcome.status, ScanOutcome::Status::Failed);
    EXPECT_EQ(outcome.pages.size(), 2);
    EXPECT_TRUE(outcome.error.startsWith("The scan failed: ")) << outcome.error.toStdString();
}

TEST(SaneScanner, RefusesAnOptionTheDeviceLacks) {
    test::UseSaneTestBackend();
    QString error;
    auto session = SaneSession::open(QStringLiteral("test:1"), &error);
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->setOption("no-such-option", 1, &error));
    EXPECT_FALSE(session->apply({QStringLiteral("Slide Adapter"), {}, 0, {}}, &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace tolvenix::platform

// Dialing: the practice's area-code and outside-line rules, and the exact bytes a modem gets.

#include <gtest/gtest.h>

#include "core/rules_on_post_fixture.h"
#include "core/test_app.h"
#include "core/shell/messages.h"
#include "patients/dialing/prepare_dial.h"
#include "patients/dialing/pty_modem.h"
#include "patients/ui/dialing/dial_form.h"
#include "platform/line_devices.h"
#include "platform/telephone/modem_line.h"
#include "platform/telephone/tel_handler_line.h"

namespace tolvenix {
namespace {

TEST(PrepareDial, AreaCodeAndOutsideLineRules) {
    struct Case {
        const char* number;
        const char* areaCode;
        const char* lineOut;
        std::optional<PreparedDial> expected;
    };
    // Traces with area code "(555)" and outside line "9": an own-area number drops the area and
    // gets "9" in front, giving "91234567". Another area gets "9", then "1", then the area digits,
    // giving "916171234567". A number already starting with 1 keeps its area, gets no second 1,
    // and only gains the outside line. A blank area mask adds no long-distance 1. With no area
    // code, the number is kept as typed and marked for translation. An empty phone mask yields
    // nothing to dial.
    const Case cases[] = {
        {"(555)123-4567", "(555)", "9", PreparedDial{"91234567", false}},        // own area
        {"(617)123-4567", "(555)", "9", PreparedDial{"916171234567", false}},    // long distance
        {"123-4567", "(555)", "9", PreparedDial{"91234567", false}},             // seven digits
        {"(   )   -    ", "(555)", "9", std::nullopt},                           // empty mask
        {"(617)123-4567", "", "9", PreparedDial{"(617)123-4567", true}},         // no area code
        {"(617)123-4567", "(   )", "9", PreparedDial{"96171234567", false}},     // blank area mask
        {"1 617 123.4567", "(555)", "", PreparedDial{"16171234567", false}},     // already long
        {"1 555 123 4567", "(555)", "9", PreparedDial{"915551234567", false}},   // no second 1
        {"(   )   -    ", "", "9", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = prepareDial(c.number, c.areaCode, c.lineOut);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.number;
        // The ASSERT above already checked that both sides agree on having a value. So when there
        // is none, there is nothing left to compare.
        if (!got) continue;
        EXPECT_EQ(got->number, c.expected->number) << c.number << " / " << c.areaCode;
        EXPECT_EQ(got->translate, c.expected->translate) << c.number;
    }
}

TEST(PrepareDial, OnlyDialCharactersReachALine) {
    // Only digits, commas, '*' and '#' survive. In the last case, the letters, semicolon, CR and
    // LF go, but the 0 of "ATH0" stays, giving "5550555".
    EXPECT_EQ(DialString("(555) 123-4567"), "5551234567");
    EXPECT_EQ(DialString("9,555*12#"), "9,555*12#");
    EXPECT_EQ(DialString("555;\r\nATH0\r555"), "5550555");
}

// A modem on a pseudo-terminal answers each command with one reply. The test then checks the exact
// bytes the line wrote.
TEST(ModemLine, DialsVoiceCallAndHangsUp) {
    test::EnsureTestApplication();
    test::PtyModem modem;
    ASSERT_FALSE(modem.slavePath().isEmpty());
    ModemLine line(modem.slavePath(), 10000);
    ASSERT_TRUE(line.open());
    modem.answer({"OK", "OK"});
    // The line takes a finished dial string; anything else could carry a command of its own.
    EXPECT_FALSE(line.dial(QStringLiteral("9,5551234;\rATH0"), false));
    // The refused dial wrote nothing, so the first OK answers this dial. It goes out as "ATDT",
    // the number, ";" and CR, a Hayes voice dial that returns the modem to command mode.
    EXPECT_TRUE(line.dial(QStringLiteral("9,5551234"), false));
    EXPECT_TRUE(line.callActive());
    line.hangUp();
    // hangUp sends "ATH\r", which is answered by the second reply.
    EXPECT_EQ(modem.finish(), (QList<QByteArray>{"ATDT9,5551234;\r", "ATH\r"}));
    EXPECT_FALSE(line.callActive());
}

// A NO CARRIER reply makes dial return false. The line still sends "ATH\r" and ends with no active
// call.
TEST(ModemLine, NoCarrierEndsTheCall) {
    test::EnsureTestApplication();
    test::PtyModem modem;
    ModemLine line(modem.slavePath(), 10000);
    ASSERT_TRUE(line.open());
    modem.answer({"NO CARRIER", "OK"});
    EXPECT_FALSE(line.dial(QStringLiteral("5551234"), false));
    EXPECT_EQ(modem.finish(), (QList<QByteArray>{"ATDT5551234;\r", "ATH\r"}));
    EXPECT_FALSE(line.callActive());
}

TEST(LineDevices, TheDesktopHandlerComesFirstThenTheSerialPorts) {
    StandardLineDevices devices;
    const QStringList names = devices.deviceNames();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.first(), kTelHandlerDeviceName);
    // The list must come back in the same order each time, because the practice record stores a
    // device by its position.
    EXPECT_EQ(devices.deviceNames(), names) << "positions are kept in the practice record";
    // An index one past the last name yields no device.
    EXPECT_EQ(devices.device(int(names.size())), nullptr);

    // handlerPresent returns a replaceable check by reference. It is saved here and restored after
    // the loop so later code sees the standard check again.
    auto& present = TelHandlerLine::handlerPresent();
    const auto standard = present;
    auto handler = devices.device(0);
    ASSERT_NE(handler, nullptr);
    for (bool registered : {false, true}) {
        present = [registered] { return registered; };
        // open follows whatever the installed check reports, false then true.
        EXPECT_EQ(handler->open(), registered);
    }
    present = standard;
}

// The practice's chosen device is a modem on the pseudo-terminal.
class PtyDevices : public LineDevices {
public:
    explicit PtyDevices(QString path) : m_path(std::move(path)) {}
    QStringList deviceNames() const override { return {"tel:", "Modem"}; }
    std::unique_ptr<TelephoneLine> device(int index) const override {
        // Only position 1, and only with a non-empty path, gives a modem. An empty path gives no
        // device at any index, which the last part of the test relies on.
        if (index != 1 || m_path.isEmpty()) return nullptr;
        return std::make_unique<ModemLine>(m_path, 10000);
    }

private:
    QString m_path;
};

TEST(DialForm, DialsThePreparedNumberOnThePracticeDevice) {
    test::EnsureTestApplication();
    test::PracticeFiles practice({TableNo::Firm});
    QString options(80, QLatin1Char(' '));
    options[50] = QLatin1Char('1');
    ASSERT_TRUE(test::addRow(practice[TableNo::Firm],
                             {{"AREA_CODE", "(555)"}, {"LINE_OUT", "9"}, {"OPTIONS", options}})
                    .ok());
    ScriptedMessages messages;
    test::PtyModem modem;
    PtyDevices devices(modem.slavePath());
    // install keeps a pointer to a stack object, so it is reset to nullptr at the end before that
    // object goes away.
    LineDevices::install(&devices);
    {
        // The form lives in a block so it is destroyed before the modem's bytes are collected.
        ui::TDialForm form(practice.files);
        modem.answer({"OK", "OK"});
        form.DialNumber(QStringLiteral("(555)123-4567"));
        // With nothing to dial, no command is written, so the two replies cover just the one dial
        // and its hang-up.
        form.DialNumber(QStringLiteral("(   )   -    "));  // dials nothing
    }
    EXPECT_EQ(modem.finish(), (QList<QByteArray>{"ATDT91234567;\r", "ATH\r"}));

    // Without an area code the number goes on as typed, and the line gets only its dial
    // characters.
    db::Cursor& firm = *practice.files.Firm;
    // Clearing AREA_CODE makes the next dial take the untranslated road.
    ASSERT_TRUE(firm.edit().ok());
    ASSERT_TRUE(firm.setString("AREA_CODE", "").ok());
    ASSERT_TRUE(firm.post().ok());
    test::PtyModem typed;
    PtyDevices typedDevices(typed.slavePath());
    LineDevices::install(&typedDevices);
    {
        ui::TDialForm form(practice.files);
        typed.answer({"OK", "OK"});
        // "(617) 123-4567;ATH" is reduced to its dial characters, "6171234567". The semicolon and
        // "ATH" never reach the modem as a command.
        form.DialNumber(QStringLiteral("(617) 123-4567;ATH"));
    }
    EXPECT_EQ(typed.finish(), (QList<QByteArray>{"ATDT6171234567;\r", "ATH\r"}));
    // Neither dial raised a message box.
    EXPECT_TRUE(messages.shown().isEmpty());

    PtyDevices none{QString()};
    LineDevices::install(&none);
    // With a device list that yields nullptr, dialing shows the no-device message instead of
    // opening a line.
    ui::TDialForm form(practice.files);
    form.DialNumber(QStringLiteral("(555)123-4567"));
    EXPECT_EQ(messages.lastText(), ui::kNoLineDeviceMessage);
    LineDevices::install(nullptr);
}

}  // namespace
}  // namespace tolvenix

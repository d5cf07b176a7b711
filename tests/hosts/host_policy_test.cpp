// The shared host policy through a host that has only its I/O (test_host.h): the editor in
// process, its user's keys through the test host's queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/help.h"
#include "editor/keyloop.h"
#include "editor/screen.h"
#include "editor/slots.h"
#include "facelib/display.h"
#include "hosts/common/host_options.h"
#include "hosts/common/host_overlay.h"
#include "platform/host.h"
#include "platform/scan_codes.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "tests/hosts/test_host.h"

namespace {

constexpr uint8_t kEsc = 27, kEscScan = 0x01;

void StartEditorOnTheTestHost() {
    ResetPcForTest(1);
    SetExitTrap(true);
    FaceGraphicsStartup();
    EditorStartup();
    OfferEditorHelp();
    ASSERT_TRUE(HostStart());
}

// One key pass with the user's queue as it is: the exit code when the program ended, -1 when
// the pass ended, -2 when the program waits for the user with the queue empty.
int Pass() {
    try {
        return ExitCodeOf([] { KeyPass(); });
    } catch (const HostIdle&) {
        return -2;
    }
}

std::string Shown() {
    const char* text = OverlayText();
    return text ? text : "";
}

// How many pixels of the picture the host last presented differ from the frame buffer in the
// DAC's colours.
int PixelsOverThePicture() {
    uint8_t rgb[768];
    DacToRgb8(rgb);
    int differ = 0;
    for (int i = 0; i < kScreenBytes; ++i) {
        const uint8_t* c = rgb + 3 * VideoMemory[i];
        uint32_t plain = 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
        differ += PresentedPicture()[i] != plain;
    }
    return differ;
}

class HostPolicy : public ::testing::Test {
  protected:
    void SetUp() override { StartEditorOnTheTestHost(); }
    void TearDown() override {
        HostStop();
        SetExitTrap(false);
    }
};

// The user's Esc with a painted slot not saved meets the question; another key only hides it
// and reaches nobody; Esc while it is shown ends the editor. A host gets this from the policy.
TEST_F(HostPolicy, EscWithUnsavedWorkAsksFirstOnAHostWithOnlyItsIo) {
    PenColour = 5;
    UserTypes(' ', 0x39);
    ASSERT_EQ(Pass(), -1); // painted
    UserTypes(kEsc, kEscScan);
    ASSERT_EQ(Pass(), -2) << "the first Esc must not end the editor";
    EXPECT_NE(Shown().find("not saved"), std::string::npos) << Shown();

    UserTypes('x', 0x2D); // any other key: hidden, and it goes no further
    EXPECT_EQ(Pass(), -2);
    EXPECT_EQ(Shown(), "");

    UserTypes(kEsc, kEscScan);
    ASSERT_EQ(Pass(), -2);
    UserTypes(kEsc, kEscScan);
    EXPECT_EQ(Pass(), 0) << "Esc again while the question is shown ends the editor";
}

// Nothing unsaved: Esc is asked nothing and ends at once.
TEST_F(HostPolicy, EscWithNothingUnsavedEndsAtOnce) {
    UserTypes(kEsc, kEscScan);
    EXPECT_EQ(Pass(), 0);
}

// F1 shows the help over the picture (never in video memory); the next key or a click hides it
// and is not passed on: S opens no prompt, a click paints nothing.
TEST_F(HostPolicy, HelpKeyShowsTheHelpOverThePictureUntilTheNextKeyOrClick) {
    uint8_t before[kScreenBytes];
    std::memcpy(before, VideoMemory, kScreenBytes);
    for (bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "hidden by a click" : "hidden by a key");
        UserTypes(0, kScanF1);
        ASSERT_EQ(Pass(), -2);
        EXPECT_EQ(Shown().rfind("MOBEDIT", 0), 0u) << Shown();
        EXPECT_EQ(std::memcmp(before, VideoMemory, kScreenBytes), 0);
        EXPECT_GT(PixelsOverThePicture(), 1000) << "the help is not over the picture";
        if (byClick)
            UserClicks();
        else
            UserTypes('S', 0x1F);
        EXPECT_EQ(Pass(), -2);
        EXPECT_EQ(Shown(), "");
        EXPECT_EQ(PixelsOverThePicture(), 0);
        EXPECT_EQ(std::memcmp(before, VideoMemory, kScreenBytes), 0)
            << "the key or click that hid the help reached the editor";
    }
}

// Which options a host refuses follows from the options table: a host that cannot record
// refuses --record, one that shows nothing is not asked about --headless, and options that ask
// nothing of a host are never refused.
TEST(HostOptions, AHostRefusesExactlyTheOptionsItCannotHonour) {
    struct Case {
        OptionId given;
        uint8_t does;
        const char* refused;
    } cases[] = {
        {OptionId::Record, kHostRunsUnseen, "--record"},
        {OptionId::Record, kHostRecords, nullptr},
        {OptionId::Headless, 0, "--headless"},
        {OptionId::Headless, kHostRunsUnseen, nullptr},
        {OptionId::Seed, 0, nullptr},
        {OptionId::Stats, 0, nullptr},
    };
    for (const Case& c : cases) {
        Options = PlatformOptions{};
        Options.given = 1u << unsigned(c.given);
        const char* refused = OptionHostCannotHonour(c.does);
        EXPECT_STREQ(refused, c.refused)
            << "option " << int(c.given) << ", host does " << int(c.does);
    }
    Options = PlatformOptions{};
}

} // namespace

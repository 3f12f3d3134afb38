// The message window: its parts and their places, the tinted panel of BaseColor, the
// buttons' cells and screen rectangles, and the open and close effects.
#include <gtest/gtest.h>

#include "game/act_run.h"
#include "game/interface_resources.h"
#include "game/message_window.h"
#include "game_fixture.h"
#include "lib/act.h"
#include "lib/frame_input.h"
#include "lib/ref.h"

namespace game_test {
namespace {

using TextScript::MessageWindow;

// A counter takes the place of the frame step, so a test can tell whether an effect let any frame
// pass.
class MessageWindowTest : public ArchiveFolderTest {
protected:
    void SetUp() override {
        ArchiveFolderTest::SetUp();
        InitACTs();
        auto* system = new DxDraw::DxSurface32();
        system->Create(800, 808);
        // Masking white with a colour leaves that colour, so the panel's pixels can be compared
        // with BaseColor directly.
        system->Fill(nullptr, 0xFFFFFF, 255);
        game::SetSystemPicture(system);
        s_frames = 0;
        lib::SetFrameStepFunction([] { ++s_frames; });
        // The size is followed by the left, right, top and bottom margins. They leave a text area
        // of 800 - 8 - 24 = 768 by 200 - 44 - 16 = 140 at (8, 44).
        m_window = new MessageWindow(800, 200, 8, 24, 44, 16, true);
        m_window->SetPosition(0, 400);
    }
    // The window goes first, while the system picture is still set, and the frame step is cleared
    // so that the counter is not called after the test.
    void TearDown() override {
        m_window->Destroy();
        game::SetSystemPicture(nullptr);
        lib::SetFrameStepFunction(nullptr);
        ArchiveFolderTest::TearDown();
    }
    static inline int s_frames = 0;
    MessageWindow* m_window = nullptr;
};

TEST_F(MessageWindowTest, TheTextAreaSitsInsideTheMargins) {
    TextScript::DxMessView2& view = m_window->TextView();
    EXPECT_EQ(view.GetTextWidth(), 768);
    EXPECT_EQ(view.GetTextHeight(), 140);
    EXPECT_EQ(view.X(), 8);
    EXPECT_EQ(view.Y(), 44);
    EXPECT_EQ(view.GetTextFlags(), DxDraw::TEXT_BOLD | DxDraw::TEXT_SHADOW | DxDraw::TEXT_ANTIALIAS);
    EXPECT_EQ(view.Params().flags, DxDraw::BLT_USEALPHA);
    EXPECT_EQ(m_window->Background().Params().flags, DxDraw::BLT_OPACITY);
    EXPECT_EQ(m_window->Background().Params().level, 128);
}

TEST_F(MessageWindowTest, BaseColorMasksThePanelAndShowsItAtItsAlpha) {
    game::Settings settings;   // "64,64,240,160"
    m_window->ApplyBaseColor(settings);
    // A pixel's bytes are blue, green, red and alpha, with alpha 0 for opaque. The fourth number
    // of BaseColor does not go into the pixels; it becomes the level the whole panel is drawn
    // with.
    const uint8_t* p = m_window->Background().PixelAddress(400, 100);
    EXPECT_EQ(p[2], 64);    // red
    EXPECT_EQ(p[1], 64);    // green
    EXPECT_EQ(p[0], 240);   // blue
    EXPECT_EQ(p[3], 0) << "opaque";
    EXPECT_EQ(m_window->Background().Params().flags, DxDraw::BLT_OPACITY | DxDraw::BLT_USEALPHA);
    EXPECT_EQ(m_window->Background().Params().level, 160);
    // The second colour must start from the untinted picture: masking the panel already tinted
    // would leave red at 64 instead of 255.
    settings.baseColor[0] = 255, settings.baseColor[1] = 0, settings.baseColor[2] = 0, settings.baseColor[3] = 90;
    m_window->ApplyBaseColor(settings);
    p = m_window->Background().PixelAddress(10, 10);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(m_window->Background().Params().level, 90);
}

TEST_F(MessageWindowTest, ButtonsHaveTheirCellsPlacesAndScreenRectangles) {
    for (int i = 0; i < TextScript::kMessageButtonCount; ++i) {
        const DxDraw::SPRITECELL& cell = m_window->Button(i).Cell();
        EXPECT_EQ(cell.left, 752);
        // The cells are 48 by 24 pixels, stacked downwards in the system picture from row 288; the
        // buttons stack in the same order in the window from row 40.
        EXPECT_EQ(cell.top, 288 + 24 * i);
        EXPECT_EQ(cell.right, 800);
        EXPECT_EQ(cell.bottom, 312 + 24 * i);
        EXPECT_EQ(m_window->Button(i).X(), 752);
        EXPECT_EQ(m_window->Button(i).Y(), 40 + 24 * i);
        EXPECT_EQ(m_window->ButtonLevel(i), 128);
        EXPECT_EQ(m_window->Button(i).Params().flags, DxDraw::BLT_OPACITY | DxDraw::BLT_USEALPHA);
    }
    // Screen rectangles add the window's position: 400 + 40 + 24 * 3 = 512 is the top of the save
    // button, which has index 3.
    EXPECT_EQ(m_window->ButtonRect(TextScript::kButtonSave), (DxDraw::RECT{752, 512, 800, 536}));
    m_window->SetButtonLevel(TextScript::kButtonSave, 255);
    EXPECT_EQ(m_window->ButtonLevel(TextScript::kButtonSave), 255);
}

TEST_F(MessageWindowTest, OpenAndCloseTakeNoFrameWithEffectModeZero) {
    const int freeBefore = FreeACTCount();
    m_window->Hide();
    m_window->TextView().Hide();
    game::RunActToEnd(m_window->OpenWindow(), game::ActWait::Timed);
    EXPECT_TRUE(m_window->IsShown());
    EXPECT_TRUE(m_window->TextView().IsVisible());
    // Opening a window that is already open, and closing a closed one below, must also give an
    // effect that runs to its end and returns to the pool.
    game::RunActToEnd(m_window->OpenWindow(), game::ActWait::Timed);
    game::RunActToEnd(m_window->CloseWindow(), game::ActWait::Timed);
    EXPECT_FALSE(m_window->IsShown());
    game::RunActToEnd(m_window->CloseWindow(), game::ActWait::Timed);
    EXPECT_FALSE(m_window->IsShown());
    EXPECT_EQ(s_frames, 0);
    EXPECT_EQ(FreeACTCount(), freeBefore) << "every effect went back to the pool";
}

}  // namespace
}  // namespace game_test

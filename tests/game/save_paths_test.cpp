// The ways to the slots during the game, driven frame by frame as the input script would:
// the menu's save through the dialog (the slot holds the scene's page, stage records,
// variables and thumbnail), the menu's load choosing a slot and the load that follows,
// quick load through the question box, and the thumbnail's choice of source.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

#include "dxdraw/draw_tree.h"
#include "game/game_boxes.h"
#include "game/global_records.h"
#include "game/run_state.h"
#include "game/save_paths.h"
#include "game/scene.h"
#include "game/stage_state.h"
#include "game/thumbnail.h"
#include "game_fixture.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "script/interpreter_state.h"
#include "script/variables.h"
#include "ui/dialog_stack.h"

namespace {

using game_test::ArchiveFolderTest;
using game_test::Rgba;

uint32_t PixelAt(const DxDraw::DxSurface32& surface, int x, int y) {
    const uint8_t* p = surface.PixelAddress(x, y);
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

game::RESUMEITEM Background(uint8_t kind, const char* name) {
    game::RESUMEITEM item{};
    item.kind = kind;
    std::strncpy(item.name, name, sizeof item.name - 1);
    return item;
}

class ThumbnailTest : public ArchiveFolderTest {
protected:
    void SetUp() override {
        ArchiveFolderTest::SetUp();
        m_stage = lib::Ref<DxDraw::DxSurface32>(new DxDraw::DxSurface32());
        ASSERT_TRUE(m_stage->Create(800, 600));
        m_stage->Fill(nullptr, 0x0000FF, 255);
        const DxDraw::RECT bottomRight{400, 300, 800, 600};
        m_stage->Fill(&bottomRight, 0x00FF00, 255);
    }
    lib::Ref<DxDraw::DxSurface32> m_stage;
};

TEST_F(ThumbnailTest, TheThumbPictureOfAFullScreenBackgroundIsChosenOverTheStage) {
    WritePng("thumb/BGA.png", std::vector<Rgba>(4, Rgba{255, 0, 0, 255}));
    struct Case {
        game::RESUMEITEM background;
        uint32_t topLeft;
    } cases[] = {
        {Background(2, "BGA0000"), 0xFF0000},   // the thumb picture
        {Background(3, "BGA0000"), 0x0000FF},   // a character picture: the stage
        {Background(2, "BGZ0000"), 0x0000FF},   // no thumb picture for its base
        {Background(0, ""), 0x0000FF},
    };
    for (const Case& c : cases) {
        lib::Ref<DxDraw::DxSurface32> thumb = game::MakeThumbnail(c.background, Archive(), m_stage.get());
        ASSERT_TRUE(thumb) << c.background.name;
        EXPECT_EQ(thumb->Width(), 140);
        EXPECT_EQ(thumb->Height(), 105);
        EXPECT_EQ(thumb->Header().biBitCount, 32);
        const DxDraw::BITMAPINFOHEADER stored = game::ThumbnailHeader();
        EXPECT_EQ(std::memcmp(&thumb->Header(), &stored, sizeof stored), 0) << "the header a slot keeps";
        EXPECT_EQ(PixelAt(*thumb, 0, 0), c.topLeft) << c.background.name << " kind " << int(c.background.kind);
    }
    // The stage is scaled whole: its bottom-right quarter lands in the thumbnail's.
    lib::Ref<DxDraw::DxSurface32> thumb = game::MakeThumbnail(Background(0, ""), Archive(), m_stage.get());
    EXPECT_EQ(PixelAt(*thumb, 139, 104), 0x00FF00u);
    EXPECT_EQ(PixelAt(*thumb, 69, 51), 0x0000FFu);
    EXPECT_FALSE(game::MakeThumbnail(Background(0, ""), Archive(), nullptr));
}

// A game of the test: a scene in a root group of its own, the save database in a user
// folder of its own, and frames that run what the test scheduled for them.
class SavePathsTest : public ArchiveFolderTest {
protected:
    void SetUp() override {
        ArchiveFolderTest::SetUp();
        port::Stop();
        port::StartOptions options;
        options.backend = port::BackendKind::Headless;
        options.userDir = m_user.Path().string();
        ASSERT_TRUE(port::Start(options));
        lib::SetFrameStepFunction(&Frame);
        s_frames = 0;
        s_onFrame = nullptr;
        lib::Input() = lib::InputState();
        m_root = new DxDraw::DxDrawGroup();
        game::SetSceneParent(m_root);
        game::BuildScene();
        game::Globals() = game::GlobalData();
        game::TheSaveDatabase().LoadGlobals(game::Globals());
        TextScript::ReplayMode = 0;
    }
    void TearDown() override {
        game::TearDownScene();
        game::SetSceneParent(nullptr);
        delete m_root;
        lib::SetFrameStepFunction(nullptr);
        ArchiveFolderTest::TearDown();
    }
    // A scene on page 12 with a stage record and two variables in the snapshot.
    void PlayPage() {
        game::StageSurface()->Fill(nullptr, 0x336699, 255);
        game::SetStageRecord(game::kStageMusic, 1, u"BGM01");
        TextScript::VariableStore().Clear();
        TextScript::VariableStore().Insert(u"花", 7);
        TextScript::VariableStore().Insert(u"月", -3);
        TextScript::TakeVariableSnapshot();
        TextScript::CurrentPage = 12;
    }
    // Runs `action` in the frame `frame` frames from now.
    static void At(int frame, std::function<void()> action) {
        const int when = s_frames + frame;
        s_onFrame = [when, action = std::move(action), previous = s_onFrame] {
            if (previous) previous();
            if (s_frames == when) action();
        };
    }
    static ui::DialogModel& Dialog() {
        ui::DialogModel* dialog = ui::TopDialog();
        if (dialog == nullptr) throw std::runtime_error("no dialog is open");
        return *dialog;
    }
    // Clicks (x, y) in the frame `frame` frames from now.
    static void ClickAt(int frame, int x, int y) {
        At(frame, [x, y] {
            lib::Input().cursorX = x;
            lib::Input().cursorY = y;
        });
        At(frame + 1, [] { lib::Input().Pressed = lib::kInputLeftButton; });
    }

    int RootChildren() const { return m_root->ChildCount(); }
    DxDraw::DxDrawGroup& Root() const { return *m_root; }

    static inline int s_frames = 0;
    static inline std::function<void()> s_onFrame;

private:
    static void Frame() {
        ++s_frames;
        lib::Input().Pressed = 0;
        port::WaitNextFrame();
        if (s_onFrame) s_onFrame();
    }

    testing_common::ScratchFolder m_user{"tamsel_savepaths"};
    DxDraw::DxDrawGroup* m_root = nullptr;
};

TEST_F(SavePathsTest, TheMenusSaveWritesTheSceneIntoTheChosenSlot) {
    PlayPage();
    At(2, [] {
        Dialog().Select(4);
        Dialog().Set("comment", "五番");
        Dialog().Press("OK");
    });
    game::SaveFromMenu();
    EXPECT_EQ(game::Globals().lastSaveIndex, 4);
    EXPECT_GT(s_frames, 100) << "the notice stays for 2,000 ms";
    const game::SlotSummary summary = game::TheSaveDatabase().ReadSlotSummary(5);
    ASSERT_EQ(summary.state, game::SlotState::Saved);
    EXPECT_EQ(summary.comment, lib::Utf16ToCp932(u"五番"));
    const auto thumbnail = game::TheSaveDatabase().ReadSlotThumbnail(5);
    ASSERT_TRUE(thumbnail.has_value());
    EXPECT_EQ((*thumbnail)[0], 0x99);   // blue byte of the stage's colour
    EXPECT_EQ((*thumbnail)[2], 0x33);
    const std::vector<std::string> dialogs = TraceLines("dialog");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_NE(dialogs[1].find("\"name\":\"save\",\"open\":false,\"result\":4"), std::string::npos) << dialogs[1];

    // Loading it: the menu's load chooses the slot, the next run reads it back.
    At(2, [] { Dialog().Press("OK"); });   // the last saved slot is selected
    ASSERT_TRUE(game::LoadFromMenu());
    EXPECT_EQ(game::RequestedLoadSlot, 4);
    EXPECT_EQ(game::Globals().lastSaveIndex, 4);
    TextScript::VariableStore().Clear();
    game::ClearStageRecords();
    EXPECT_EQ(game::LoadSlot(game::RequestedLoadSlot + 1), 12);
    EXPECT_EQ(TextScript::VariableStore().ValueOf(u"花", 0), 7);
    EXPECT_EQ(TextScript::VariableStore().ValueOf(u"月", 0), -3);
    EXPECT_EQ(game::StageRecordName(game::kStageMusic), u"BGM01");
    const std::vector<std::string> loads = TraceLines("load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_NE(loads[0].find("\"slot\":5,\"page\":12"), std::string::npos) << loads[0];
}

TEST_F(SavePathsTest, ACancelledSaveKeepsTheLastSaveIndexAndShowsNoNotice) {
    game::Globals().lastSaveIndex = 2;
    At(1, [] { Dialog().Press("ｷｬﾝｾﾙ"); });
    game::SaveFromMenu();
    EXPECT_EQ(game::Globals().lastSaveIndex, 2);
    EXPECT_LT(s_frames, 5);
    At(1, [] { Dialog().Press("ｷｬﾝｾﾙ"); });
    EXPECT_FALSE(game::LoadFromMenu());
}

TEST_F(SavePathsTest, TheTitlesLoadLeavesTheLastSaveIndex) {
    PlayPage();
    game::TheSaveDatabase().SaveSlot(3, u"", game::SlotContent{});
    game::Globals().lastSaveIndex = 7;
    At(1, [] {
        Dialog().Select(2);
        Dialog().Press("OK");
    });
    EXPECT_EQ(game::ChooseSlotFromTitle(), 2);
    EXPECT_EQ(game::Globals().lastSaveIndex, 7);
}

TEST_F(SavePathsTest, QuickLoadAsksThenLoadsTheNewestQuickSave) {
    PlayPage();
    // "いいえ": nothing happens.
    ClickAt(2, 410, 200);
    game::QuickLoad();
    // "はい" with no quick save: nothing to load.
    ClickAt(2, 310, 200);
    game::QuickLoad();
    // A click outside the answers does not answer.
    game::QuickSave();
    game::QuickSave();
    ASSERT_EQ(game::TheSaveDatabase().FindNewestQuickSlot(), 90);
    ClickAt(2, 200, 200);
    ClickAt(6, 310, 200);
    const int before = s_frames;
    try {
        game::QuickLoad();
        ADD_FAILURE() << "the quick load did not end the script";
    } catch (const ScriptException& exception) {
        EXPECT_EQ(exception.code, kScriptLoadSlot);
    }
    EXPECT_GE(s_frames - before, 7);
    EXPECT_EQ(game::RequestedLoadSlot, 90);
}

TEST_F(SavePathsTest, NoQuickSaveDuringAReplay) {
    PlayPage();
    TextScript::ReplayMode = 1;
    game::QuickSave();
    TextScript::ReplayMode = 0;
    EXPECT_EQ(game::TheSaveDatabase().FindNewestQuickSlot(), -1);
    EXPECT_EQ(s_frames, 0);
}

// The colours drawn in the question's text view over the area of answer `left`..`right`.
struct AnswerInk {
    int red = 0, white = 0;
};
AnswerInk InkOf(DxDraw::DxDrawGroup& root, int left, int right) {
    AnswerInk ink;
    auto* view = dynamic_cast<DxDraw::DxSurface32*>(root.LastChild());
    if (view == nullptr) return ink;
    for (int y = 42; y < 42 + 32; ++y)
        for (int x = left; x < right; ++x) {
            const uint8_t* p = view->PixelAddress(x, y);
            if (p[3] == 255) continue;   // transparent
            if (p[2] > 200 && p[1] < 60 && p[0] < 60) ++ink.red;
            if (p[2] > 200 && p[1] > 200 && p[0] > 200) ++ink.white;
        }
    return ink;
}

TEST_F(SavePathsTest, TheAnswerUnderThePointerIsHighlighted) {
    AnswerInk yesBefore, yesHovered, noHovered, yesLeft;
    At(2, [&] { yesBefore = InkOf(Root(), 264, 328); });
    At(3, [] {
        lib::Input().cursorX = 320;
        lib::Input().cursorY = 210;
    });
    At(5, [&] {
        yesHovered = InkOf(Root(), 264, 328);
        noHovered = InkOf(Root(), 360, 456);
        lib::Input().cursorX = 420;
    });
    At(7, [&] { yesLeft = InkOf(Root(), 264, 328); });
    ClickAt(8, 420, 210);
    EXPECT_EQ(game::AskYesNo(u"ロードしてもよろしいですか？"), 0);
    EXPECT_GT(yesBefore.white, 20);
    EXPECT_EQ(yesBefore.red, 0);
    EXPECT_GT(yesHovered.red, 20) << "はい is drawn in the highlight colour";
    EXPECT_EQ(noHovered.red, 0);
    EXPECT_EQ(yesLeft.red, 0) << "はい is white again once the pointer left it";
    EXPECT_GT(yesLeft.white, 20);
}

TEST_F(SavePathsTest, TheNoticeWaitsForTheKeysToBeLetGoThenForItsTimeOrAClick) {
    const int children = RootChildren();
    // 2,000 ms of 60 frames a second, the box on screen all the while.
    int shownAt = 0;
    At(5, [&] { shownAt = RootChildren(); });
    game::ShowNotice(u"セーブしました", 2000);
    EXPECT_EQ(shownAt, children + 1) << "the text view (the panel needs the system picture)";
    EXPECT_EQ(RootChildren(), children);
    EXPECT_GE(s_frames, 119);
    EXPECT_LE(s_frames, 123);
    // A key still held from the command that saved is let go first; then a click ends it.
    const int start = s_frames;
    lib::Input().Held = lib::kInputEnter;
    At(10, [] { lib::Input().Held = 0; });
    ClickAt(20, 400, 300);
    game::ShowNotice(u"セーブしました", 2000);
    EXPECT_GE(s_frames - start, 21);
    EXPECT_LE(s_frames - start, 23);
}

TEST_F(SavePathsTest, AControlCodeRemovesTheBoxAndGoesOn) {
    const int children = RootChildren();
    At(3, [] { throw ScriptException{kScriptBackToTitle}; });
    EXPECT_THROW(game::AskYesNo(u"ロードしてもよろしいですか？"), ScriptException);
    EXPECT_EQ(RootChildren(), children);
}

}  // namespace

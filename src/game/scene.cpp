#include "game/scene.h"

#include "dxdraw/draw_tree.h"
#include "lib/assert.h"

namespace game {
namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kOpaque = 255;

struct SceneObjects {
    DxDraw::DxDrawGroup* group = nullptr;
    DxDraw::DxDrawGroup* layers[kSceneLayerCount] = {};
    DxDraw::DxDrawGroup* overlay = nullptr;
    DxDraw::DxSurfaceSprite32* black = nullptr;
    DxDraw::DxSurfaceSprite32* white = nullptr;
    DxDraw::DxSurface32* stage = nullptr;
    DxDraw::DxSurfaceSprite32* stageSprite = nullptr;
    std::unique_ptr<SceneMessageWindow> window;
};

SceneObjects g_scene;
DxDraw::DxDrawGroup* g_pParent = nullptr;
MessageWindowFactory g_windowFactory = nullptr;

// A hidden full-screen sprite of one opaque colour, below everything else in the overlay
// group.
DxDraw::DxSurfaceSprite32* MakeCurtain(uint32_t rgb) {
    auto* sprite = new DxDraw::DxSurfaceSprite32(kStageWidth, kStageHeight);
    sprite->Fill(nullptr, rgb, kOpaque);
    sprite->Hide();
    g_scene.overlay->AddChildBelow(sprite);
    return sprite;
}

// The black and the white curtain are made when first asked for: the screens that use
// them are rare, and two full-screen pictures made and filled at every scene build (each
// run, load and step back) cost milliseconds on the way into the story.  They take the
// place the scene gives them, the black one lowest in the overlay group, the white one
// above it, so nothing shows that they came late.
void MakeCurtains() {
    if (g_scene.overlay == nullptr || g_scene.black != nullptr) return;
    g_scene.white = MakeCurtain(kWhite);
    g_scene.black = MakeCurtain(kBlack);
}

void BuildLayers() {
    g_scene.group = new DxDraw::DxDrawGroup();
    g_pParent->AddChild(g_scene.group);
    for (DxDraw::DxDrawGroup*& layer : g_scene.layers) {
        layer = new DxDraw::DxDrawGroup();
        g_scene.group->AddChild(layer);
    }
    g_scene.overlay = new DxDraw::DxDrawGroup();
    g_pParent->AddChild(g_scene.overlay);
}

void BuildStage() {
    g_scene.stage = new DxDraw::DxSurface32();
    g_scene.stage->Create(kStageWidth, kStageHeight);
    g_scene.stage->Fill(nullptr, kBlack, kOpaque);
    g_scene.stageSprite = new DxDraw::DxSurfaceSprite32(kStageWidth, kStageHeight);
    g_scene.stageSprite->Fill(nullptr, kBlack, kOpaque);
    g_scene.layers[kStageLayer]->AddChild(g_scene.stageSprite);
    StageFlags = kStagePlainColour;
}

}  // namespace

void SetMessageWindowFactory(MessageWindowFactory factory) { g_windowFactory = factory; }

void SetSceneParent(DxDraw::DxDrawGroup* parent) { g_pParent = parent; }
DxDraw::DxDrawGroup* SceneParent() { return g_pParent; }

void BuildScene() {
    TAMSEL_ASSERT(g_pParent != nullptr && g_scene.group == nullptr, "script/scr_gui", 0);
    if (g_pParent == nullptr || g_scene.group != nullptr) return;
    BuildLayers();
    BuildStage();
    if (g_windowFactory != nullptr) g_scene.window = g_windowFactory(*g_scene.layers[kMessageWindowLayer]);
}

// The window goes first, then the sprites and the stage, then the groups (which destroy
// whatever the commands left in the layers).
void TearDownScene() {
    if (g_scene.group == nullptr) return;
    g_scene.window.reset();
    if (g_scene.black != nullptr) g_scene.black->Release();
    if (g_scene.white != nullptr) g_scene.white->Release();
    g_scene.stage->Release();
    g_scene.stageSprite->Release();
    g_scene.overlay->Destroy();
    g_scene.group->Destroy();
    g_scene = SceneObjects();
    StageFlags = 0;
}

bool SceneBuilt() { return g_scene.group != nullptr; }

DxDraw::DxDrawGroup* SceneLayer(int index) {
    return index >= 0 && index < kSceneLayerCount ? g_scene.layers[index] : nullptr;
}
DxDraw::DxDrawGroup* OverlayGroup() { return g_scene.overlay; }
DxDraw::DxSurfaceSprite32* OverlayBlackSprite() {
    MakeCurtains();
    return g_scene.black;
}
DxDraw::DxSurfaceSprite32* OverlayWhiteSprite() {
    MakeCurtains();
    return g_scene.white;
}
DxDraw::DxSurface32* StageSurface() { return g_scene.stage; }
DxDraw::DxSurfaceSprite32* StageSprite() { return g_scene.stageSprite; }
SceneMessageWindow* MessageWindow() { return g_scene.window.get(); }

void ClearStageToColour(uint32_t rgb) {
    if (g_scene.stage == nullptr) return;
    g_scene.stage->Fill(nullptr, rgb, kOpaque);
    ShowStage();
}

void ShowStage() {
    if (g_scene.stage == nullptr) return;
    DxDraw::BLTPARAMS copy{};
    g_scene.stageSprite->Blt(0, 0, g_scene.stage, nullptr, nullptr, &copy);
    g_scene.stageSprite->Invalidate(DxDraw::kDirtyContent);
}

}  // namespace game

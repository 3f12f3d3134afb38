// ui/menu_command.h — the command numbers of the window's menu (menu 110) and of its
// accelerator table (128).  Every part of the program names a command by these names;
// the numbers themselves are what the trace and the input script's `menu ID` carry.
#pragma once

namespace ui {

enum MenuCommand : int {
    kCmdQuit = 40000,             // "終了(&X)"
    kCmdToggleFullScreen = 40001, // Alt+Enter
    kCmdF10 = 40002,              // F10; no item carries it
    kCmdBackToTitle = 40003,      // "タイトルに戻る(&X)"
    kCmdDrawNormal = 40004,       // drawing speed "通常": every frame
    kCmdDrawDouble = 40005,       // "２倍速"
    kCmdDrawQuadruple = 40006,    // "４倍速"
    kCmdDrawEightfold = 40007,    // "８倍速"
    kCmdDrawSixteenfold = 40008,  // "１６倍速"
    kCmdDrawAuto = 40009,         // "自動"
    kCmdSave = 40010,             // "セーブする(&S)"
    kCmdLoad = 40011,             // "ロードする(&L)"
    kCmdStepBack = 40012,         // Ctrl+Z
    kCmdDebugWindow = 40013,      // "変数表示"
    kCmdTextSlow = 40017,         // text speed "遅い"
    kCmdTextNormal = 40018,       // "普通"
    kCmdTextFast = 40019,         // "速い"
    kCmdTextFastest = 40020,      // "最速"
    kCmdAutoOff = 40021,          // auto-advance off; no item
    kCmdAutoSlow = 40022,         // auto speed "遅い"
    kCmdAutoNormal = 40023,       // "普通"
    kCmdAutoFast = 40024,         // "速い"
    kCmdAutoFastest = 40025,      // "最速"
    kCmdSoundSettings = 40027,    // "サウンド設定"
    kCmdSystemSettings = 40028,   // "システム設定"
    kCmdHeroName = 40029,         // "名前変更"
    kCmdManual = 40030,           // "マニュアル"
};

}  // namespace ui

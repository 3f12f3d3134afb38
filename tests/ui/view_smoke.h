// What the dialog views' smoke programs share on a real (virtual) X display: their checks
// (each failure printed, the program's exit status from their count), frames presented
// the way the game presents them, and what the display shows read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {
class ActionQueue;
}

namespace view_smoke {

constexpr int kW = 800, kH = 600;   // the game picture

// Prints "PROGRAM: FAILED: WHAT" when `ok` is false and counts the failure.
void Check(bool ok, const std::string& what);
// Names the program in the failure lines (its first words, e.g. "save dialog smoke").
void SetProgramName(const char* name);
// The program's exit status: 1 when a check failed, else 0.
int ExitStatus();

// Presents `count` frames of a black game picture, handing the window's events to the
// port (and so to ImGui) as the game does; after each frame the clicks the views queued
// in `actions`, when given, are carried out.
void PresentFrames(int count, ui::ActionQueue* actions = nullptr);

// What the X display shows (the game picture with the ImGui windows over it), as 0xRRGGBB
// words, rows top-down; empty when the display cannot be read.
struct Shown {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};
Shown CaptureDisplay();
int CountColour(const Shown& screen, uint32_t rgb);

}  // namespace view_smoke

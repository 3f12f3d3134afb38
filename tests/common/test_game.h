// A small game written by a test: what the game main needs to start and play a scenario.
//
//   DIR/system.saf        SYSTEM.bmp (a 4 × 4 picture)
//   DIR/script/data/      _start.txt, iv.txt, config.xml (the "system" element), and the
//                         pictures of the screens around the story (4 × 4 each: the logo,
//                         the title, the manual pages; the title's items lie outside them,
//                         so they draw nothing, but they react where the menu places them)
//   DIR/script/sound/     a placeholder member
//   DIR/script.saf, DIR/sound.saf   the same two folders packed (for -A)
// The scenario is given in UTF-8 and stored in code page 932, as a writer's files are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "archive/saf_writer.h"
#include "lib/text.h"

namespace test_game {

namespace fs = std::filesystem;

struct TestGame {
    std::string startScript = ".END1\n";   // _start.txt (UTF-8)
    // _start.txt of script.saf when it differs from the folder's (empty: the same).
    std::string packedStartScript;
    std::string ivText;                     // iv.txt (UTF-8)
    // Members of system.saf besides SYSTEM.bmp (name, bytes): the interface sounds.
    std::vector<std::pair<std::string, std::string>> systemMembers;
    // The "system" element the game main reads at start.
    std::string configXml =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<config>\n<system>\n"
        "  <name first=\"Test\" last=\"Hero\"/>\n  <title menu=\"520,300\"/>\n  <ending credit=\"0\"/>\n"
        "</system>\n</config>\n";
};

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string Cp932(const std::string& utf8) { return lib::Utf16ToCp932(lib::Utf8ToUtf16(utf8)); }

// A 4 × 4 BMP file of 32-bit pixels, all opaque mid grey.
inline std::string SmallBmp() {
    auto le = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
    };
    constexpr uint32_t kSide = 4, kPixels = kSide * kSide * 4, kHeaders = 14 + 40;
    std::string bmp = "BM";
    le(bmp, kHeaders + kPixels, 4);
    le(bmp, 0, 4);
    le(bmp, kHeaders, 4);
    le(bmp, 40, 4);
    le(bmp, kSide, 4);
    le(bmp, kSide, 4);
    le(bmp, 1, 2);
    le(bmp, 32, 2);
    for (int i = 0; i < 6; ++i) le(bmp, 0, 4);
    for (uint32_t i = 0; i < kSide * kSide; ++i) bmp += std::string("\x80\x80\x80\x00", 4);
    return bmp;
}

// A WAV file of `frames` frames of 16-bit mono silence at 22050 Hz.
inline std::string SilentWav(uint32_t frames) {
    auto le = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
    };
    std::string wav = "RIFF";
    le(wav, 36 + frames * 2, 4);
    wav += "WAVEfmt ";
    le(wav, 16, 4);
    le(wav, 1, 2);
    le(wav, 1, 2);
    le(wav, 22050, 4);
    le(wav, 22050 * 2, 4);
    le(wav, 2, 2);
    le(wav, 16, 2);
    wav += "data";
    le(wav, frames * 2, 4);
    wav += std::string(frames * 2, '\0');
    return wav;
}

// The pictures the start-up logo, the title and the manual load.
inline const char* const kScreenPictures[] = {
    "brand.bmp", "title/title.bmp", "title/rm_base1.bmp", "title/rm_base2.bmp",
    "title/rm_base3.bmp", "title/rm_base4.bmp", "title/rm_parts.bmp"};

// Writes the game below `dir` (which is emptied first).
inline void WriteTestGame(const fs::path& dir, const TestGame& game = {}) {
    fs::remove_all(dir);
    const fs::path build = dir / "pack-system";
    WriteFile(build / "SYSTEM.bmp", SmallBmp());
    for (const auto& [name, bytes] : game.systemMembers) WriteFile(build / name, bytes);
    saf::PackFolder(build, dir / "system.saf", saf::PackOptions{});
    fs::remove_all(build);
    WriteFile(dir / "script" / "data" / "_start.txt", Cp932(game.startScript));
    WriteFile(dir / "script" / "data" / "iv.txt", Cp932(game.ivText));
    WriteFile(dir / "script" / "data" / "config.xml", Cp932(game.configXml));
    for (const char* picture : kScreenPictures) WriteFile(dir / "script" / "data" / picture, SmallBmp());
    WriteFile(dir / "script" / "sound" / "readme.txt", "sounds of the test game\n");
    if (game.packedStartScript.empty()) {
        saf::PackFolder(dir / "script" / "data", dir / "script.saf", saf::PackOptions{});
    } else {
        const fs::path packed = dir / "pack-script";
        fs::copy(dir / "script" / "data", packed, fs::copy_options::recursive);
        WriteFile(packed / "_start.txt", Cp932(game.packedStartScript));
        saf::PackFolder(packed, dir / "script.saf", saf::PackOptions{});
        fs::remove_all(packed);
    }
    saf::PackFolder(dir / "script" / "sound", dir / "sound.saf", saf::PackOptions{});
}

}  // namespace test_game

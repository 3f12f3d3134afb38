// The SDL backend's keyboard map: each physical key reads as the DirectInput scan code the
// original saw (the values of DirectInput's keyboard table, written out here on their
// own), every key of the game's key table is there, and no code or key is mapped twice.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "port/sdl/sdl_backend.h"

namespace {

std::map<SDL_Scancode, int> MapOfKeys() {
    size_t count = 0;
    const port::internal::KeyMapping* mappings = port::internal::KeyMappings(&count);
    std::map<SDL_Scancode, int> map;
    for (size_t i = 0; i < count; ++i) map[mappings[i].scancode] = mappings[i].code;
    return map;
}

}  // namespace

TEST(KeymapTest, KeysReadAsTheirDirectInputCodes) {
    struct Case {
        SDL_Scancode scancode;
        int code;
    };
    const Case cases[] = {
        // the game's key table
        {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_2, 0x50},
        {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_RCTRL, 0x9D},
        // the accelerators' keys and a sample of the rest
        {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
    };
    const std::map<SDL_Scancode, int> map = MapOfKeys();
    for (const Case& c : cases) {
        auto found = map.find(c.scancode);
        ASSERT_NE(found, map.end()) << SDL_GetScancodeName(c.scancode) << " is not mapped";
        EXPECT_EQ(found->second, c.code) << SDL_GetScancodeName(c.scancode);
    }
}

TEST(KeymapTest, EveryLetterDigitAndFunctionKeyIsMappedAndNoCodeTwice) {
    const std::map<SDL_Scancode, int> map = MapOfKeys();
    for (int key = SDL_SCANCODE_A; key <= SDL_SCANCODE_0; ++key)  // A–Z, then 1–9 and 0
        EXPECT_TRUE(map.count(SDL_Scancode(key))) << SDL_GetScancodeName(SDL_Scancode(key));
    for (int key = SDL_SCANCODE_F1; key <= SDL_SCANCODE_F12; ++key)
        EXPECT_TRUE(map.count(SDL_Scancode(key))) << SDL_GetScancodeName(SDL_Scancode(key));
    // Two physical keys on one code would make one key press read as the other; the only
    // sharing is the Kana key, which SDL reports under two names depending on the layout.
    std::multiset<int> codes;
    for (const auto& [scancode, code] : map) {
        EXPECT_GT(code, 0);
        EXPECT_LT(code, 256);
        codes.insert(code);
    }
    for (int code : codes)
        EXPECT_TRUE(codes.count(code) == 1 || code == 0x70) << "code 0x" << std::hex << code << " mapped twice";
    size_t count = 0;
    port::internal::KeyMappings(&count);
    EXPECT_EQ(map.size(), count) << "a scancode listed twice";
}

// The naming rules that turn script words into picture members: the file order of a
// picture, the layered pictures, the character pictures and their position tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../dxdraw/surface_fixture.h"
#include "dxdraw/dxsurface.h"
#include "game/character_picture.h"
#include "game/layered_picture.h"
#include "game/script_picture.h"
#include "game/script_text.h"
#include "game/system_layout.h"
#include "game_fixture.h"
#include "lib/errors.h"

namespace game_test {
namespace {

using game::CharacterKind;
using testing_dx::MakeSurface;
using testing_dx::Pixel;
using testing_dx::SurfacePtr;

// Three stages are checked here: how a name is split into member names and positions, how one
// picture or text is found in the archive, and how the parts end up on a surface. The splitting
// functions need no files and run from tables of cases. The loading and composing tests first
// write small members into the fixture's archive, then call the game function and read pixels back
// without their top byte. Where a part is missing on purpose, an answer for each expected message
// box is queued before the call.
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGrey{128, 128, 128, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// 0xTTRRGGBB as the surface stores an opaque colour.
constexpr uint32_t Stored(Rgba c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }

// A name is three letters followed by four or six layer characters. The base has all of them '0',
// and each character other than '0' adds a member that keeps only that character in its own place.
// So ABC1020 gives ABC0000, ABC1000 and ABC0020, and the two zeros add nothing. Letters count as
// well as digits, as ABCxyzw shows. A length other than 7 or 9 gives an empty list.
TEST(LayeredPictureMembers, NamesTheBaseThenEachLayerLeftToRight) {
    struct Case {
        const char16_t* name;
        std::vector<std::u16string> members;
    };
    const Case cases[] = {
        {u"ABC1020", {u"ABC0000", u"ABC1000", u"ABC0020"}},
        {u"ABC0000", {u"ABC0000"}},
        {u"ABCxyzw", {u"ABC0000", u"ABCx000", u"ABC0y00", u"ABC00z0", u"ABC000w"}},
        {u"ABC000001", {u"ABC000000", u"ABC000001"}},
        {u"ABC100002", {u"ABC000000", u"ABC100000", u"ABC000002"}},
        {u"ABC10200", {}},   // 8 characters
        {u"ABC102", {}},
        {u"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::LayeredPictureMembers(c.name), c.members) << lib::Utf16ToUtf8(c.name);
}

// After the first letter come three pairs: back, body, face. A pair of "00" yields no part. In
// a010300 the back 01 becomes H010000 at x 0, whatever the table holds, the body 03 becomes
// a000300 at the table's x, and the face 00 is dropped. The letter l finds the entry L at 100,
// while a and b fall to the star at 300.
TEST(CharacterPictureParts, SplitsBackBodyAndFaceAndPlacesThemByTheKey) {
    const game::PositionTable table{{u'L', 100}, {u'*', 300}};
    struct Case {
        const char16_t* name;
        std::vector<std::pair<std::u16string, int>> parts;
    };
    const Case cases[] = {
        {u"a010300", {{u"H010000", 0}, {u"a000300", 300}}},
        {u"l000305", {{u"l000300", 100}, {u"l000005", 100}}},
        {u"L000000", {}},
        {u"b120004extra", {{u"H120000", 0}, {u"b000004", 300}}},   // past the seventh: not read
        {u"a0103", {}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::u16string, int>> parts;
        for (const game::CharacterPart& p : game::CharacterPictureParts(c.name, table)) parts.emplace_back(p.member, p.x);
        EXPECT_EQ(parts, c.parts) << lib::Utf16ToUtf8(c.name);
    }
}

// The table is scanned in order and the star matches any key, so entries after it are never
// reached: B gets 300, not its own 50. A lower-case key finds an upper-case entry. With no match
// and no star the position is 0.
TEST(LookUpPosition, TakesTheFirstEntryOfTheKeyOrTheStar) {
    const game::PositionTable table{{u'L', 100}, {u'*', 300}, {u'B', 50}};
    EXPECT_EQ(game::LookUpPosition(table, u'L'), 100);
    EXPECT_EQ(game::LookUpPosition(table, u'l'), 100);
    EXPECT_EQ(game::LookUpPosition(table, u'B'), 300) << "the star comes first";
    EXPECT_EQ(game::LookUpPosition({}, u'A'), 0);
    EXPECT_EQ(game::LookUpPosition({{u'A', 7}}, u'Z'), 0);
}

class ScriptPictureTest : public ArchiveFolderTest {
protected:
    // The colour of pixel (0, 0) of the picture `name`, loaded as a script picture.
    uint32_t LoadedColour(const char16_t* name) {
        // The smart pointer takes over the surface that the loader returns. EXPECT_TRUE does not
        // stop the function, so the return line must still guard against null and then reports 0.
        SurfacePtr picture(game::LoadScriptPicture(Archive(), name, false));
        EXPECT_TRUE(picture && picture->HasPicture());
        return picture ? Pixel(*picture, 0, 0) & 0xFFFFFF : 0;
    }
    // Turns the outcome into a text that can be compared: the message of the thrown error, or a
    // fixed marker when nothing was thrown. The error's source is checked on the way, so each
    // caller covers it too.
    std::u16string ErrorOf(const char16_t* name, bool mayBeMissing = false) {
        try {
            SurfacePtr picture(game::LoadScriptPicture(Archive(), name, mayBeMissing));
        } catch (const ExceptionHandleT& e) {
            EXPECT_STREQ(e.source, "script/scr_gui");
            return e.message;
        }
        return u"(no error)";
    }
    void WriteBmp(const std::string& path, Rgba colour) {
        SurfacePtr s = MakeSurface(2, 2);
        s->Fill(nullptr, Stored(colour), 255);
        // SaveBmp24 writes to a path, so the bitmap takes a detour through a temporary file before
        // it becomes a member. The process id in the name keeps test processes running side by
        // side from overwriting each other's file.
        const fs::path file = fs::temp_directory_path() / ("tamsel-game-bmp-" + std::to_string(::getpid()));
        ASSERT_TRUE(s->SaveBmp24(file.string()));
        WriteMember(path, testing_dx::ReadFile(file));
        fs::remove(file);
    }
};

TEST_F(ScriptPictureTest, TriesJpegTiffPngBmpInThatOrder) {
    WriteMember("both.jpg", testing_dx::EncodeJpeg(2, 2, 3, 255, 0, 0));
    WritePng("both.png", {kGreen, kGreen});
    testing_dx::TiffPicture tiff;
    tiff.width = 1;
    tiff.height = 1;
    tiff.pixels = {0, 0, 255};
    WriteMember("tif.tif", testing_dx::EncodeTiff(tiff));
    WritePng("tif.png", {kGreen});
    WriteBmp("bmp.bmp", kWhite);
    WritePng("png.png", {kGreen});
    WriteBmp("png.bmp", kWhite);

    // JPEG is lossy, so red is only asked to exceed 0xF0. The next check wants green at exactly 0,
    // which rules out the .png of the same name.
    EXPECT_GT((LoadedColour(u"both") >> 16) & 0xFF, 0xF0u) << "the .jpg (red) wins over the .png";
    EXPECT_EQ(LoadedColour(u"both") & 0xFF00, 0u);
    EXPECT_EQ(LoadedColour(u"tif"), 0x0000FFu) << "the .tif wins over the .png";
    EXPECT_EQ(LoadedColour(u"png"), 0x00FF00u) << "the .png wins over the .bmp";
    EXPECT_EQ(LoadedColour(u"bmp"), 0xFFFFFFu);
}

TEST_F(ScriptPictureTest, ReportsMissingAndBrokenFilesByTheirTexts) {
    WriteText("badjpeg.jpg", "not a jpeg");
    WriteText("badtiff.tif", "not a tiff");
    WriteText("badbmp.bmp", "BM");
    WriteText("badpng.png", "xPNG but not one");
    EXPECT_EQ(ErrorOf(u"nothing"), u"Script Error: file not found 'nothing'.");
    EXPECT_EQ(ErrorOf(u"badjpeg"), u"Script Error: JPEG decode error 'badjpeg'.");
    // Broken TIFF and BMP files are reported as not found, with their extension, whereas a broken
    // JPEG has a text of its own and a wholly missing picture is named without extension. Each
    // text is compared literally, so a change of wording shows up here.
    EXPECT_EQ(ErrorOf(u"badtiff"), u"Script Error: file not found 'badtiff.tif'.");
    EXPECT_EQ(ErrorOf(u"badbmp"), u"Script Error: file not found 'badbmp.bmp'.");
    EXPECT_EQ(ErrorOf(u"nothing", true), u"(no error)");
    EXPECT_EQ(game::LoadScriptPicture(Archive(), u"nothing", true), nullptr);
}

TEST_F(ScriptPictureTest, ScriptTextIsTheMemberOrAReport) {
    // The explicit length of 7 keeps the zero byte inside the string; without it the text would
    // end after "abc". The script must come back whole, zero byte included.
    WriteText("iv.txt", std::string("abc\0def", 7));
    EXPECT_EQ(game::LoadScriptText(Archive(), u"iv.txt"), std::string("abc\0def", 7));
    try {
        game::LoadScriptText(Archive(), u"_start.txt");
        FAIL() << "a missing script was read";
    } catch (const ExceptionHandleT& e) {
        EXPECT_EQ(e.message, u"Script: file not found '_start.txt'");
    }
}

// A layout file with what the game needs and the given "pos" entries of "chr" and "chl".
std::string ConfigWithPositions(const std::string& chr, const std::string& chl) {
    return R"(<config><system><name first="f" last="l"/><title menu="0,0"/><ending credit="0"/>)"
           "<chr>" + chr + "</chr><chl>" + chl + "</chl></system></config>";
}

class CompositionTest : public ArchiveFolderTest {
protected:
    void SetUp() override {
        ArchiveFolderTest::SetUp();
        // Every pixel starts at 0, so a 0 in Row() means that nothing was drawn there.
        m_target = MakeSurface(4, 1);
        m_target->Fill(nullptr, 0, 255);
    }
    std::vector<uint32_t> Row() const {
        std::vector<uint32_t> row;
        for (int x = 0; x < m_target->Width(); ++x) row.push_back(Pixel(*m_target, x, 0) & 0xFFFFFF);
        return row;
    }
    SurfacePtr m_target;
};

// The last pixel proves the order: ABC1000 paints it green and ABC0020 then paints it blue. Clear
// pixels let the red base show through at the first and third place. Had the unnamed ABC0100 been
// drawn, white would appear in the row.
TEST_F(CompositionTest, LayersAreDrawnOverTheBaseFromLeftToRight) {
    WritePng("ABC0000.png", {kRed, kRed, kRed, kRed});
    WritePng("ABC1000.png", {kClear, kGreen, kClear, kGreen});
    WritePng("ABC0020.png", {kClear, kClear, kClear, kBlue});
    WritePng("ABC0100.png", {kWhite, kWhite, kWhite, kWhite});   // not named by ABC1020
    game::ComposeLayeredPicture(Archive(), u"ABC1020", m_target.get(), game::kGrpErrorPrefix);
    EXPECT_EQ(Row(), (std::vector<uint32_t>{Stored(kRed), Stored(kGreen), Stored(kRed), Stored(kBlue)}));
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(CompositionTest, NineCharacterNamesUseSixLayers) {
    WritePng("ABC000000.png", {kRed, kRed, kRed, kRed});
    WritePng("ABC000001.png", {kClear, kClear, kBlue, kClear});
    game::ComposeLayeredPicture(Archive(), u"ABC000001", m_target.get(), game::kAlbumErrorPrefix);
    EXPECT_EQ(Row(), (std::vector<uint32_t>{Stored(kRed), Stored(kRed), Stored(kBlue), Stored(kRed)}));
}

// Members that could pass for a base exist in both lengths, so the empty row comes from the length
// of the name and not from missing files.
TEST_F(CompositionTest, AnEightCharacterNameDrawsNothingAndSaysNothing) {
    WritePng("ABC0000.png", {kRed, kRed, kRed, kRed});
    WritePng("ABC00000.png", {kRed, kRed, kRed, kRed});
    game::ComposeLayeredPicture(Archive(), u"ABC10200", m_target.get(), game::kGrpErrorPrefix);
    EXPECT_EQ(Row(), (std::vector<uint32_t>(4, 0)));
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(CompositionTest, AMissingPartIsShownInABoxAndTheRestIsDrawn) {
    WritePng("ABC1000.png", {kGreen, kClear, kClear, kClear});
    // One answer for each missing part, ABC0000 and ABC0020. Even a missing base does not end the
    // drawing: ABC1000 still puts its green pixel on the untouched surface.
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    game::ComposeLayeredPicture(Archive(), u"ABC1020", m_target.get(), game::kAlbumErrorPrefix);
    EXPECT_EQ(Row(), (std::vector<uint32_t>{Stored(kGreen), 0, 0, 0}));
    EXPECT_EQ(MessageBoxes(), (std::vector<std::string>{"エラー|CG-MODE:画像ファイル ABC0000 がありません。",
                                                        "エラー|CG-MODE:画像ファイル ABC0020 がありません。"}));
}

TEST_F(CompositionTest, CharacterPicturesStandWhereTheTableOfTheirKindSays) {
    WritePng("H010000.png", {kGrey, kGrey, kGrey, kGrey});
    WritePng("a000300.png", {kBlue, kClear});
    WritePng("a000000.png", {kRed, kRed});   // the face "00" is not drawn
    WriteText("config.xml", ConfigWithPositions(R"(<pos name="a" x="1"/>)", R"(<pos name="*" x="2"/>)"));
    // The positions are taken from the layout read here, so config.xml has to be written first.
    game::ReadSystemLayout(Archive());
    game::DrawCharacterPicture(Archive(), u"a010300", CharacterKind::Character, m_target.get());
    EXPECT_EQ(Row(), (std::vector<uint32_t>{Stored(kGrey), Stored(kBlue), Stored(kGrey), Stored(kGrey)}));
    // Drawn over the first result without clearing. The back 00 adds no grey, and the star places
    // the body at x 2, so pixel 1 keeps the blue of the first call and pixel 2 turns blue.
    game::DrawCharacterPicture(Archive(), u"a000300", CharacterKind::Overlay, m_target.get());
    EXPECT_EQ(Row(), (std::vector<uint32_t>{Stored(kGrey), Stored(kBlue), Stored(kBlue), Stored(kGrey)}));
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(CompositionTest, AShortCharacterNameDrawsNothingAndSaysWhyOnTheDiagnosticOutput) {
    WritePng("H010000.png", {kGrey, kGrey, kGrey, kGrey});
    game::DrawCharacterPicture(Archive(), u"a01", CharacterKind::Character, m_target.get());
    EXPECT_EQ(Row(), (std::vector<uint32_t>(4, 0)));
    EXPECT_NE(Diagnostics().find("CHR: the name 'a01' is shorter than 7 characters"), std::string::npos)
        << Diagnostics();
    EXPECT_TRUE(MessageBoxes().empty());
}

// Back and face are both 00, so the body is the one part looked for and a single answer is enough.
// The kind Overlay puts CHL at the start of the text.
TEST_F(CompositionTest, AMissingCharacterPartIsNamedWithItsCommand) {
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    game::DrawCharacterPicture(Archive(), u"b000300", CharacterKind::Overlay, m_target.get());
    EXPECT_EQ(MessageBoxes(), (std::vector<std::string>{"エラー|CHL:画像ファイル b000300 がありません。"}));
}

}  // namespace
}  // namespace game_test

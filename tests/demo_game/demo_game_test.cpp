// The demo game as the default build packs it into <build>/game: the scenario compiles
// with its iv.txt; every picture and sound the scenario and config.xml name is a member of
// the archive the game reads it from (by the game's naming of layered and character
// pictures), decodes, and is large enough for the cells the screens cut out of it; every
// label a jump, the jump table or the replay names stands behind a page break.  The
// generator makes the same bytes on every run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "dxdraw/dxsurface.h"
#include "lib/errors.h"
#include "lib/ref.h"
#include "lib/text.h"
#include "lib/xml_tree.h"
#include "script/script_group.h"
#include "sound/wav_parser.h"

namespace {

namespace fs = std::filesystem;
using TextScript::NodeKind;
using TextScript::ScriptStateNode;
using ::testing::IsEmpty;
using DxDraw::DxSurface32;

// The tests look only in the build folder, so the archives must have been packed there before the
// program runs.
const fs::path kGame = fs::path(TAMSEL_BINARY_DIR) / "game";

// The static type of the pointer picks the overload. An XmlNode* goes to FreeXml, while a char* or
// void* converts to void* and goes to std::free. An Owned<XmlNode> may therefore hold only the
// root of a tree, and an Owned<char> or Owned<void> only memory that std::free can take.
struct Release {
    void operator()(XmlNode* root) const { FreeXml(root); }
    void operator()(void* bytes) const { std::free(bytes); }
};
template <class T>
using Owned = std::unique_ptr<T, Release>;

// Scenario, config and archive names are UTF-16, while the tests build, compare and print UTF-8.
// These two convert at the border.
std::u16string U16(const std::string& utf8) { return lib::Utf8ToUtf16(utf8); }
std::string U8(std::u16string_view text) { return lib::Utf16ToUtf8(text); }

// 0 × 0 stands for a picture that could not be read, so a check for a minimum size fails on it
// without a separate test.
struct Size {
    int width = 0, height = 0;
};

// The archives, the config tree and the compiled scenario are loaded once for the suite and shared
// by its tests through static members. The tests only read them, so they can run in any order.
class DemoGame : public ::testing::Test {
protected:
    // gtest calls this once, before the first test. It reports no failure itself: whatever could
    // not be loaded stays empty or false, and SetUp turns that into a message for each test.
    static void SetUpTestSuite() {
        system_.Reset(OpenArchive(kGame / "system.saf"));
        script_.Reset(OpenArchive(kGame / "script.saf"));
        sound_.Reset(OpenArchive(kGame / "sound.saf"));
        if (!system_ || !script_ || !sound_) return;
        const Owned<char> config(ReadArchiveText(script_.get(), u"config.xml"));
        // The length comes from strlen, so the text must end with a zero character and is parsed
        // only up to the first one.
        if (config) config_.reset(ParseXml(config.get(), std::strlen(config.get()), 1));
        group_ = std::make_unique<TextScript::ScriptStateGroup>();
        const Owned<char> tables(ReadArchiveText(script_.get(), u"iv.txt"));
        const Owned<char> scenario(ReadArchiveText(script_.get(), u"_start.txt"));
        if (!tables || !scenario) return;
        try {
            // Both calls report bad input by throwing ExceptionHandleT. compiled_ is set only
            // after the second returns, so an error in the tables or in the scenario leaves it
            // false and its message in compileError_.
            group_->LoadTables(tables.get(), "iv.txt");
            group_->Compile(scenario.get(), "_start.txt");
            compiled_ = true;
        } catch (const ExceptionHandleT& error) {
            compileError_ = U8(error.message);
        }
    }
    // Static members would otherwise live until after main returns. Resetting them here frees the
    // scenario and the config tree first and the archives last, while the rest of the program
    // still stands.
    static void TearDownTestSuite() {
        group_.reset();
        config_.reset();
        system_.Reset();
        script_.Reset();
        sound_.Reset();
    }

    // A failed ASSERT in SetUp makes gtest skip the test body. This is why the tests use the
    // archives, config_ and group_ without checking them again.
    void SetUp() override {
        ASSERT_TRUE(system_ && script_ && sound_) << "the demo game's archives are missing in " << kGame
                                                  << " (the default build makes them)";
        ASSERT_TRUE(config_) << "config.xml is missing from script.saf or does not parse";
        ASSERT_TRUE(compiled_) << "_start.txt or iv.txt: " << compileError_;
    }

    // The member holding picture `name` by the loader's order of extensions, "" if none.
    static std::string PictureMember(IArchive* archive, const std::string& name) {
        // The first hit wins: with both brand.png and brand.bmp in the archive, "brand" gives
        // "brand.png".
        for (const char* extension : {".jpg", ".tif", ".png", ".bmp"})
            if (archive->Exists(U16(name + extension))) return name + extension;
        return {};
    }

    // The size of picture `name` (PNG or BMP members); 0 × 0 when it is missing or bad.
    static Size PictureSize(IArchive* archive, const std::string& name) {
        const std::string member = PictureMember(archive, name);
        if (member.empty()) return {};
        // The cast relies on CreateDxSurface making a DxSurface32 when asked for 32 bits.
        lib::Ref<DxSurface32> surface(static_cast<DxSurface32*>(DxDraw::CreateDxSurface(32)));
        if (!surface->LoadFromArchive(archive, U16(member))) return {};
        return {surface->Width(), surface->Height()};
    }

    // The members a GRP name draws: the base and every layer that is not "0".
    static std::vector<std::string> LayeredMembers(const std::string& name) {
        // A name is three characters of base and then four or six layer digits. "A010203" has the
        // base "A01" and the layers "0203", which gives "A010000", "A010200" and "A010003". A name
        // of another length gives an empty list, which the callers report.
        if (name.size() != 7 && name.size() != 9) return {};
        const std::string base = name.substr(0, 3);
        const size_t layers = name.size() - 3;
        std::vector<std::string> members{base + std::string(layers, '0')};
        for (size_t i = 0; i < layers; ++i) {
            if (name[3 + i] == '0') continue;
            // Each layer picture is named by its own digit in its own place, with zeros in the
            // other places.
            std::string layer(layers, '0');
            layer[i] = name[3 + i];
            members.push_back(base + layer);
        }
        return members;
    }

    // The members a CHR or CHL name draws: back picture, body and face, each unless "00".
    static std::vector<std::string> CharacterMembers(const std::string& name) {
        // "A010203" splits into the character "A", back "01", body "02" and face "03", and gives
        // "H010000", "A000200" and "A000003". Back pictures take the letter H whatever the
        // character is. Characters after the seventh play no part.
        if (name.size() < 7) return {};
        const std::string c = name.substr(0, 1), back = name.substr(1, 2), body = name.substr(3, 2),
                          face = name.substr(5, 2);
        std::vector<std::string> members;
        if (back != "00") members.push_back("H" + back + "0000");
        if (body != "00") members.push_back(c + "00" + body + "00");
        if (face != "00") members.push_back(c + "0000" + face);
        return members;
    }

    // Every node of `kind` in the scenario, with its first argument.
    static std::vector<std::string> Arguments(NodeKind kind, uint32_t index = 0) {
        // `index` counts from 0 and selects another argument when given. The list keeps the order
        // of the scenario and its duplicates, so its size is the number of such nodes.
        std::vector<std::string> out;
        for (const ScriptStateNode* node = group_->First(); node; node = node->Next())
            if (node->Kind() == kind) out.push_back(U8(node->Arg(index)));
        return out;
    }

    // Returns the names instead of failing at the first one, so that one test run lists every
    // missing picture. Only script.saf is searched.
    static std::vector<std::string> MissingPictures(const std::vector<std::string>& names) {
        std::vector<std::string> missing;
        for (const std::string& name : names)
            if (PictureMember(script_.get(), name).empty()) missing.push_back(name);
        return missing;
    }

    // The elements at the end of `path` below the root ("system/chr/pos").
    static std::vector<XmlNode*> Elements(const std::vector<std::u16string>& path) {
        // Each step replaces the list with all children of the next name, so {"sceneplay", "page",
        // "cg"} gathers the cg elements of all pages in one list. A name that does not occur gives
        // an empty list, and a loop over it checks nothing. The nodes belong to config_ and must
        // not be freed.
        std::vector<XmlNode*> nodes{config_.get()};
        for (const std::u16string& name : path) {
            std::vector<XmlNode*> next;
            for (XmlNode* node : nodes)
                for (XmlNode* child : GetChildren(node, name)) next.push_back(child);
            nodes = std::move(next);
        }
        return nodes;
    }

    // A missing attribute reads like an empty one. atoi then gives 0, sscanf converts nothing, and
    // [0] gives the zero character, so callers need no null check.
    static std::string Attribute(const XmlNode* node, const char16_t* name) {
        const char16_t* value = GetAttribute(node, name);
        return value ? U8(value) : std::string();
    }

    // The label must lead to a page break node, not just exist. An exception from the lookup
    // counts as "not found", so a bad label joins the caller's list and does not end the test.
    static bool LabelBehindPageBreak(const std::string& label) {
        try {
            const ScriptStateNode* found = group_->FindLabel(U16(label));
            return found != nullptr && found->Kind() == NodeKind::PageBreak;
        } catch (...) {
            return false;
        }
    }

    // These are static because SetUpTestSuite runs before a test object exists, and inline so that
    // they need no definition outside the class.
    static inline lib::Ref<IArchive> system_, script_, sound_;
    static inline Owned<XmlNode> config_;
    static inline std::unique_ptr<TextScript::ScriptStateGroup> group_;
    static inline bool compiled_ = false;
    static inline std::string compileError_;
};

// [SECTION] The story

// The demo game is also the writer's example: every command of the script language stands
// in it somewhere (the notes RMS, CLM, LGR, DGR, DON and DOF included).
TEST_F(DemoGame, ScenarioUsesEveryCommandOfTheScriptLanguage) {
    std::set<NodeKind> kinds;
    for (const ScriptStateNode* node = group_->First(); node; node = node->Next()) kinds.insert(node->Kind());
    using K = NodeKind;
    // The list is written out by hand, so a new command is covered only once its kind is added
    // here.
    for (NodeKind kind : {K::Message, K::PageBreak, K::GRP, K::CHR, K::CHL, K::LAB, K::WAV, K::PST, K::SEL, K::RMS,
                          K::CLM, K::LGR, K::VOI, K::JMP, K::RJP, K::PJP, K::RSP, K::RST, K::RSX, K::SFS, K::DON,
                          K::DOF, K::TOF, K::IVG, K::SSL, K::END, K::END1, K::END2, K::SED, K::DGR, K::FLS, K::S1A,
                          K::S1B, K::S1M, K::S2A, K::S2B, K::S2M})
        EXPECT_TRUE(kinds.count(kind)) << "no node of kind " << int(kind);
    int named = 0;
    // rfind with position 0 can match only at the start, so this is a starts-with test, and each
    // match adds 1.
    for (const std::string& text : Arguments(NodeKind::Message)) named += text.rfind("【", 0) == 0;
    EXPECT_GE(named, 3) << "messages opening with a 【name】 line";
}

TEST_F(DemoGame, EveryPictureTheScenarioNamesIsInTheScriptArchive) {
    std::vector<std::string> names;
    for (const std::string& grp : Arguments(NodeKind::GRP)) {
        // These two name no picture. Their five letters would give an empty member list and fail
        // the length check below.
        if (grp == "BLACK" || grp == "WHITE") continue;
        const std::vector<std::string> members = LayeredMembers(grp);
        EXPECT_FALSE(members.empty()) << "GRP " << grp << " is neither 7 nor 9 characters long";
        names.insert(names.end(), members.begin(), members.end());
        names.push_back("thumb/" + grp.substr(0, 3));   // the save thumbnail of its base
    }
    for (NodeKind kind : {NodeKind::CHR, NodeKind::CHL})
        for (const std::string& chr : Arguments(kind)) {
            const std::vector<std::string> members = CharacterMembers(chr);
            EXPECT_FALSE(members.empty()) << "character name " << chr << " is shorter than 7 characters";
            names.insert(names.end(), members.begin(), members.end());
        }
    EXPECT_THAT(MissingPictures(names), IsEmpty());
}

TEST_F(DemoGame, EverySoundTheScenarioNamesDecodes) {
    std::vector<std::string> members;
    // "00" in a music or voice command names no file. The effect commands below have no such
    // exception, so each of their names must decode.
    for (const std::string& name : Arguments(NodeKind::WAV))
        if (name != "00") members.push_back("bgm/" + name + ".ogg");
    for (const std::string& name : Arguments(NodeKind::VOI))
        if (name != "00") members.push_back("voice/" + name + ".ogg");
    for (NodeKind kind : {NodeKind::S1A, NodeKind::S1B, NodeKind::S2A, NodeKind::S2B})
        for (const std::string& name : Arguments(kind)) members.push_back("se/" + name + ".ogg");
    // The sound settings' voice and effect tests.
    members.push_back("voice/V_TEST.ogg");
    members.push_back("se/INS02.ogg");
    std::vector<std::string> bad;
    for (const std::string& member : members) {
        uint64_t size = 0;
        const Owned<void> bytes(ReadArchiveFile(sound_.get(), U16(member), nullptr, &size));
        OggVorbis_File file;
        // ov_open_callbacks with a memory source: the same library the game streams with.
        struct Memory {
            const unsigned char* data;
            // `at` is the read position, from 0 up to and including `size`. The decoder keeps a
            // pointer to this object, so it and `bytes` must live until ov_clear.
            size_t size, at;
        } memory{static_cast<const unsigned char*>(bytes.get()), size_t(size), 0};
        // The empty braces leave close_func null, so ov_clear closes nothing and the buffer stays
        // with `bytes`.
        ov_callbacks callbacks{};
        // Follows fread: it copies at most what is left, moves the position, and returns the count
        // of items, not bytes. At the end of the data it returns 0, which vorbisfile takes as end
        // of file.
        callbacks.read_func = [](void* out, size_t each, size_t count, void* source) -> size_t {
            auto* m = static_cast<Memory*>(source);
            const size_t n = std::min(each * count, m->size - m->at);
            std::memcpy(out, m->data + m->at, n);
            m->at += n;
            return each ? n / each : 0;
        };
        // Seekable, so that the length is known (ov_pcm_total).
        callbacks.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
            auto* m = static_cast<Memory*>(source);
            const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->at) : ogg_int64_t(m->size);
            // A position equal to the size is allowed, because vorbisfile seeks to the end and
            // asks for the position to learn the length. For 1000 bytes, offset 0 from SEEK_END
            // sets `at` to 1000, and the next read returns 0.
            if (base + offset < 0 || base + offset > ogg_int64_t(m->size)) return -1;
            m->at = size_t(base + offset);
            return 0;
        };
        callbacks.tell_func = [](void* source) -> long { return long(static_cast<Memory*>(source)->at); };
        // `bytes` is tested first, so the decoder never starts on a missing member. After a failed
        // open there is nothing to clear, so `continue` may skip ov_clear.
        if (!bytes || ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) {
            bad.push_back(member);
            continue;
        }
        const vorbis_info* info = ov_info(&file, -1);
        // Link -1 asks for the total of the whole stream. An error comes back negative, so <= 0
        // catches both errors and empty sounds.
        if (ov_pcm_total(&file, -1) <= 0 || info->channels < 1 || info->channels > 2 ||
            (info->rate != 44100 && info->rate != 22050))
            bad.push_back(member);
        ov_clear(&file);
    }
    EXPECT_THAT(bad, IsEmpty());
}

TEST_F(DemoGame, EveryJumpLandsOnALabelBehindAPageBreak) {
    std::vector<std::string> labels = Arguments(NodeKind::JMP);
    for (const std::string& label : Arguments(NodeKind::SEL)) labels.push_back(label);
    for (const std::string& label : Arguments(NodeKind::RJP)) labels.push_back(label);
    // PJP's arguments are the two operands and then the label.
    for (const std::string& label : Arguments(NodeKind::PJP, 2)) labels.push_back(label);
    for (const auto* entry = group_->JumpTable().First(); entry; entry = entry->Next())
        if (!entry->m_strId.empty()) labels.push_back(U8(entry->m_strId));
    for (const auto* block = group_->JudgeTable().First(); block; block = block->Next())
        labels.push_back(U8(block->m_strLabel));
    labels.push_back("PRSK");   // where "skip the prologue" starts
    // The flag of a replay entry serves as its label here, and as the name that SFS must unlock in
    // the next test.
    for (const XmlNode* cg : Elements({u"sceneplay", u"page", u"cg"})) labels.push_back(Attribute(cg, u"flag"));
    std::vector<std::string> missing;
    for (const std::string& label : labels)
        if (!LabelBehindPageBreak(label)) missing.push_back(label);
    EXPECT_THAT(missing, IsEmpty());
}

TEST_F(DemoGame, EveryReplaySceneIsUnlockedBySfs) {
    std::set<std::string> unlocked;
    for (const std::string& name : Arguments(NodeKind::SFS)) unlocked.insert(name);
    std::vector<std::string> locked;
    for (const XmlNode* cg : Elements({u"sceneplay", u"page", u"cg"}))
        if (!unlocked.count(Attribute(cg, u"flag"))) locked.push_back(Attribute(cg, u"flag"));
    EXPECT_THAT(locked, IsEmpty());
    // The set holds each SFS name once, while every SED node counts. A scene unlocked in two
    // places still needs just one SED.
    EXPECT_EQ(Arguments(NodeKind::SED).size(), unlocked.size()) << "each scene ends with SED";
}

TEST_F(DemoGame, EveryAlbumEntryIsUnlockedByAPictureTheStoryShows) {
    std::set<std::string> shown;
    // The album flag is compared with the three-character base, so showing "A010203" unlocks the
    // entry with the flag "A01", whatever the layers.
    for (const std::string& grp : Arguments(NodeKind::GRP)) shown.insert(grp.substr(0, 3));
    std::vector<std::string> locked;
    for (const XmlNode* cg : Elements({u"cgalbum", u"page", u"cg"}))
        if (!shown.count(Attribute(cg, u"flag"))) locked.push_back(Attribute(cg, u"flag"));
    EXPECT_THAT(locked, IsEmpty());
}

TEST_F(DemoGame, CharactersStandInThePositionTablesAndVoicesHaveFaces) {
    auto keys = [&](const char16_t* table) {
        std::set<char> out;
        for (const XmlNode* pos : Elements({u"system", table, u"pos"})) out.insert(Attribute(pos, u"name")[0]);
        return out;
    };
    const std::set<char> chr = keys(u"chr"), chl = keys(u"chl");
    EXPECT_TRUE(chr.count('*') && chl.count('*')) << "both tables end with a \"*\" entry";
    // A name needs an entry for its own first character. The "*" entry does not stand in for it.
    for (const std::string& name : Arguments(NodeKind::CHR)) EXPECT_TRUE(chr.count(name[0])) << name;
    for (const std::string& name : Arguments(NodeKind::CHL)) EXPECT_TRUE(chl.count(name[0])) << name;
    std::map<char, int> faces;
    for (const XmlNode* face : Elements({u"system", u"backlog", u"face"}))
        faces[Attribute(face, u"chr")[0]] = std::atoi(Attribute(face, u"number").c_str());
    const Size sheet = PictureSize(script_.get(), "title/backlogface");
    for (const std::string& voice : Arguments(NodeKind::VOI)) {
        if (voice == "00") continue;
        ASSERT_TRUE(faces.count(voice[0])) << "voice " << voice << " has no back-log face";
        // Faces lie side by side, 48 pixels wide and numbered from 0, so number 2 needs a sheet at
        // least 48 * 3 = 144 pixels wide. The ASSERT above must come first, because operator[]
        // would add a missing letter with face 0.
        EXPECT_LE(48 * (faces[voice[0]] + 1), sheet.width) << "face of " << voice;
        EXPECT_GE(sheet.height, 48);
    }
}

// [SECTION] The screens

TEST_F(DemoGame, TitleManualBrandAndEndingPicturesHaveTheirCells) {
    struct Expected {
        std::string name;
        int width, height;
    };
    // These are minimum sizes, and larger pictures pass. Names carry no extension, since
    // PictureSize finds the member.
    std::vector<Expected> expected = {
        {"brand", 800, 600},          {"title/title", 760, 1176},   {"title/rm_parts", 106, 162},
        {"title/rm_base1", 800, 600}, {"title/rm_base2", 800, 600}, {"title/rm_base3", 800, 600},
        {"title/rm_base4", 800, 600}, {"select/selbg", 800, 600},   {"turnbg", 800, 600},
    };
    for (const char* key : {"A", "B", "C", "D"})
        for (const char* look : {"_0", "_1"}) expected.push_back({std::string("select/SEL_") + key + look, 170, 300});
    for (const char* key : {"AB", "CD"})
        for (const char* look : {"_0", "_1"}) expected.push_back({std::string("select/SEL_") + key + look, 356, 300});
    const std::vector<XmlNode*> ending = Elements({u"system", u"ending"});
    ASSERT_EQ(ending.size(), 1u);
    const int credits = std::atoi(Attribute(ending[0], u"credit").c_str());
    EXPECT_GT(credits, 0);
    // Numbers below 10 get a leading zero: a credit of 12 asks for ed01 to ed09 and then ed10 to
    // ed12.
    for (int i = 1; i <= credits; ++i) expected.push_back({(i < 10 ? "ed0" : "ed") + std::to_string(i), 800, 600});
    for (const Expected& picture : expected) {
        const Size size = PictureSize(script_.get(), picture.name);
        EXPECT_GE(size.width, picture.width) << picture.name;
        EXPECT_GE(size.height, picture.height) << picture.name;
    }
    for (const XmlNode* bgm : Elements({u"system", u"bgm"}))
        EXPECT_TRUE(sound_->Exists(U16("bgm/" + Attribute(bgm, u"name") + ".ogg"))) << Attribute(bgm, u"name");
}

TEST_F(DemoGame, AlbumAndReplayPagesHoldEveryThumbnailAndButton) {
    struct Screen {
        const char16_t* element;
        const char* page;
        const char* strip;
    };
    // Both screens describe their layout with the same attributes, so one body checks both. Only
    // the album goes on to check the pictures its entries name.
    for (const Screen& screen : {Screen{u"cgalbum", "title/cg_p", "title/cg_thumb1"},
                                 Screen{u"sceneplay", "title/s_p", "title/s_thumb1"}}) {
        SCOPED_TRACE(U8(screen.element));
        const std::vector<XmlNode*> element = Elements({screen.element});
        ASSERT_EQ(element.size(), 1u);
        const int w = std::atoi(Attribute(element[0], u"width").c_str());
        const int h = std::atoi(Attribute(element[0], u"height").c_str());
        int litX = 0, rowStep = 0;
        ASSERT_EQ(std::sscanf(Attribute(element[0], u"thumbsize").c_str(), "%d,%d", &litX, &rowStep), 2);
        for (const char16_t* button : {u"exit", u"prev", u"next"}) {
            int v[8];
            ASSERT_EQ(std::sscanf(Attribute(element[0], button).c_str(), "%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2],
                                  &v[3], &v[4], &v[5], &v[6], &v[7]),
                      8)
                << U8(button);
            // Numbers 2 and 3 are the cell's width and height, and the pairs at 4 and 6 are the
            // corners of its two looks on the 800 × 600 page. With width 60, a corner at x = 740
            // just fits, since 740 + 60 = 800.
            for (int look : {4, 6}) {
                EXPECT_LE(v[look] + v[2], 800) << U8(button);
                EXPECT_LE(v[look + 1] + v[3], 600) << U8(button);
            }
        }
        const std::vector<XmlNode*> pages = Elements({screen.element, u"page"});
        ASSERT_GE(pages.size(), 2u);
        int entries = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            // Page files count from 1, so the first page element belongs to "title/cg_p1" or
            // "title/s_p1".
            const Size page = PictureSize(script_.get(), screen.page + std::to_string(p + 1));
            EXPECT_EQ(page.width, 800);
            EXPECT_EQ(page.height, 600);
            for (const XmlNode* cg : GetChildren(pages[p], u"cg")) {
                // Counted before the `continue`, because the strip check below needs the number of
                // entries on both screens.
                ++entries;
                // The string_view makes this compare the characters. Two plain pointers would
                // compare addresses.
                if (screen.element != std::u16string_view(u"cgalbum")) continue;
                std::vector<std::string> names;
                std::string list = U8(GetText(cg));
                // Splits at commas. For "A010000,A010200" the first pass takes 0 to 7 and the
                // second 8 to 15, then `at` is 16 and the loop ends. Without a further comma, min
                // turns npos into the end of the list.
                for (size_t at = 0; at <= list.size();) {
                    const size_t comma = std::min(list.find(',', at), list.size());
                    const std::vector<std::string> members = LayeredMembers(list.substr(at, comma - at));
                    names.insert(names.end(), members.begin(), members.end());
                    at = comma + 1;
                }
                EXPECT_FALSE(names.empty()) << "an album entry names no picture";
                EXPECT_THAT(MissingPictures(names), IsEmpty());
            }
        }
        const Size strip = PictureSize(script_.get(), screen.strip);
        EXPECT_GE(strip.width, litX + w);
        EXPECT_GE(strip.height, (entries + 1) * rowStep) << "rows for every entry and the locked look";
        // A step smaller than the thumbnail height would make neighbouring rows overlap.
        EXPECT_GE(rowStep, h);
    }
}

TEST_F(DemoGame, SystemArchiveHoldsTheInterfacePictureAndSounds) {
    lib::Ref<DxSurface32> system(static_cast<DxSurface32*>(DxDraw::CreateDxSurface(32)));
    ASSERT_TRUE(system->LoadFromArchive(system_.get(), u"SYSTEM.png"));
    // The size is asserted before pixels are read, because the points below reach x = 776 and y =
    // 520 and must lie inside the picture.
    ASSERT_GE(system->Width(), 800);
    ASSERT_GE(system->Height(), 808);
    // The fourth byte of a pixel is stored inverted: 0 is opaque and gives 255 here. The check for
    // more than 128 thus needs a stored byte below 127.
    auto alpha = [&](int x, int y) { return 255 - system->PixelAddress(x, y)[3]; };
    // Ink where the screens cut cells: the message panel, each window button, the wait
    // icon, the click icons, each choice panel row, the back-log track and its thumb.
    struct Point {
        const char* what;
        int x, y;
    };
    // The points follow the spacing of the cells: window buttons 24 pixels apart, choice rows 42,
    // and click icons 16, so icon 3 lies 48 to the right of icon 0.
    const Point cells[] = {{"message panel", 400, 140},   {"back-log button", 776, 300}, {"skip button", 776, 324},
                           {"auto button", 776, 348},     {"save button", 776, 372},     {"load button", 776, 396},
                           {"wait icon", 764, 418},       {"click icon 0", 72, 24},      {"click icon 3", 120, 24},
                           {"choice row 1", 364, 260},    {"choice row 2", 364, 302},    {"choice row 3", 364, 344},
                           {"back-log track", 16, 520},   {"back-log thumb", 44, 256}};
    for (const Point& cell : cells) EXPECT_GT(alpha(cell.x, cell.y), 128) << cell.what;
    for (const char16_t* name : {u"SUBMIT.WAV", u"CANCEL.WAV"}) {
        uint64_t size = 0;
        const Owned<void> bytes(ReadArchiveFile(system_.get(), name, nullptr, &size));
        sound::ParsedWave wave{};
        ASSERT_TRUE(bytes && sound::ParseWave(bytes.get(), size_t(size), wave)) << U8(name);
        // Format tag 1 is uncompressed PCM.
        EXPECT_EQ(wave.format.wFormatTag, 1);
        EXPECT_EQ(wave.format.wBitsPerSample, 16);
        EXPECT_GT(wave.sampleBytes, 0u);
    }
}

// [SECTION] The generator

std::map<std::string, std::string> ReadTree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), root).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

TEST(DemoGameGenerator, MakesTheSameBytesOnEveryRun) {
    const fs::path generator = fs::path(TAMSEL_BINARY_DIR) / "game_tools" / "orvessa-assets";
    const fs::path scratch = fs::temp_directory_path() / ("orvessa-twice-" + std::to_string(::getpid()));
    std::map<std::string, std::string> runs[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path stage = scratch / std::to_string(run);
        // The quotes keep a path with spaces as one argument. Only standard output is dropped, so
        // the generator's error messages still show.
        const std::string command = "'" + generator.string() + "' '" + std::string(TAMSEL_SOURCE_DIR) + "/game' '" +
                                    stage.string() + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        runs[run] = ReadTree(stage);
    }
    // Both trees are in memory by now, so the files are no longer needed.
    fs::remove_all(scratch);
    // Two runs that wrote nothing would also be equal, so a minimum number of files is required
    // first.
    ASSERT_GT(runs[0].size(), 50u);
    std::vector<std::string> different;
    for (const auto& [path, bytes] : runs[0])
        if (runs[1][path] != bytes) different.push_back(path);
    EXPECT_THAT(different, IsEmpty());
    // The loop visits only the paths of the first run. Files that only the second run wrote show
    // up as a difference in size.
    EXPECT_EQ(runs[0].size(), runs[1].size());
}

}  // namespace

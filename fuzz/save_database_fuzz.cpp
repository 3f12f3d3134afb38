// Fuzzes the save database with damaged save.dat files, as a crash, a full disk or another
// program could leave them.  The input is either a whole file (first byte even) or edits
// to a real save.dat made once at start with the game's own writer (first byte odd):
// pairs of a 16-bit offset and a byte to put there, the last two bytes of a pair list
// cutting the file short.  Each file is given to what reads it at play time: LoadGlobals
// (the start of every run), the dialog's list (ReadSlotSummaries), the thumbnail and
// LoadSlot of every slot.  A damaged file must give a clear error (ExceptionHandleT with a
// message) or be read as far as it holds, never a crash, and must never be written: the
// file's bytes are the same afterwards and no journal is left beside it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/save_database.h"
#include "lib/diag.h"
#include "lib/errors.h"
#include "script/variables.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("tamsel-save-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A save.dat as the game writes it: the globals and three slots (one quick save), with
// variables, stage records and a thumbnail.
std::string MadeSaveFile() {
    const fs::path path = Folder() / "made.dat";
    fs::remove(path);
    game::SaveDatabase db(path.string());
    game::GlobalData globals;
    globals.heroName[0] = u"瀬川";
    globals.heroName[1] = u"湊";
    globals.sceneList = {u"SC01", u"SC02"};
    globals.albumList = {u"EVA", u"BGA"};
    db.LoadGlobals(globals);
    TextScript::VariableTable variables;
    variables.FindOrCreate(u"A1")->m_nValue = 3;
    variables.FindOrCreate(u"REPR")->m_nValue = 1;
    std::vector<uint8_t> thumbnail(560 * 105, 0x40);
    game::SlotContent content;
    content.page = 7;
    content.thumbnailHeader = game::ThumbnailHeader();
    content.thumbnailPixels = thumbnail;
    content.variables = &variables;
    content.resume[0].kind = 2;
    std::snprintf(content.resume[0].name, sizeof content.resume[0].name, "BGA0000");
    db.SaveSlot(1, u"広場にて", content);
    db.SaveSlot(5, u"灯台", content);
    db.QuickSave(content);
    db.StoreGlobals(globals);
    return ReadAll(path);
}

const std::string& Base() {
    static const std::string base = MadeSaveFile();
    return base;
}

std::string FileOf(const uint8_t* data, size_t size) {
    if (size == 0) return {};
    if ((data[0] & 1) == 0) return std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string file = Base();
    size_t at = 1;
    for (; at + 3 <= size; at += 3) {
        const size_t offset = (size_t(data[at]) << 8 | data[at + 1]) % (file.size() + 1);
        if (offset < file.size()) file[offset] = char(data[at + 2]);
    }
    if (at + 2 == size) file.resize(std::min(file.size(), size_t(data[at]) << 8 | data[at + 1]));
    return file;
}

// Runs `read`; an error must be the database's own report with a message.
template <typename Read>
void Reading(Read&& read) {
    try {
        read();
    } catch (const ExceptionHandleT& error) {
        if (error.message.empty()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lib::SetDiagSink([](std::string_view) {});
    Base();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = FileOf(data, size);
    if (file.empty()) return 0;  // an empty file is made anew by design: that is a write
    const fs::path path = Folder() / "save.dat";
    WriteAll(path, file);
    {
        game::SaveDatabase db(path.string());
        db.SetBusyTimeout(0);
        game::GlobalData globals;
        Reading([&] { db.LoadGlobals(globals); });
        Reading([&] { db.ReadSlotSummaries(); });
        for (int slot : {1, 5, 91, 92, 99}) {
            Reading([&] { db.ReadSlotThumbnail(slot); });
            TextScript::VariableTable variables;
            Reading([&] { db.LoadSlot(slot, variables); });
        }
        Reading([&] { db.FindNewestQuickSlot(); });
    }
    if (ReadAll(path) != file) std::abort();                     // read, never written
    if (fs::exists(path.string() + "-journal")) std::abort();    // nothing left half done
    return 0;
}

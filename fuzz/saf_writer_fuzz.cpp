// Fuzz target: the .saf writer.  The input describes a tree (paths made of a few names,
// among them code page 932 ones, case twins and names version 5 refuses; contents
// random, repeated or empty) and the pack options; the tree is written to a scratch
// folder, packed, and read back.  A tree the format cannot hold must be refused with a
// PackError; one that packs must list exactly its files and give each one back equal,
// and the file must end with the last member's sector.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/saf_writer.h"
#include "lib/text.h"

namespace fs = std::filesystem;

namespace {

// The scratch folder of this process; it is made for each input and removed again
// (libFuzzer leaves without running exit handlers, so nothing may wait for the end).
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() / ("tamsel-saf-writer-fuzz-" + std::to_string(getpid()));
    ScratchFolder() { fs::create_directories(path / "in"); }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

constexpr const char* kNames[] = {"a", "b", "B", "c.txt", "背景.png", "ソ.txt", "with space", "z.saf",
                                  "abcdefghijklmnopqrstu", "ｒｅａｄｍｅ", "ＲＥＡＤＭＥ", "title"};

std::string Content(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: return "";
        case 1: return std::string(input.ConsumeIntegralInRange<size_t>(1, 300000), static_cast<char>(input.ConsumeIntegral<uint8_t>()));
        default: return input.ConsumeRandomLengthString(20000);
    }
}

// Builds the tree; a path whose folder is a file already (or the reverse) is left out.
std::map<std::string, std::string> WriteTree(FuzzedDataProvider& input, const fs::path& root) {
    std::map<std::string, std::string> files;
    for (int count = input.ConsumeIntegralInRange(0, 12); count > 0 && input.remaining_bytes() > 0; --count) {
        std::string path;
        for (int depth = input.ConsumeIntegralInRange(1, 3); depth > 0; --depth) {
            if (!path.empty()) path += '/';
            path += input.PickValueInArray(kNames);
        }
        std::string content = Content(input);
        fs::path target = root / fs::u8path(path);
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        if (error || fs::is_directory(target)) continue;
        std::ofstream(target, std::ios::binary | std::ios::trunc).write(content.data(), static_cast<std::streamsize>(content.size()));
        files[path] = content;
    }
    return files;
}

std::string ReadBack(IArchive* archive, const std::u16string& path) {
    ICompressedFile* reader = archive->OpenCompressed(path);
    if (!reader) std::abort();
    std::string content(reader->GetSize(), '\0');
    if (!content.empty() && reader->Decompress(content.data()) != content.size()) std::abort();
    reader->Release();
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    saf::PackOptions options;
    options.version = input.ConsumeBool() ? 6 : 5;
    options.scramble = input.ConsumeBool();
    options.packing = input.PickValueInArray({saf::Packing::Zlib, saf::Packing::Lzss, saf::Packing::Store});
    ScratchFolder scratch;
    const fs::path tree = scratch.path / "in", archivePath = scratch.path / "out.saf";
    std::map<std::string, std::string> files = WriteTree(input, tree);
    try {
        saf::PackFolder(tree, archivePath, options);
    } catch (const saf::PackError&) {
        return 0;  // a name or option the format cannot hold
    }
    IArchive* archive = OpenArchive(archivePath);
    if (!archive) std::abort();
    ArchiveFileList listed;
    archive->EnumFiles(listed);
    if (listed.size() != files.size()) std::abort();
    uint64_t end = 0;
    for (const ARCHIVEFILEINFO& file : listed) {
        auto found = files.find(lib::Utf16ToUtf8(file.path));
        if (found == files.end() || ReadBack(archive, file.path) != found->second) std::abort();
        end = std::max<uint64_t>(end, (file.offset + file.size + 2047) / 2048 * 2048);
    }
    archive->Release();
    // The members follow the index, so with any member the file ends exactly with the
    // last member's sector; without one, with the index's.
    uint64_t fileSize = fs::file_size(archivePath);
    if (fileSize % 2048 != 0 || (!listed.empty() && fileSize != end)) std::abort();
    return 0;
}

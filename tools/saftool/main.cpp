// saftool: writes and reads .saf archives.
//   saftool pack [-v 5|6] [--scramble] [--zlib|--lzss|--store] [-v|--verbose] -o OUT.saf DIR
//   saftool list X.saf           one line per file: path, stored size, unpacked size
//                                (0 when stored), offset, separated by tabs
//   saftool extract X.saf DIR    every file, unpacked, below DIR
//   saftool cat X.saf MEMBER     one member, unpacked, on standard output
// Output is UTF-8.  Exit codes: 0 fine, 1 an error (with a message), 2 bad usage.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/saf_format.h"
#include "archive/saf_index.h"
#include "archive/saf_writer.h"
#include "lib/ref.h"
#include "lib/text.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] =
    "usage:\n"
    "  saftool pack [-v 5|6] [--scramble] [--zlib|--lzss|--store] [-v|--verbose] -o OUT.saf DIR\n"
    "      packs the tree below DIR; by default version 6 with zlib (a member is kept\n"
    "      packed only where that makes it smaller); -v alone (not followed by 5 or 6)\n"
    "      or --verbose tells what the archive will not show as a file\n"
    "  saftool list X.saf\n"
    "      one line per file: path, stored size, unpacked size (0 when stored), offset\n"
    "  saftool extract X.saf DIR\n"
    "      writes every file, unpacked, below DIR\n"
    "  saftool cat X.saf MEMBER\n"
    "      writes one member, unpacked, to standard output\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int Error(const std::string& message) {
    std::fprintf(stderr, "saftool: %s\n", message.c_str());
    return 1;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Opening an archive, and why one cannot be opened

// Why `path` is no archive the readers can take, or nothing when its header names
// version 5 or 6.  The readers would raise an assertion on any other version; the
// tool tells the writer what the file is instead.
std::optional<std::string> WhyNotAnArchive(const std::string& path, int& version) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return "no such file";
    if (fs::is_directory(status)) return "is a directory";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string("cannot open the file: ") + std::strerror(errno);
    uint8_t header[2] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (in.gcount() != sizeof header) return "too short to be a .saf archive";
    version = saf::VersionOf(saf::ReadLe16(header));
    if (version != 5 && version != 6)
        return "not a .saf archive of version 5 or 6 (its header says version " + std::to_string(version) + ")";
    return std::nullopt;
}

lib::Ref<IArchive> Open(const std::string& path, int& status) {
    int version = 0;
    std::optional<std::string> why = WhyNotAnArchive(path, version);
    lib::Ref<IArchive> archive;
    if (!why) {
        archive.Reset(OpenArchive(path));
        if (!archive) why = "the index of this version-" + std::to_string(version) + " archive is cut short or damaged";
    }
    if (why) status = Error(path + ": " + *why);
    return archive;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Reading a member

// The listed file `member` names (lookups ignore letter case and take '\' for '/'), or null.
const ARCHIVEFILEINFO* FindListed(const ArchiveFileList& files, const std::u16string& member) {
    auto fold = [](std::u16string text) {
        for (char16_t& c : text) c = c == u'\\' ? u'/' : saf::FoldNameCase(c);
        return text;
    };
    std::u16string wanted = fold(member);
    for (const ARCHIVEFILEINFO& file : files)
        if (fold(file.path) == wanted) return &file;
    return nullptr;
}

// Why a member the index holds cannot be read.
std::string Damage(IArchive* archive, const std::string& archivePath, const std::u16string& member) {
    lib::Ref<IArchiveFile> file(archive->OpenFile(member));
    if (!file) {
        ArchiveFileList files;
        const ARCHIVEFILEINFO* listed = FindListed(archive->EnumFiles(files), member);
        std::error_code error;
        uintmax_t size = fs::file_size(archivePath, error);
        if (!listed || error) return "damaged: its data reaches past the end of the archive";
        return "damaged: its " + std::to_string(listed->size) + " bytes at offset " + std::to_string(listed->offset) +
               " reach past the end of the archive (" + std::to_string(size) + " bytes)";
    }
    return "damaged: its unpacked size is implausible for its " + std::to_string(file->GetSize()) + " stored bytes";
}

// The whole content of a member, or false with a message.
bool ReadMember(IArchive* archive, const std::string& archivePath, const std::u16string& member,
                std::vector<unsigned char>& content) {
    std::string name = lib::Utf16ToUtf8(member);
    if (!archive->Exists(member)) {
        Error(name + ": not found");
        return false;
    }
    lib::Ref<ICompressedFile> reader(archive->OpenCompressed(member));
    if (!reader) {
        Error(name + ": " + Damage(archive, archivePath, member));
        return false;
    }
    content.resize(reader->GetSize());
    if (content.empty()) return true;
    uint64_t written = reader->Decompress(content.data());
    if (written == 0) {
        Error(name + ": damaged: its packed data does not unpack");
        return false;
    }
    content.resize(written);
    return true;
}

// ---------------------------------------------------------------------------------------
// [SECTION] The commands

int Pack(const std::vector<std::string>& args) {
    saf::PackOptions options;
    saf::PackNoteFn onNote;
    std::string output, folder;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // -v takes the version when a 5 or a 6 follows; alone it asks for the notes.
        bool versionFollows = i + 1 < args.size() && (args[i + 1] == "5" || args[i + 1] == "6");
        if (arg == "-v" && versionFollows) {
            options.version = args[++i][0] - '0';
        } else if (arg == "-v" || arg == "--verbose") {
            onNote = [](const std::string& note) { std::fprintf(stderr, "saftool: %s\n", note.c_str()); };
        } else if (arg == "--scramble") {
            options.scramble = true;
        } else if (arg == "--zlib") {
            options.packing = saf::Packing::Zlib;
        } else if (arg == "--lzss") {
            options.packing = saf::Packing::Lzss;
        } else if (arg == "--store") {
            options.packing = saf::Packing::Store;
        } else if (arg == "-o" && i + 1 < args.size()) {
            output = args[++i];
        } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
            folder = arg;
        } else {
            return Usage();
        }
    }
    if (output.empty() || folder.empty()) return Usage();
    try {
        saf::PackFolder(folder, output, options, onNote);
    } catch (const saf::PackError& error) {
        return Error(error.what());
    }
    return 0;
}

int List(const std::string& path) {
    int status = 0;
    lib::Ref<IArchive> archive = Open(path, status);
    if (!archive) return status;
    ArchiveFileList files;
    for (const ARCHIVEFILEINFO& file : archive->EnumFiles(files)) {
        uint64_t unpacked = 0;
        if (archive->IsCompressed(file.path)) {
            lib::Ref<ICompressedFile> reader(archive->OpenCompressed(file.path));
            if (reader) unpacked = reader->GetSize();
        }
        std::printf("%s\t%llu\t%llu\t%llu\n", lib::Utf16ToUtf8(file.path).c_str(),
                    static_cast<unsigned long long>(file.size), static_cast<unsigned long long>(unpacked),
                    static_cast<unsigned long long>(file.offset));
    }
    return 0;
}

// A member path turned into a path below the output folder, refused when a component
// could lead outside it ("..", ".", empty, or an absolute path).
bool SafeRelativePath(const std::u16string& member, fs::path& relative) {
    relative.clear();
    size_t start = 0;
    while (start <= member.size()) {
        size_t end = member.find(u'/', start);
        if (end == member.npos) end = member.size();
        std::u16string component = member.substr(start, end - start);
        if (component.empty() || component == u"." || component == u".." ||
            component.find(u'\\') != component.npos || component.find(u'\0') != component.npos)
            return false;
        relative /= lib::Utf16ToUtf8(component);
        start = end + 1;
    }
    return true;
}

// Writes one extracted member; false with a message that gives the system's reason.
bool WriteExtracted(const fs::path& target, const std::vector<unsigned char>& content) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) {
        Error(target.parent_path().string() + ": cannot make the folder: " + error.message());
        return false;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    if (out) out.close();
    if (!out) {
        Error(target.string() + ": cannot write the file: " + std::strerror(errno));
        return false;
    }
    return true;
}

int Extract(const std::string& path, const fs::path& folder) {
    int status = 0;
    lib::Ref<IArchive> archive = Open(path, status);
    if (!archive) return status;
    // The output folder is made once, so a path that cannot be one is one message, not
    // one per member.
    std::error_code error;
    if (fs::exists(folder, error) && !fs::is_directory(folder, error))
        return Error(folder.string() + ": is a file, not a folder to extract into");
    fs::create_directories(folder, error);
    if (error) return Error(folder.string() + ": cannot make the output folder: " + error.message());
    ArchiveFileList files;
    for (const ARCHIVEFILEINFO& file : archive->EnumFiles(files)) {
        std::u16string member = file.path;
        fs::path relative;
        if (!SafeRelativePath(member, relative)) {
            status = Error(lib::Utf16ToUtf8(member) + ": skipped, the path would leave the output folder");
            continue;
        }
        std::vector<unsigned char> content;
        if (!ReadMember(archive.get(), path, member, content) || !WriteExtracted(folder / relative, content))
            status = 1;
    }
    return status;
}

int Cat(const std::string& path, const std::string& member) {
    int status = 0;
    lib::Ref<IArchive> archive = Open(path, status);
    if (!archive) return status;
    std::vector<unsigned char> content;
    if (!ReadMember(archive.get(), path, lib::Utf8ToUtf16(member), content)) return 1;
    // An empty member writes nothing (its buffer may be null).
    if (!content.empty()) std::fwrite(content.data(), 1, content.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return Error(std::string("cannot write the output: ") + std::strerror(errno));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "pack") return Pack(args);
    if (command == "list" && args.size() == 1) return List(args[0]);
    if (command == "extract" && args.size() == 2) return Extract(args[0], args[1]);
    if (command == "cat" && args.size() == 2) return Cat(args[0], args[1]);
    return Usage();
}

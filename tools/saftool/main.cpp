// saftool: writes and reads .saf archives.
//   saftool pack [-v 5|6] [--scramble] [--zlib|--lzss|--store] -o OUT.saf DIR
//   saftool list X.saf           one line per file: path, stored size, unpacked size
//                                (0 when stored), offset, separated by tabs
//   saftool extract X.saf DIR    every file, unpacked, below DIR
//   saftool cat X.saf MEMBER     one member, unpacked, on standard output
// Output is UTF-8.  Exit codes: 0 fine, 1 an error (with a message), 2 bad usage.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/saf_writer.h"
#include "lib/assert.h"
#include "lib/ref.h"
#include "lib/text.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage:\n"
                 "  saftool pack [-v 5|6] [--scramble] [--zlib|--lzss|--store] -o OUT.saf DIR\n"
                 "  saftool list X.saf\n"
                 "  saftool extract X.saf DIR\n"
                 "  saftool cat X.saf MEMBER\n");
    return 2;
}

int Error(const std::string& message) {
    std::fprintf(stderr, "saftool: %s\n", message.c_str());
    return 1;
}

// The archive readers report an unknown version by an assertion; the tool reports it
// as an error of the input instead of stopping there.
void RecordAssertion(const char*, const char*, int) {}

lib::Ref<IArchive> Open(const std::string& path, int& status) {
    lib::AssertHandler previous = lib::SetAssertHandler(RecordAssertion);
    lib::Ref<IArchive> archive(OpenArchive(path));
    lib::SetAssertHandler(previous);
    if (!archive) status = Error(path + ": cannot open it as a .saf archive of version 5 or 6");
    return archive;
}

// The whole content of a member, or false with a message.
bool ReadMember(IArchive* archive, const std::u16string& member, std::vector<unsigned char>& content) {
    lib::Ref<ICompressedFile> reader(archive->OpenCompressed(member));
    std::string name = lib::Utf16ToUtf8(member);
    if (!reader) {
        Error(name + ": not found");
        return false;
    }
    content.resize(reader->GetSize());
    uint64_t written = reader->Decompress(content.data());
    if (written == 0 && !content.empty()) {
        Error(name + ": the member is corrupt");
        return false;
    }
    content.resize(written);
    return true;
}

int Pack(const std::vector<std::string>& args) {
    saf::PackOptions options;
    std::string output, folder;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-v" && i + 1 < args.size()) {
            std::string version = args[++i];
            if (version != "5" && version != "6") return Usage();
            options.version = version[0] - '0';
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
        saf::PackFolder(folder, output, options);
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

int Extract(const std::string& path, const fs::path& folder) {
    int status = 0;
    lib::Ref<IArchive> archive = Open(path, status);
    if (!archive) return status;
    ArchiveFileList files;
    for (const ARCHIVEFILEINFO& file : archive->EnumFiles(files)) {
        std::u16string member = file.path;
        fs::path relative;
        if (!SafeRelativePath(member, relative)) {
            status = Error(lib::Utf16ToUtf8(member) + ": skipped, the path would leave the output folder");
            continue;
        }
        std::vector<unsigned char> content;
        if (!ReadMember(archive.get(), member, content)) {
            status = 1;
            continue;
        }
        fs::path target = folder / relative;
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
        if (!out) status = Error(target.string() + ": cannot write the file");
    }
    return status;
}

int Cat(const std::string& path, const std::string& member) {
    int status = 0;
    lib::Ref<IArchive> archive = Open(path, status);
    if (!archive) return status;
    std::vector<unsigned char> content;
    if (!ReadMember(archive.get(), lib::Utf8ToUtf16(member), content)) return 1;
    std::fwrite(content.data(), 1, content.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : Error("cannot write the output");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "pack") return Pack(args);
    if (command == "list" && args.size() == 1) return List(args[0]);
    if (command == "extract" && args.size() == 2) return Extract(args[0], args[1]);
    if (command == "cat" && args.size() == 2) return Cat(args[0], args[1]);
    return Usage();
}

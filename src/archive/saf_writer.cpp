#include "archive/saf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "archive/lzss.h"
#include "archive/saf_format.h"
#include "archive/saf_index.h"
#include "lib/text.h"

namespace fs = std::filesystem;

namespace saf {
namespace {

// One entry of the archive being written, in index order.
struct Node {
    std::string name;            // code page 932
    fs::path source;             // the file or folder it comes from
    bool isDirectory = false;
    uint32_t first = 0;          // directory: first child; file: first sector
    uint32_t childCount = 0;
    uint32_t storedSize = 0;
    uint32_t unpackedSize = 0;
};

[[noreturn]] void Fail(const fs::path& path, const std::string& what) {
    throw PackError(path.string() + ": " + what);
}

// The name of `path` in code page 932; fails when it cannot be written there.
std::string Cp932NameOf(const fs::path& path) {
    std::u16string wide = lib::Utf8ToUtf16(path.filename().native());
    std::string name = lib::Utf16ToCp932(wide);
    if (lib::Cp932ToUtf16(name) != wide) Fail(path, "the name cannot be written in code page 932");
    // Lookups split member paths at '\' as well as '/', so such a member could never be
    // found again.  The test is on the characters: a double-byte character may end in 0x5C.
    if (wide.find(u'\\') != std::u16string::npos)
        Fail(path, "a name cannot hold a backslash, which lookups read as a separator");
    return name;
}

void CheckName(const Node& node, int version) {
    if (node.name.empty()) Fail(node.source, "empty name");
    if (version != 5) return;
    if (node.name.size() > kSaf5NameSize)
        Fail(node.source, "a version-5 name holds at most 20 bytes in code page 932");
    if (node.name.find(' ') != std::string::npos) Fail(node.source, "a version-5 name cannot hold a space");
    if (static_cast<unsigned char>(node.name[0]) >= 0x80)
        Fail(node.source, "a version-5 name cannot begin with a byte of 0x80 or more");
}

// Lookups ignore letter case and take the first match, so of two names that differ only
// in case the second could never be read back: refuse the folder instead.
void CheckDistinctIgnoringCase(const std::vector<Node>& children) {
    std::set<std::u16string> folded;
    for (const Node& node : children) {
        std::u16string name = lib::Cp932ToUtf16(node.name);
        for (char16_t& c : name) c = FoldNameCase(c);
        if (!folded.insert(name).second)
            Fail(node.source, "another name in the folder differs from it only in letter case");
    }
}

// What the tree walk needs besides the folder.
struct Walk {
    const PackOptions& options;
    const PackNoteFn& onNote;
};

void Note(const Walk& walk, const fs::path& path, const std::string& what) {
    if (walk.onNote) walk.onNote(path.string() + ": " + what);
}

// The sorted children of a folder.
std::vector<Node> ListChildren(const fs::path& folder, const Walk& walk) {
    std::vector<Node> children;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        Node node;
        node.source = entry.path();
        node.isDirectory = entry.is_directory();
        if (!node.isDirectory && !entry.is_regular_file()) {
            Note(walk, node.source, "left out: neither a file nor a folder");
            continue;
        }
        node.name = Cp932NameOf(node.source);
        CheckName(node, walk.options.version);
        children.push_back(std::move(node));
    }
    std::sort(children.begin(), children.end(),
              [](const Node& a, const Node& b) { return a.name < b.name; });
    CheckDistinctIgnoringCase(children);
    return children;
}

// Entry 0 is the root; each folder's children are appended as one run when the folder is
// reached (breadth first), so every run is contiguous.
std::vector<Node> LayOutTree(const fs::path& folder, const Walk& walk) {
    std::vector<Node> nodes(1);
    nodes[0].source = folder;
    nodes[0].isDirectory = true;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isDirectory) continue;
        std::vector<Node> children = ListChildren(nodes[i].source, walk);
        if (children.empty() && i != 0)
            Note(walk, nodes[i].source, "an empty folder: kept in the index, but it holds no file to list or extract");
        if (nodes.size() + children.size() > kMaxEntries)
            Fail(nodes[i].source, "an archive holds at most 65,535 entries; pack the rest as a nested archive");
        nodes[i].first = static_cast<uint32_t>(nodes.size());
        nodes[i].childCount = static_cast<uint32_t>(children.size());
        std::move(children.begin(), children.end(), std::back_inserter(nodes));
    }
    return nodes;
}

std::vector<unsigned char> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, std::string("cannot open the file: ") + std::strerror(errno));
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) Fail(path, "cannot read the file");
    return bytes;
}

std::vector<unsigned char> ZlibCompress(const std::vector<unsigned char>& data) {
    uLongf size = compressBound(data.size());
    std::vector<unsigned char> packed(size);
    if (compress2(packed.data(), &size, data.data(), data.size(), Z_BEST_COMPRESSION) != Z_OK) return {};
    packed.resize(size);
    return packed;
}

bool EndsWithSaf(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return tail == ".saf";
}

// The bytes to store for a member, and its unpacked size (0 when stored as it is).
std::vector<unsigned char> PackMember(const Node& node, std::vector<unsigned char> data, Packing packing,
                                      uint32_t& unpackedSize) {
    unpackedSize = 0;
    if (packing == Packing::Store || data.empty() || data.size() > kMaxUnpackedSize || EndsWithSaf(node.name))
        return data;
    std::vector<unsigned char> packed =
        packing == Packing::Lzss ? LzssEncode(data.data(), data.size()) : ZlibCompress(data);
    if (packed.empty() || packed.size() >= data.size()) return data;
    unpackedSize = static_cast<uint32_t>(data.size());
    return packed;
}

std::vector<uint8_t> BuildSaf5Index(const std::vector<Node>& nodes) {
    std::vector<uint8_t> records(nodes.size() * sizeof(SAF5ENTRY), 0);
    for (size_t i = 0; i < nodes.size(); ++i) {
        uint8_t* record = records.data() + i * sizeof(SAF5ENTRY);
        const Node& node = nodes[i];
        std::copy(node.name.begin(), node.name.end(), record);
        if (node.isDirectory) record[0] |= kSaf5DirectoryBit;
        WriteLe32(record + offsetof(SAF5ENTRY, first), node.first);
        WriteLe32(record + offsetof(SAF5ENTRY, storedSize), node.storedSize);
        WriteLe32(record + offsetof(SAF5ENTRY, unpackedSize), node.isDirectory ? node.childCount : node.unpackedSize);
    }
    return records;
}

std::vector<uint8_t> BuildSaf6Names(const std::vector<Node>& nodes, std::vector<uint32_t>& offsets) {
    std::vector<uint8_t> names;
    for (const Node& node : nodes) {
        offsets.push_back(static_cast<uint32_t>(names.size()));
        names.insert(names.end(), node.name.begin(), node.name.end());
        names.push_back(0);
    }
    return names;
}

std::vector<uint8_t> BuildSaf6Entries(const std::vector<Node>& nodes, const std::vector<uint32_t>& offsets) {
    std::vector<uint8_t> records(nodes.size() * sizeof(SAF6ENTRY), 0);
    for (size_t i = 0; i < nodes.size(); ++i) {
        uint8_t* record = records.data() + i * sizeof(SAF6ENTRY);
        const Node& node = nodes[i];
        WriteLe32(record + offsetof(SAF6ENTRY, name), offsets[i] | (node.isDirectory ? kSaf6DirectoryBit : 0));
        WriteLe32(record + offsetof(SAF6ENTRY, first), node.first);
        WriteLe32(record + offsetof(SAF6ENTRY, storedSize), node.storedSize);
        WriteLe32(record + offsetof(SAF6ENTRY, unpackedSize), node.isDirectory ? node.childCount : node.unpackedSize);
    }
    return records;
}

// The header and index of the archive, scrambled when asked.
std::vector<uint8_t> BuildIndex(const std::vector<Node>& nodes, const PackOptions& options) {
    uint16_t bits = (options.scramble ? kFlagScrambled : 0) | (options.packing == Packing::Lzss ? kFlagLzss : 0);
    std::vector<uint8_t> out(options.version == 5 ? kSaf5HeaderSize : kSaf6HeaderSize, 0);
    WriteLe16(out.data(), MakeFlags(options.version, bits));
    WriteLe16(out.data() + 2, static_cast<uint16_t>(nodes.size()));
    if (options.version == 5) {
        std::vector<uint8_t> records = BuildSaf5Index(nodes);
        if (options.scramble) ScrambleSaf5Index(records.data(), records.size());
        out.insert(out.end(), records.begin(), records.end());
        return out;
    }
    std::vector<uint32_t> offsets;
    std::vector<uint8_t> names = BuildSaf6Names(nodes, offsets);
    std::vector<uint8_t> records = BuildSaf6Entries(nodes, offsets);
    WriteLe32(out.data() + 4, static_cast<uint32_t>(names.size()));
    if (options.scramble) {
        ScrambleSaf6Entries(records.data(), records.size());
        ScrambleSaf6Names(names.data(), names.size());
    }
    out.insert(out.end(), records.begin(), records.end());
    out.insert(out.end(), names.begin(), names.end());
    return out;
}

uint64_t RoundUpToSector(uint64_t n) { return (n + kSectorSize - 1) / kSectorSize * kSectorSize; }

// The archive is written beside its final name and renamed once complete, so a pack that
// fails half way leaves an earlier archive of that name as it was.
fs::path PartialPathOf(const fs::path& output) {
    fs::path partial = output;
    partial += ".part";
    return partial;
}

void PackTree(const fs::path& folder, const fs::path& output, const PackOptions& options, const PackNoteFn& onNote) {
    if (options.version != 5 && options.version != 6) throw PackError("the version must be 5 or 6");
    if (options.version == 5 && options.packing == Packing::Lzss)
        throw PackError("LZSS members need version 6");
    std::error_code error;
    if (!fs::is_directory(folder, error)) Fail(folder, "not a folder");
    if (fs::is_directory(output, error)) Fail(output, "is a folder; give the name of the archive file to write");

    std::vector<Node> nodes = LayOutTree(folder, Walk{options, onNote});
    // The index size does not depend on the member data, so the data can be written
    // first, after room for the index, and the index last.
    uint64_t position = RoundUpToSector(BuildIndex(nodes, options).size());
    std::ofstream out(PartialPathOf(output), std::ios::binary | std::ios::trunc);
    if (!out) Fail(output, std::string("cannot create the archive: ") + std::strerror(errno));
    for (Node& node : nodes) {
        if (node.isDirectory) continue;
        std::vector<unsigned char> stored = PackMember(node, ReadWhole(node.source), options.packing, node.unpackedSize);
        if (position + stored.size() > 0xFFFFFFFFull) Fail(node.source, "the archive would pass 4 GiB");
        node.first = static_cast<uint32_t>(position / kSectorSize);
        node.storedSize = static_cast<uint32_t>(stored.size());
        out.seekp(static_cast<std::streamoff>(position));
        out.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
        position = RoundUpToSector(position + stored.size());
    }
    // Pad the last sector so every member's sector lies wholly inside the file.  The
    // padding is measured from the real end of the file: an empty member moves the put
    // position without writing, so the put position may lie past the end.
    out.seekp(0, std::ios::end);
    std::vector<char> padding(static_cast<size_t>(position - static_cast<uint64_t>(out.tellp())), 0);
    out.write(padding.data(), static_cast<std::streamsize>(padding.size()));
    std::vector<uint8_t> index = BuildIndex(nodes, options);
    out.seekp(0);
    out.write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
    out.close();
    if (!out) Fail(output, "cannot write the archive");
    fs::rename(PartialPathOf(output), output);
}

}  // namespace

void PackFolder(const fs::path& folder, const fs::path& output, const PackOptions& options,
                const PackNoteFn& onNote) {
    // Whatever is left of the partial file once the pack ends is the remains of a failure
    // (a complete one was renamed away).
    struct RemovePartial {
        fs::path path;
        ~RemovePartial() {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    } cleanup{PartialPathOf(output)};
    try {
        PackTree(folder, output, options, onNote);
    } catch (const fs::filesystem_error& error) {
        // The path and the system's reason, in the form of the writer's own errors.
        throw PackError(error.path1().string() + ": " + error.code().message());
    }
}

}  // namespace saf

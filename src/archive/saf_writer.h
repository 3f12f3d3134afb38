// archive/saf_writer.h — packs a folder tree into a .saf archive (what `saftool pack` does).
//
// The output is reproducible byte for byte: names are sorted by their code page 932 bytes,
// entry 0 is the root, every directory's children form one contiguous run (directories
// are laid out breadth first), and members start on 2048-byte sectors in index order.
// Members whose names end in ".saf" are always stored, so they open as nested archives.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace saf {

enum class Packing {
    Zlib,    // zlib, kept only where it makes the member smaller
    Lzss,    // LZSS (version 6 only; sets flag bit 1), kept only where smaller
    Store,   // nothing packed
};

struct PackOptions {
    int version = 6;            // 5 or 6
    bool scramble = false;      // scramble the index (flag bit 0)
    Packing packing = Packing::Zlib;
};

// Told (UTF-8, the path first) about what the archive will not show as a file: an empty
// folder (kept in the index, but it holds no file to list or extract) and anything that
// is neither a file nor a folder (a FIFO, a socket, a device), which is left out.
using PackNoteFn = std::function<void(const std::string& note)>;

// A folder that cannot be packed; the message names the offending path (UTF-8).
class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Packs the tree below `folder` into `output`; throws PackError.  The archive is written
// as `output` + ".part" and renamed when complete, so a failed pack leaves `output` as it was.
void PackFolder(const std::filesystem::path& folder, const std::filesystem::path& output,
                const PackOptions& options, const PackNoteFn& onNote = {});

}  // namespace saf

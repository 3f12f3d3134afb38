/*
 * Serves the files of a folder through the archive interface. Member paths go through one
 * resolver, which refuses paths leading out of the folder and tries the exact spelling before
 * ignoring letter case. An opened file becomes a stream that starts at offset 0 and spans the
 * whole file, and the mapping and content readers are built on that stream. No member counts as
 * packed.
 */
#include "archive/dir_archive.h"

#include <vector>

#include "archive/archive_file.h"
#include "archive/archive_internal.h"
#include "archive/saf_index.h"
#include "lib/text.h"

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// The components of a member path, or nothing when the path would leave the folder
// (absolute, or with a ".." component) or holds a NUL.
std::optional<std::vector<std::u16string_view>> SplitInside(std::u16string_view path) {
    if (path.find(u'\0') != path.npos || (!path.empty() && IsSeparator(path[0]))) return std::nullopt;
    std::vector<std::u16string_view> components;
    size_t start = 0;
    // Runs one step past the end so that the last component is closed too. For "title//a.png" it
    // cuts "title" at 5, an empty piece at 6, which is dropped, and "a.png" at 12.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !IsSeparator(path[i])) continue;
        std::u16string_view component = path.substr(start, i - start);
        if (component == u"..") return std::nullopt;
        if (!component.empty()) components.push_back(component);
        start = i + 1;
    }
    return components;
}

bool ObjectExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// The entry of `folder` named `component` ignoring letter case; the first in name order.
std::optional<fs::path> FindIgnoringCase(const fs::path& folder, std::u16string_view component) {
    std::error_code error;
    std::optional<fs::path> best;
    // A folder that cannot be read, or a plain file in its place, gives the end iterator, so the
    // result is empty and nothing is thrown.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        fs::path name = it->path().filename();
        if (!saf::NamesEqualIgnoringCase(lib::Utf8ToUtf16(name.native()), component)) continue;
        // Directory order is unspecified, so the smallest name in byte order wins: for "logo.png",
        // "LOGO.png" is chosen over "Logo.png".
        if (!best || name.native() < best->filename().native()) best = it->path();
    }
    return best;
}

}  // namespace

CDirArchive::CDirArchive(std::string root) : m_strRoot(std::move(root)) {}

std::optional<fs::path> CDirArchive::Resolve(std::u16string_view path) const {
    auto components = SplitInside(path);
    if (!components) return std::nullopt;
    fs::path exact = m_strRoot;
    // Components hold no separators, so each one is appended; an absolute operand would replace
    // the root. An empty path leaves the root itself.
    for (std::u16string_view component : *components) exact /= lib::Utf16ToUtf8(component);
    if (ObjectExists(exact)) return exact;

    // Walks down one component at a time, scanning a folder only where the exact name is missing.
    // There is no going back: once "Title" matches exactly, a sibling "title" is not tried, even
    // if the rest is found only there.
    fs::path resolved = m_strRoot;
    for (std::u16string_view component : *components) {
        fs::path next = resolved / lib::Utf16ToUtf8(component);
        if (ObjectExists(next)) {
            resolved = std::move(next);
            continue;
        }
        std::optional<fs::path> found = FindIgnoringCase(resolved, component);
        if (!found) return std::nullopt;
        resolved = std::move(*found);
    }
    return resolved;
}

bool CDirArchive::Exists(std::u16string_view path) { return Resolve(path).has_value(); }

IArchiveFile* CDirArchive::OpenFile(std::u16string_view path) {
    std::optional<fs::path> file = Resolve(path);
    if (!file) return nullptr;
    port::FileHandle handle = port::OpenFileForRandomRead(*file);
    if (handle == port::kNoFile) return nullptr;
    int64_t size = port::GetFileSize(handle);
    // Member sizes are 32-bit, as in the packed archives.
    if (size < 0 || size > int64_t{0xFFFFFFFF}) {
        port::CloseFile(handle);
        return nullptr;
    }
    // The member file adopts this reference and releases it when destroyed. It also keeps the path
    // as given, since its Clone calls OpenFile with it again.
    AddRef();
    return new CArchiveFile(this, std::u16string(path), handle, 0, size);
}

IMappingFile* CDirArchive::OpenMapping(std::u16string_view path) {
    return archive_internal::OpenMappingOf(this, path);
}

IArchive* CDirArchive::OpenSubArchive(std::u16string_view path) {
    std::optional<fs::path> file = Resolve(path);
    // The nested archive is read as version 6 with its header at offset 0, and receives only the
    // file path, no reference to this folder.
    return file ? CreateArchive6(*file, 0) : nullptr;
}

ArchiveFileList& CDirArchive::EnumFiles(ArchiveFileList& list) {
    list.clear();
    return list;
}

IArchive* CDirArchive::GetArchive() {
    AddRef();
    return this;
}

bool CDirArchive::IsCompressed(std::u16string_view) { return false; }

ICompressedFile* CDirArchive::OpenCompressed(std::u16string_view path) {
    IArchiveFile* file = OpenFile(path);
    // An unpacked size of 0 selects the flat reader, so the method passed here is not consulted.
    return file ? archive_internal::WrapMember(file, 0, archive_internal::PackMethod::Zlib) : nullptr;
}

IArchive* CreateDirArchive(const fs::path& folder) {
    std::error_code error;
    // An absolute root keeps later lookups independent of the current working directory.
    fs::path absolute = fs::absolute(folder, error);
    if (error || !fs::is_directory(absolute, error)) return nullptr;
    std::string root = absolute.native();
    if (root.empty() || (root.back() != '/' && root.back() != '\\')) root += '/';
    return new CDirArchive(std::move(root));
}

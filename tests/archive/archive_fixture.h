// Fixtures for the archive tests: a scratch folder per test, and .saf files written byte
// by byte (so a test can state any index, sound or broken).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/saf_format.h"
#include "lib/assert.h"
#include "lib/ref.h"

namespace archive_test {

namespace fs = std::filesystem;

// A fresh folder below the system's temporary folder, removed at the end of the test.
class ScratchFolder {
public:
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised tests are named "Suite/Test/N": the slashes would make folders
        // below the one removed at the end.  The process and the object tell apart the
        // same test run by several checkouts at once, and two folders of one test.
        std::string name = "tamsel-archive-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                           std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this));
        std::replace(name.begin(), name.end(), '/', '_');
        m_path = fs::temp_directory_path() / name;
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchFolder() {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    const fs::path& Path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const fs::path& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// One index record as a test states it.  `name` is raw code page 932 bytes (for version 5
// padded or cut to 20 bytes by the test itself when that matters).
struct RawEntry {
    std::string name;
    bool isDirectory = false;
    uint32_t first = 0;
    uint32_t storedSize = 0;
    uint32_t unpackedSize = 0;   // or the child count of a directory
};

// Header and index of a version-5 archive.
inline std::vector<uint8_t> Saf5Index(const std::vector<RawEntry>& entries, bool scramble) {
    std::vector<uint8_t> out(saf::kSaf5HeaderSize + entries.size() * 32, 0);
    saf::WriteLe16(out.data(), saf::MakeFlags(5, scramble ? saf::kFlagScrambled : 0));
    saf::WriteLe16(out.data() + 2, static_cast<uint16_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* record = out.data() + saf::kSaf5HeaderSize + i * 32;
        for (size_t k = 0; k < entries[i].name.size() && k < 20; ++k) record[k] = entries[i].name[k];
        if (entries[i].isDirectory) record[0] |= 0x80;
        saf::WriteLe32(record + 20, entries[i].first);
        saf::WriteLe32(record + 24, entries[i].storedSize);
        saf::WriteLe32(record + 28, entries[i].unpackedSize);
    }
    if (scramble) saf::ScrambleSaf5Index(out.data() + saf::kSaf5HeaderSize, out.size() - saf::kSaf5HeaderSize);
    return out;
}

// Header and index of a version-6 archive; `nameOffsets` may replace the offsets the
// names would get (to point outside the block, say).
inline std::vector<uint8_t> Saf6Index(const std::vector<RawEntry>& entries, uint16_t flagBits,
                                      std::vector<uint32_t> nameOffsets = {}) {
    std::vector<uint8_t> names;
    std::vector<uint32_t> offsets;
    for (const RawEntry& entry : entries) {
        offsets.push_back(static_cast<uint32_t>(names.size()));
        names.insert(names.end(), entry.name.begin(), entry.name.end());
        names.push_back(0);
    }
    if (!nameOffsets.empty()) offsets = nameOffsets;
    std::vector<uint8_t> records(entries.size() * 16, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* record = records.data() + i * 16;
        saf::WriteLe32(record, offsets[i] | (entries[i].isDirectory ? 0x80000000u : 0));
        saf::WriteLe32(record + 4, entries[i].first);
        saf::WriteLe32(record + 8, entries[i].storedSize);
        saf::WriteLe32(record + 12, entries[i].unpackedSize);
    }
    if (flagBits & saf::kFlagScrambled) {
        saf::ScrambleSaf6Entries(records.data(), records.size());
        saf::ScrambleSaf6Names(names.data(), names.size());
    }
    std::vector<uint8_t> out(saf::kSaf6HeaderSize, 0);
    saf::WriteLe16(out.data(), saf::MakeFlags(6, flagBits));
    saf::WriteLe16(out.data() + 2, static_cast<uint16_t>(entries.size()));
    saf::WriteLe32(out.data() + 4, static_cast<uint32_t>(names.size()));
    out.insert(out.end(), records.begin(), records.end());
    out.insert(out.end(), names.begin(), names.end());
    return out;
}

// Places `data` at byte `offset` of `file`, growing it with zeros as needed.
inline void PutAt(std::vector<uint8_t>& file, size_t offset, const std::vector<uint8_t>& data) {
    if (file.size() < offset + data.size()) file.resize(offset + data.size(), 0);
    std::copy(data.begin(), data.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

using lib::Ref;

// Counts assertion failures instead of aborting, for the length of a test.
class AssertRecorder {
public:
    AssertRecorder() { s_failures.clear(); m_previous = lib::SetAssertHandler(&Record); }
    ~AssertRecorder() { lib::SetAssertHandler(m_previous); }
    struct Failure {
        std::string expression, file;
        int line;
    };
    static const std::vector<Failure>& Failures() { return s_failures; }

private:
    static void Record(const char* expression, const char* file, int line) {
        s_failures.push_back({expression, file, line});
    }
    static inline std::vector<Failure> s_failures;
    lib::AssertHandler m_previous;
};

// The whole content of a member through OpenCompressed, or "<missing>".
inline std::string ReadAll(IArchive* archive, std::u16string_view path) {
    Ref<ICompressedFile> reader(archive->OpenCompressed(path));
    if (!reader) return "<missing>";
    std::string content(reader->GetSize(), '\0');
    uint64_t written = reader->Decompress(content.data());
    content.resize(written);
    return content;
}

}  // namespace archive_test

// Shared pieces of the save database tests: a private folder per test, a fixed clock, slot
// contents that differ by a seed, and raw reads of the file through SQLite itself.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/save_database.h"
#include "lib/text.h"

namespace save_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline game::SYSTEMTIME FixedTime() { return {2026, 12, 5, 25, 7, 30, 15, 250}; }

// A folder of its own under the temporary folder, removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
        : m_path(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

inline Bytes ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A slot's content made from `seed` (at most 200,000,000): page, thumbnail, stage records
// and variables all depend on it, so two seeds give two different slots.  Variable Vi
// holds seed × 10 + i.
struct SlotFixture {
    explicit SlotFixture(int seed, int variableCount = 3) : pixels(size_t(game::kThumbnailStride) * game::kThumbnailHeight) {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + seed);
        content.page = 100 + seed;
        content.thumbnailHeader = game::ThumbnailHeader();
        content.thumbnailPixels = pixels;
        content.resume[game::kResumeBackground] = Resume(2, "BG" + std::to_string(seed));
        content.resume[game::kResumeMusic] = Resume(1, "M" + std::to_string(seed));
        content.resume[game::kResumeLoop2] = Resume(2, "SE" + std::to_string(seed));
        for (int i = 0; i < variableCount; ++i)
            variables.Insert(lib::Utf8ToUtf16("V" + std::to_string(i)), seed * 10 + i);
        content.variables = &variables;
    }
    static game::RESUMEITEM Resume(uint8_t kind, const std::string& name) {
        game::RESUMEITEM item{};
        item.kind = kind;
        std::memcpy(item.name, name.data(), std::min(name.size(), sizeof item.name - 1));
        return item;
    }
    Bytes pixels;
    TextScript::VariableTable variables;
    game::SlotContent content;
};

// Direct access to the file, bypassing the code under test.
class RawDb {
public:
    explicit RawDb(const fs::path& path) {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(m_db);
        }
    }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Column values of every row of `sql`, as bytes (NULL becomes "<null>").
    std::vector<std::vector<std::string>> Rows(const std::string& sql) {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return rows;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const int type = sqlite3_column_type(statement, c);
                if (type == SQLITE_NULL) {
                    row.push_back("<null>");
                    continue;
                }
                if (type == SQLITE_TEXT) {   // as UTF-8, whatever the file's text encoding
                    row.push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
                    continue;
                }
                auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, c));
                row.push_back(std::string(blob ? blob : "", size_t(sqlite3_column_bytes(statement, c))));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return rows;
    }
    std::string Value(const std::string& sql) {
        auto rows = Rows(sql);
        return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0];
    }
    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
            sqlite3_free(error);
        }
    }
    // Every slot: number -> header + value_data.
    std::map<int, std::string> Slots() {
        std::map<int, std::string> slots;
        for (auto& row : Rows("SELECT number, header, value_data FROM entry;"))
            slots[std::stoi(row[0])] = row[1] + "|" + row[2];
        return slots;
    }

private:
    sqlite3* m_db = nullptr;
};

// Runs `work` and gives the message of the ExceptionHandleT it throws ("" when none).
template <class Work>
std::string ErrorOf(Work&& work) {
    try {
        work();
    } catch (const ExceptionHandleT& error) {
        return lib::Utf16ToUtf8(error.message);
    }
    return {};
}

}  // namespace save_test

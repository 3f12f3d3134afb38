// Fixtures of the game-layer tests: a headless backend, a scratch folder served as the
// script archive, pictures written into it, and the message boxes and diagnostic lines a
// test caused.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../common/scratch_folder.h"
#include "../dxdraw/picture_encoders.h"
#include "archive/archive.h"
#include "lib/diag.h"
#include "lib/text.h"
#include "lib/trace.h"
#include "port/port.h"

namespace game_test {

namespace fs = std::filesystem;

// One RGBA pixel as a test states it.
struct Rgba {
    uint8_t r, g, b, a;
};
inline constexpr Rgba kClear{0, 0, 0, 0};

// A scratch folder served as an archive, with the headless backend running (message
// boxes take queued answers; one that nobody answered ends the test run), a trace that
// records the boxes shown, and the diagnostic lines captured.
class ArchiveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_folder / "data");
        port::StartOptions options;
        options.backend = port::BackendKind::Headless;
        ASSERT_TRUE(port::Start(options));
        ASSERT_TRUE(lib::OpenTrace((m_folder / "trace.jsonl").string()));
        m_previousSink = lib::SetDiagSink([this](std::string_view line) { m_diagnostics += line; });
    }
    void TearDown() override {
        lib::SetDiagSink(m_previousSink);
        lib::CloseTrace();
        if (m_archive) m_archive->Release();
        port::Stop();
    }

    // The folder as an archive (made at the first call, after the files are written).
    IArchive* Archive() {
        if (!m_archive) m_archive = CreateDirArchive(m_folder / "data");
        return m_archive;
    }

    void WriteMember(const std::string& path, const std::vector<uint8_t>& bytes) {
        const fs::path file = m_folder / "data" / path;
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void WriteText(const std::string& path, const std::string& text) {
        WriteMember(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // A PNG of one row of pixels, with alpha.
    void WritePng(const std::string& path, const std::vector<Rgba>& row) {
        testing_dx::PngPicture picture;
        picture.width = int(row.size());
        picture.height = 1;
        picture.colorType = PNG_COLOR_TYPE_RGBA;
        for (const Rgba& p : row) picture.pixels.insert(picture.pixels.end(), {p.r, p.g, p.b, p.a});
        WriteMember(path, testing_dx::EncodePng(picture));
    }

    // The texts of the message boxes shown so far, in order ("title|text").
    std::vector<std::string> MessageBoxes() const {
        std::vector<std::string> boxes;
        std::ifstream in(m_folder / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"ev\":\"msgbox\"") == std::string::npos) continue;
            boxes.push_back(Field(line, "title") + "|" + Field(line, "text"));
        }
        return boxes;
    }

    // The trace lines of event `ev` written so far, in order.
    std::vector<std::string> TraceLines(const std::string& ev) const {
        std::vector<std::string> lines;
        std::ifstream in(m_folder / "trace.jsonl");
        for (std::string line; std::getline(in, line);)
            if (line.find("\"ev\":\"" + ev + "\"") != std::string::npos) lines.push_back(line);
        return lines;
    }

    const std::string& Diagnostics() const { return m_diagnostics; }
    // The trace written so far.
    std::string TraceText() const {
        std::ifstream in(m_folder / "trace.jsonl");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    static std::string Field(const std::string& line, const std::string& name) {
        const std::string key = "\"" + name + "\":\"";
        const size_t start = line.find(key);
        if (start == std::string::npos) return {};
        const size_t begin = start + key.size();
        return line.substr(begin, line.find('"', begin) - begin);
    }

    testing_common::ScratchFolder m_scratch{"tamsel-game"};
    const fs::path& m_folder = m_scratch.Path();
    IArchive* m_archive = nullptr;
    lib::DiagSink m_previousSink;
    std::string m_diagnostics;
};

}  // namespace game_test

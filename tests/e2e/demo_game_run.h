// The demo game the default build packs, played by the real program headless: one run
// per input script, its trace and standard error kept beside the script for a look when
// a test fails.  In a sanitizer build the program is instrumented too: a report of
// AddressSanitizer, LeakSanitizer (at the program's exit) or UndefinedBehaviorSanitizer
// on its standard error fails the test, whatever the exit code the test expects.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dxdraw/dxsurface.h"
#include "lib/ref.h"
#include "lib/text.h"

namespace e2e {

inline const std::filesystem::path kGame = std::filesystem::path(TAMSEL_BINARY_DIR) / "game";

inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct DemoRun {
    int exitCode = -1;        // -1: the shell could not run the program
    std::string trace, err;   // the trace's JSON lines and standard error
};

// Plays the demo with the input script `input`, saved as DIR/NAME.in; the trace goes to
// DIR/NAME.jsonl and standard error to DIR/NAME.err.  `options` come before the harness
// options (e.g. "-D"); the run is cut after `timeoutSeconds` of wall time.
inline DemoRun PlayDemoGame(const std::filesystem::path& dir, const std::string& name, const std::string& input,
                            const std::filesystem::path& user, const std::string& options = "",
                            int timeoutSeconds = 120) {
    const std::filesystem::path script = dir / (name + ".in"), trace = dir / (name + ".jsonl"),
                                err = dir / (name + ".err"), code = dir / (name + ".code");
    std::ofstream(script) << input;
    const std::string command = "timeout " + std::to_string(timeoutSeconds) + " " TAMSEL_BINARY_DIR "/tamsel " +
                                options + " --headless --game '" + kGame.string() + "' --user-dir '" +
                                user.string() + "' --input '" + script.string() + "' --trace '" + trace.string() +
                                "' >/dev/null 2>'" + err.string() + "'; echo $? > '" + code.string() + "'";
    DemoRun run;
    if (std::system(command.c_str()) != 0) return run;
    std::ifstream(code) >> run.exitCode;
    run.trace = Slurp(trace);
    run.err = Slurp(err);
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        if (run.err.find(report) != std::string::npos) ADD_FAILURE() << name << ": a sanitizer reported:\n" << run.err;
    return run;
}

// The trace's lines, in order.
inline std::vector<std::string> Lines(const std::string& trace) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Whether a trace line is event `ev` (the event's name comes first on every line).
inline bool IsEvent(const std::string& line, const std::string& ev) {
    return line.rfind("{\"ev\":\"" + ev + "\"", 0) == 0;
}

// The trace lines of event `ev`, in order.
inline std::vector<std::string> Events(const std::string& trace, const std::string& ev) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (IsEvent(line, ev)) lines.push_back(line);
    return lines;
}

// The value of field `name` in a trace line as written (a string keeps its quotes), or ""
// when the line has no such field.
inline std::string FieldOf(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const size_t at = line.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    const size_t end = line[from] == '"' ? line.find('"', from + 1) + 1 : line.find_first_of(",}", from);
    return line.substr(from, end - from);
}

// A number field of a trace line (the frame too), or -999 when the line has none.
inline int IntOf(const std::string& line, const std::string& name) {
    const std::string value = FieldOf(line, name);
    return value.empty() ? -999 : std::atoi(value.c_str());
}

// What the sqlite3 shell prints for `sql` on the database `file` opened read-only (its
// last line feed removed): the file as another program reads it, not the code under test.
inline std::string Sqlite(const std::filesystem::path& file, const std::string& sql) {
    const std::string command = "sqlite3 -batch -readonly '" + file.string() + "' \"" + sql + "\"";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "<no sqlite3>";
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// A screenshot the input script's `shot` wrote, or null when it cannot be read.
inline lib::Ref<DxDraw::DxSurface32> Screenshot(const std::filesystem::path& file) {
    lib::Ref<DxDraw::DxSurface32> picture(new DxDraw::DxSurface32());
    if (!picture->LoadFromArchive(nullptr, lib::Utf8ToUtf16(file.string()))) picture.Reset();
    return picture;
}

// Pixels of the rectangle [left, right) x [top, bottom) brighter (red + green + blue) by
// more than `margin` than both neighbours two pixels left and right, or both above and
// below: the thin strokes of a caption or a text, which a smooth picture behind has not.
inline int InkPixels(DxDraw::DxSurface32& picture, int left, int top, int right, int bottom, int margin) {
    auto sum = [&](int x, int y) {
        const uint8_t* p = picture.PixelAddress(x, y);
        return p[0] + p[1] + p[2];
    };
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const int here = sum(x, y);
            count += here - std::max(sum(x - 2, y), sum(x + 2, y)) > margin ||
                     here - std::max(sum(x, y - 2), sum(x, y + 2)) > margin;
        }
    return count;
}

// Pixels whose colour differs between two screenshots of the same size, within the
// rectangle [left, right) x [top, bottom) (the whole screen by default).
inline int DifferentPixels(DxDraw::DxSurface32& a, DxDraw::DxSurface32& b, int left = 0, int top = 0,
                           int right = 800, int bottom = 600) {
    int count = 0;
    for (int y = top; y < bottom && y < a.Height() && y < b.Height(); ++y)
        for (int x = left; x < right && x < a.Width() && x < b.Width(); ++x) {
            const uint8_t *p = a.PixelAddress(x, y), *q = b.PixelAddress(x, y);
            count += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        }
    return count;
}

// The average red, green and blue of a rectangle of a screenshot.
struct Colour {
    double r = 0, g = 0, b = 0;
    double Sum() const { return r + g + b; }   // a brightness to compare
};
inline Colour AverageColour(DxDraw::DxSurface32& picture, int left, int top, int right, int bottom) {
    Colour sum;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint8_t* p = picture.PixelAddress(x, y);
            sum.b += p[0], sum.g += p[1], sum.r += p[2];
        }
    const double n = double(right - left) * (bottom - top);
    return Colour{sum.r / n, sum.g / n, sum.b / n};
}

}  // namespace e2e

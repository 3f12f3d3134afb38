// orvessa-assets: makes the data of the demo game "Orvessa 体験版" from game/.
//   orvessa-assets GAME_DIR STAGE_DIR
// Converts the scenario sources (UTF-8, GAME_DIR/scenario/*.txt) and GAME_DIR/config.xml
// to code page 932, paints every picture and synthesizes every sound the game names, and
// writes them below STAGE_DIR/system, STAGE_DIR/script and STAGE_DIR/sound, the folders
// that saftool packs into system.saf, script.saf and sound.saf.  Those three folders are
// emptied first, so nothing stale is packed.  The output depends on the inputs only.
// Exit code 0, or 1 with a message.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "lib/text.h"
#include "lib/xml_tree.h"
#include "parallel.h"
#include "pictures.h"
#include "sounds.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// UTF-8 source text as code page 932; a character the code page cannot hold stops the
// build with its line, rather than reaching the game as '?'.
std::string ToCodePage932(const fs::path& source) {
    const std::u16string text = lib::Utf8ToUtf16(ReadFile(source));
    const std::string bytes = lib::Utf16ToCp932(text);
    const std::u16string back = lib::Cp932ToUtf16(bytes);
    if (back != text) {
        size_t at = 0;
        while (at < text.size() && at < back.size() && text[at] == back[at]) ++at;
        const long line = 1 + std::count(text.begin(), text.begin() + long(at), u'\n');
        throw std::runtime_error(source.string() + ":" + std::to_string(line) +
                                 ": a character code page 932 cannot hold (or a byte that is not UTF-8)");
    }
    return bytes;
}

struct XmlFree {
    void operator()(XmlNode* root) const { FreeXml(root); }
};

// Converts the scenario and config.xml into the script folder; returns the parsed config.
std::unique_ptr<XmlNode, XmlFree> ConvertTexts(const fs::path& game, const fs::path& script, size_t& count) {
    for (const auto& entry : fs::directory_iterator(game / "scenario")) {
        if (entry.path().extension() != ".txt") continue;
        WriteFile(script / entry.path().filename(), ToCodePage932(entry.path()));
        ++count;
    }
    const std::string config = ToCodePage932(game / "config.xml");
    WriteFile(script / "config.xml", config);
    ++count;
    int errorLine = 0;
    std::unique_ptr<XmlNode, XmlFree> root(ParseXml(config.data(), config.size(), 1, &errorLine));
    if (!root) throw std::runtime_error("config.xml does not parse (line " + std::to_string(errorLine) + ")");
    return root;
}

// The machine is shared with other builds: a few threads are enough for a few seconds.
constexpr int kThreads = 4;

size_t CountFiles(const fs::path& folder) {
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != "stamp") ++count;
    return count;
}

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

int Run(const fs::path& game, const fs::path& stage) {
    const auto start = std::chrono::steady_clock::now();
    const fs::path system = stage / "system", script = stage / "script", sound = stage / "sound";
    for (const fs::path& folder : {system, script, sound}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    size_t texts = 0;
    const auto config = ConvertTexts(game, script, texts);
    // The jobs run on a few threads: first the sounds and the story pictures, then the
    // screens, which are partly made of the story pictures.
    orvessa::PictureLibrary library;
    std::vector<orvessa::Job> jobs = orvessa::SoundJobs(sound.string(), system.string());
    for (orvessa::Job& job : orvessa::StoryPictureJobs(script.string(), library)) jobs.push_back(std::move(job));
    orvessa::RunInParallel(jobs, kThreads);
    orvessa::RunInParallel(orvessa::ScreenPictureJobs(system.string(), script.string(), config.get(), library), kThreads);
    std::printf("orvessa-assets: %zu texts and %zu pictures and sounds in %lld ms\n", texts,
                CountFiles(stage) - texts, MillisecondsSince(start));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvessa-assets GAME_DIR STAGE_DIR\n");
        return 2;
    }
    try {
        return Run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvessa-assets: %s\n", e.what());
        return 1;
    }
}

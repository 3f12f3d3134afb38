// Benchmarks of the script language on a generated 5 MB scenario (about 100,000
// statements of every kind, messages of realistic length, 10,000 labels):
//   compile throughput and the memory the compiled script holds, side by side with the
//     code page conversion of the same bytes (the floor any compile must pay);
//   FindLabel of the last label through the index, side by side with the list walk;
//   core node execution (PST and PJP), side by side with a bare map update.
// Ends with one goal line per target.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>

#include "goal_report.h"
#include "side_by_side.h"
#include "lib/diag.h"
#include "lib/text.h"
#include "script/script_group.h"
#include "script/variables.h"

namespace {

using TextScript::NodeKind;
using TextScript::ScriptStateGroup;
using TextScript::ScriptStateNode;

constexpr size_t kScenarioBytes = 5 * 1024 * 1024;
constexpr int kLabels = 10000;

// A deterministic scenario in code page 932.
class ScenarioWriter {
public:
    std::string Write() {
        int label = 0;
        while (m_text.size() < kScenarioBytes) {
            int pick = Uniform(100);
            if (pick < 36) {
                Message();
            } else if (pick < 46) {
                Blank();
            } else if (pick < 49 && label < kLabels) {
                Add({"\n.LAB L", std::to_string(label++), "\n"});
                m_statements += 2;
            } else {
                Command();
            }
        }
        while (label < kLabels) Add({"\n.LAB L", std::to_string(label++), "\n"});
        m_text += "\n.LAB LAST\n.END\n";
        return m_text;
    }
    int Statements() const { return m_statements; }

private:
    int Uniform(int n) { return static_cast<int>(m_random() % n); }
    std::string Word(const char* prefix) {
        std::string word = prefix;
        word += std::to_string(Uniform(1000));
        return word;
    }
    void Add(std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts) m_text += part;
    }

    // One to three lines of 12–40 double-byte characters (kana and level-1 kanji).
    void Message() {
        int lines = 1 + Uniform(3);
        for (int line = 0; line < lines; ++line) {
            int characters = 12 + Uniform(29);
            for (int i = 0; i < characters; ++i) {
                if (Uniform(3) == 0) {
                    m_text += char(0x82);
                    m_text += char(0x9F + Uniform(83));
                } else {
                    m_text += char(0x89 + Uniform(15));
                    m_text += char(0x40 + Uniform(63));
                }
            }
            m_text += '\n';
        }
        ++m_statements;
    }

    void Blank() {
        static const char* pieces[] = {"\n", "// a writer's note\n", "\x81\x94 scene heading\n", "//// marker\n"};
        m_text += pieces[Uniform(4)];
        ++m_statements;
    }

    void Command() {
        switch (Uniform(16)) {
        case 0: Add({".GRP ", Word("BG"), Uniform(2) ? Word(" EV") : "", "\n"}); break;
        case 1: Add({".CHR ", Word("CH"), "\n.CHL ", Word("CL"), "\n"}); break;
        case 2: Add({"@", Word("V"), "\n"}); break;
        case 3: Add({".PST ", Word("F"), " + ", std::to_string(Uniform(10)), "\n"}); break;
        case 4: Add({".PJP ", Word("F"), " > 5 L", std::to_string(Uniform(kLabels)), "\n"}); break;
        case 5: Add({".WAV ", Word("SE"), "\n.VOI ", Word("VO"), "\n"}); break;
        case 6: m_text += ".SEL L1 \x82\xcd\x82\xa2\n.SEL L2 \x82\xa2\x82\xa2\x82\xa6\n"; break;
        case 7: m_text += ".RMS \x82\xa0\x82\xa0\n.CLM \x82\xa2\x82\xa2\n"; break;
        case 8: Add({".LGR 1\n.FLS ", Word("FL"), "\n.SFS 1\n"}); break;
        case 9: Add({".RSP ", Word("F"), "\n.RST A\n.RSX B\n"}); break;
        case 10: Add({".DON 1\n.DOF\n.TOF\n.DGR ", Word("G"), "\n"}); break;
        case 11: m_text += ".S1A a\n.S1B b\n.S1M\n.S2A c\n.S2B d\n.S2M\n"; break;
        case 12: m_text += ".IVG 0\n.SSL 1\n"; break;
        case 13: Add({".JMP L", std::to_string(Uniform(kLabels)), "\n"}); break;
        case 14: m_text += ".RJP L1\n.RJP L2\n.RJP L3\n"; break;
        default: m_text += ".END1\n.END2 3\n.SED\n"; break;
        }
        ++m_statements;
    }

    std::mt19937 m_random{20261222};
    std::string m_text;
    int m_statements = 0;
};

struct GeneratedScenario {
    std::string text;
    int statements;
};

const GeneratedScenario& Generated() {
    static const GeneratedScenario scenario = [] {
        ScenarioWriter writer;
        std::string text = writer.Write();
        return GeneratedScenario{std::move(text), writer.Statements()};
    }();
    return scenario;
}

const std::string& Scenario() { return Generated().text; }

size_t HeapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void CompileScenario(ScriptStateGroup& group) { group.Compile(Scenario().c_str(), "bench.txt"); }

// Compile time only: the group is freed outside the timing.
void BM_Compile(benchmark::State& state) {
    for (auto _ : state) {
        auto group = std::make_unique<ScriptStateGroup>();
        CompileScenario(*group);
        benchmark::DoNotOptimize(group->m_nCount);
        state.PauseTiming();
        group.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * Scenario().size());
}
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond);

void BM_Cp932Conversion(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(lib::Cp932ToUtf16(Scenario()));
    state.SetBytesProcessed(state.iterations() * Scenario().size());
}
BENCHMARK(BM_Cp932Conversion)->Unit(benchmark::kMillisecond);

ScriptStateGroup& CompiledScenario() {
    static ScriptStateGroup* group = [] {
        auto* compiled = new ScriptStateGroup;
        CompileScenario(*compiled);
        return compiled;
    }();
    return *group;
}

// The list walk FindLabel would do without its index.
const ScriptStateNode* WalkToLabel(const ScriptStateGroup& group, std::u16string_view name) {
    for (const ScriptStateNode* node = group.First(); node; node = node->Next())
        if (node->Kind() == NodeKind::LAB && node->Arg(0) == name) return node->Prev();
    return nullptr;
}

void BM_FindLabelIndex(benchmark::State& state) {
    ScriptStateGroup& group = CompiledScenario();
    for (auto _ : state) benchmark::DoNotOptimize(group.FindLabel(u"LAST"));
}
BENCHMARK(BM_FindLabelIndex);

void BM_FindLabelWalk(benchmark::State& state) {
    ScriptStateGroup& group = CompiledScenario();
    for (auto _ : state) benchmark::DoNotOptimize(WalkToLabel(group, u"LAST"));
}
BENCHMARK(BM_FindLabelWalk)->Unit(benchmark::kMicrosecond);

// 1,000 PST and 1,000 PJP nodes that never jump, alternating, executed in turn.
ScriptStateGroup& CoreNodes() {
    static ScriptStateGroup* group = [] {
        std::string text;
        for (int i = 0; i < 1000; ++i) {
            std::string name = "V";
            name += std::to_string(i % 50);
            text += ".PST ";
            text += name;
            text += " + 1\n.PJP ";
            text += name;
            text += " < 0 NONE\n";
        }
        auto* compiled = new ScriptStateGroup;
        compiled->Compile(text.c_str(), "core.txt");
        return compiled;
    }();
    return *group;
}

// Executes `count` core nodes, wrapping round the list; returns nanoseconds per node.
double ExecuteCoreNodes(int64_t count) {
    ScriptStateGroup& group = CoreNodes();
    ScriptStateNode* first = group.First();
    ScriptStateNode* node = first;
    auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < count; ++i) {
        node = node->Execute();
        if (node->Kind() == NodeKind::Terminator) node = first;
    }
    std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / count;
}

void BM_CoreNodes(benchmark::State& state) {
    for (auto _ : state) ExecuteCoreNodes(1000000);
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_CoreNodes)->Unit(benchmark::kMillisecond);

// The peer of a PST: one update of a variable in a hash map keyed by name.
void BM_MapUpdate(benchmark::State& state) {
    std::unordered_map<std::u16string, int> variables;
    std::u16string names[50];
    for (int i = 0; i < 50; ++i) {
        names[i].push_back(u'V');
        for (char digit : std::to_string(i)) names[i].push_back(static_cast<char16_t>(digit));
    }
    int i = 0;
    for (auto _ : state) {
        variables[names[i]] += 1;
        i = (i + 1) % 50;
    }
}
BENCHMARK(BM_MapUpdate);

// The fastest of `runs` timings: what the code can do, with the noise of a shared machine
// (other processes taking the core) left out.
template <typename Fn>
double FastestSeconds(int runs, Fn&& fn) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) best = std::min(best, fn());
    return best;
}

template <typename Fn>
double SecondsPer(int repeats, Fn&& fn) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) fn();
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / repeats;
}

void PrintGoals() {
    const double megabytes = Scenario().size() / (1024.0 * 1024.0);
    double compileSeconds = FastestSeconds(7, [] {
        auto group = std::make_unique<ScriptStateGroup>();
        return SecondsPer(1, [&] { CompileScenario(*group); });
    });

    // The compiled script only grows while it is built, so the memory it holds at the end
    // is the peak of the compile; the text itself is counted too.
    TextScript::VariableStore().Clear();
    size_t before = HeapInUse();
    size_t peak;
    {
        std::string text = Scenario();
        ScriptStateGroup group;
        group.Compile(text.c_str(), "bench.txt");
        peak = HeapInUse() - before;
    }
    CompiledScenario();  // compiled before the lookups are timed
    double indexSeconds = FastestSeconds(5, [] {
        return SecondsPer(100000, [] { benchmark::DoNotOptimize(CompiledScenario().FindLabel(u"LAST")); });
    });
    double nodeNanoseconds = FastestSeconds(5, [] { return ExecuteCoreNodes(1000000); });

    // The ratios, each side by side in interleaved rounds.
    const bench::SideBySide compileVsConvert = bench::BestOfInterleaved(
        [] {
            auto group = std::make_unique<ScriptStateGroup>();
            CompileScenario(*group);
            return true;
        },
        [] {
            benchmark::DoNotOptimize(lib::Cp932ToUtf16(Scenario()));
            return true;
        });
    const bench::SideBySide walkVsIndex = bench::BestOfInterleaved(
        [] {
            benchmark::DoNotOptimize(WalkToLabel(CompiledScenario(), u"LAST"));
            return true;
        },
        [] {
            benchmark::DoNotOptimize(CompiledScenario().FindLabel(u"LAST"));
            return true;
        });
    std::printf("scenario: %.2f MB, %d statements, %d labels\n", megabytes, Generated().statements, kLabels);
    bench::PrintSideBySide("compile (a fresh group each) / code page conversion", compileVsConvert, "ms");
    bench::PrintSideBySide("FindLabel walk / index", walkVsIndex);
    bench::PrintGoal("script_compile_throughput", megabytes / compileSeconds, "MB/s", ">=", 50);
    bench::PrintGoal("script_compile_peak_memory", double(peak) / Scenario().size(), "x script size", "<=", 8);
    bench::PrintGoal("script_findlabel_last", indexSeconds * 1e6, "us", "<=", 2);
    bench::PrintGoal("script_core_node", nodeNanoseconds, "ns", "<=", 50);
}

}  // namespace

int main(int argc, char** argv) {
    lib::SetDiagSink([](std::string_view) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintGoals();
    return 0;
}

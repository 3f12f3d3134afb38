// Choice benchmark: a hover change of a text choice, the line left shown again in white
// and the line entered in red (each cleared first), in the choice's own text view with
// its font (32 pixels, anti-aliased), as the choice does it (game/choice_text.h).  The
// goal is absolute: a change must fit well inside one frame of the choice's wait.  The
// typing of the lines when the choice appears is measured beside it, for the record.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/choice_text.h"
#include "game/choice_layout.h"
#include "game/text_view.h"
#include "goal_report.h"
#include "lib/ref.h"
#include "port/port.h"

namespace {

struct ChoiceView {
    ChoiceView() {
        port::StartOptions options;
        options.backend = port::BackendKind::Headless;
        port::Start(options);
        view.Reset(new TextScript::DxMessView2(game::kChoiceTextWidth, game::kChoiceTextHeight));
        view->SetTextFont(game::kChoiceFontHeight, 0, u"ＭＳ 明朝");
        view->SetTextFlags(view->GetTextFlags() | DxDraw::TEXT_ANTIALIAS);
        lines = std::make_unique<game::ChoiceText>(
            *view, std::vector<game::ChoiceItem>{game::LayoutChoiceItem(u"灯台の上まで登ってみる", 0),
                                                 game::LayoutChoiceItem(u"今日は下で待っている", 1)});
        lines->DrawAll();
    }
    ~ChoiceView() {
        lines.reset();
        view.Reset();
        port::Stop();
    }
    // The pointer moves from one line to the other.
    void HoverChange() {
        lines->Show(red, false);
        red ^= 1;
        lines->Show(red, true);
    }

    lib::Ref<TextScript::DxMessView2> view;
    std::unique_ptr<game::ChoiceText> lines;
    int red = 0;
};

void BM_ChoiceHoverChange(benchmark::State& state) {
    ChoiceView choice;
    if (choice.view->Font() == nullptr) {
        state.SkipWithError("no Japanese font installed");
        return;
    }
    for (auto _ : state) choice.HoverChange();
}
BENCHMARK(BM_ChoiceHoverChange);

void BM_ChoiceLinesTyped(benchmark::State& state) {
    ChoiceView choice;
    for (auto _ : state) choice.lines->DrawAll();
}
BENCHMARK(BM_ChoiceLinesTyped);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::GoalReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double change = reporter.Time("BM_ChoiceHoverChange") / 1000.0;   // microseconds
    bench::PrintGoal("choice_hover_change", change < 0 ? -1.0 : change / 1000.0, "ms", "<=", 0.3);
    return 0;
}

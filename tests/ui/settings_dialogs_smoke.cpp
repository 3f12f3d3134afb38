// The settings dialogs' ImGui views on a real (virtual) X display: the system settings'
// colour preview shows the model's colour, and the hero name edit takes text from SDL's
// text input the way an input method delivers it: a composition shown at the edit while
// it is typed, then the committed text entering the edit and reaching the model.  Prints
// one line per failed check and exits 1 if any failed.
#include <SDL.h>

#include <string>
#include <vector>

#include "port/port.h"
#include "ui/action_queue.h"
#include "ui/hero_name_view.h"
#include "ui/system_settings_view.h"
#include "ui/view_stack.h"

#include "view_smoke.h"

namespace {

using view_smoke::Check;
using view_smoke::kH;
using view_smoke::kW;

// A model that keeps what the view asked of it.
class RecordingModel final : public ui::DialogModel {
public:
    explicit RecordingModel(const char* name) : m_name(name) {}
    const char* Name() const override { return m_name; }
    std::vector<std::string> actions;

protected:
    ui::DialogInput OnSet(std::string_view name, std::string_view value) override {
        actions.push_back(std::string(name) + "=" + std::string(value));
        return ui::DialogInput::Done;
    }
    ui::DialogInput OnPress(std::string_view caption) override {
        actions.push_back("press " + std::string(caption));
        return ui::DialogInput::Done;
    }

private:
    const char* m_name;
};

void PushEditing(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    SDL_strlcpy(event.edit.text, text, sizeof event.edit.text);
    SDL_PushEvent(&event);
}

void PushCommit(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    SDL_PushEvent(&event);
}

bool Has(const std::vector<std::string>& actions, const std::string& action) {
    for (const std::string& a : actions)
        if (a == action) return true;
    return false;
}

}  // namespace

int main() {
    view_smoke::SetProgramName("settings dialogs smoke");
    Check(port::Start({port::BackendKind::Sdl, {}}), "the SDL backend starts");
    Check(port::OpenWindow(u"Orvessa 体験版", kW, kH), "the window opens");

    {
        ui::SystemSettingsScreen screen;
        screen.colour[0] = 0xFF, screen.colour[1] = 0x00, screen.colour[2] = 0xFF, screen.colour[3] = 160;
        screen.fonts = {"IPAGothic"};
        screen.font = 0;
        RecordingModel model("system_settings");
        ui::ActionQueue actions;
        ui::SystemSettingsView view(model, screen, actions);
        ui::PushView(view);
        view_smoke::PresentFrames(4, &actions);
        const int magenta = view_smoke::CountColour(view_smoke::CaptureDisplay(), 0xFF00FF);
        Check(magenta >= 56 * 56, "the colour preview shows the sliders' colour (" + std::to_string(magenta) + ")");
        Check(model.actions.empty(), "nothing was changed without input");
        ui::RemoveView(view);
    }

    {
        ui::HeroNameScreen screen;
        screen.family = "";
        screen.given = "太郎";
        screen.revision = 1;
        RecordingModel model("hero_name");
        ui::ActionQueue actions;
        ui::HeroNameView view(model, screen, actions);
        ui::PushView(view);
        view_smoke::PresentFrames(3, &actions);   // the family edit takes the focus as the dialog opens
        const int whiteBefore = view_smoke::CountColour(view_smoke::CaptureDisplay(), 0xFFFFFF);
        PushEditing("やまだ");
        view_smoke::PresentFrames(2, &actions);
        const int whiteComposing = view_smoke::CountColour(view_smoke::CaptureDisplay(), 0xFFFFFF);
        Check(whiteComposing > whiteBefore + 100, "the composition is drawn at the edit (" +
                                                      std::to_string(whiteBefore) + " -> " +
                                                      std::to_string(whiteComposing) + " white pixels)");
        Check(model.actions.empty(), "a composition does not enter the edit");
        PushEditing("");
        PushCommit("山田");
        view_smoke::PresentFrames(3, &actions);
        Check(Has(model.actions, "family=山田"), "the committed text entered the family edit");
        const int whiteAfter = view_smoke::CountColour(view_smoke::CaptureDisplay(), 0xFFFFFF);
        Check(whiteAfter < whiteComposing, "the composition is gone once committed");
        ui::RemoveView(view);
    }
    port::Stop();
    return view_smoke::ExitStatus();
}

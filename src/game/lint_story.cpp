// The story's own checks: what each command names, and the labels of iv.txt.
#include <algorithm>

#include "archive/archive.h"
#include "game/asset_names.h"
#include "game/character_picture.h"
#include "game/layered_picture.h"
#include "game/lint_internal.h"
#include "game/save_records.h"
#include "game/script_picture.h"
#include "game/script_text.h"
#include "game/sound_levels.h"
#include "game/stage_state.h"
#include "lib/ascii_case.h"
#include "lib/errors.h"
#include "lib/text.h"
#include "script/choice_run.h"
#include "script/script_errors.h"
#include "script/script_group.h"

namespace game {
namespace {

using TextScript::NodeKind;
using TextScript::ScriptStateGroup;
using TextScript::ScriptStateNode;

// Findings and file names are UTF-8 while script text is UTF-16, so script text passes through
// here before it enters a message.
std::string Utf8(std::u16string_view text) { return lib::Utf16ToUtf8(text); }

std::string Quoted(std::u16string_view text) { return "\"" + Utf8(text) + "\""; }

// The report of a file that did not load or compile, as the game would have shown it.
void AddLoadFailure(std::string_view file, const ExceptionHandleT& error, LintFindings& findings) {
    // The error's own source names the file when it has one. A null or empty source falls back to
    // `file`, so the finding never lacks a name. The line is passed on as the error gives it,
    // without the step back that StatementLine makes for nodes.
    const std::string source = error.source != nullptr && *error.source != 0 ? error.source : std::string(file);
    findings.Add(source, error.line, Utf8(error.message));
}

// Makes one pass over the story in node order and sends each node to the check of its kind.
// Problems go straight into the caller's findings, while the facts for later checks gather in
// m_facts. It holds references only, so the archives, group, config and findings must outlive it.
class StoryChecker {
public:
    StoryChecker(const GameArchives& archives, const ScriptStateGroup& group, const ConfigFacts& config,
                 LintFindings& findings)
        : m_archives(archives), m_group(group), m_config(config), m_findings(findings) {}

    // The facts are moved out at the end, so a checker is good for one run.
    StoryFacts Run() {
        for (const ScriptStateNode* node = m_group.First(); node != nullptr; node = node->Next()) Check(*node);
        return std::move(m_facts);
    }

private:
    // Quotes the first argument whatever the fault is, giving for example GRP "name": message.
    // Checks whose subject is another argument, such as the label of PJP, build their finding
    // themselves.
    void Add(const ScriptStateNode& node, std::string_view command, const std::string& message) {
        m_findings.Add(kStoryFileName, StatementLine(node), std::string(command) + " " + Quoted(node.Arg(0)) + ": " + message);
    }

    void Check(const ScriptStateNode& node) {
        switch (node.Kind()) {
            case NodeKind::GRP: return CheckLayered(node);
            case NodeKind::CHR: return CheckCharacter(node, "CHR");
            case NodeKind::CHL: return CheckCharacter(node, "CHL");
            case NodeKind::WAV: return CheckSound(node, "WAV", kMusicChannel, true);
            case NodeKind::VOI: return CheckVoice(node);
            case NodeKind::S1A: return CheckSound(node, "S1A", kEffectChannel1, true);
            case NodeKind::S1B: return CheckSound(node, "S1B", kEffectChannel1, true);
            case NodeKind::S2A: return CheckSound(node, "S2A", kEffectChannel2, true);
            case NodeKind::S2B: return CheckSound(node, "S2B", kEffectChannel2, true);
            case NodeKind::SEL: return CheckChoice(node);
            case NodeKind::JMP: return CheckJump(node, "JMP", node.Arg(0));
            // PJP carries its label in the third argument, where JMP, SEL and RJP have it in the
            // first.
            case NodeKind::PJP: return CheckJump(node, "PJP", node.Arg(2));
            case NodeKind::RJP: return CheckRandomJump(node);
            case NodeKind::LAB: return CheckLabel(node);
            case NodeKind::SFS: return CheckScene(node);
            default: return;
        }
    }

    // The limit counts CP932 bytes, not characters: a kanji takes two bytes and an ASCII letter
    // one, so five kanji count as 10. A name of exactly kStageNameBytes still passes.
    void CheckStageName(const ScriptStateNode& node, std::string_view command) {
        const size_t bytes = lib::Utf16ToCp932(node.Arg(0)).size();
        if (bytes > kStageNameBytes)
            Add(node, command, "the name takes " + std::to_string(bytes) + " bytes; a save keeps " +
                                   std::to_string(kStageNameBytes) + ", so a loaded game would not find it");
    }

    // An empty result from ScriptPictureMember means that no file was found under the name. Each
    // missing member gets its own finding, so one command can be reported several times.
    void CheckPictures(const ScriptStateNode& node, std::string_view command,
                       const std::vector<std::u16string>& members) {
        for (const std::u16string& member : members)
            if (ScriptPictureMember(m_archives.script, member).empty())
                Add(node, command, "the picture " + Utf8(member) + " is missing (no .jpg, .tif, .png or .bmp)");
    }

    // A plain colour needs no file and leaves before anything is looked up or recorded. A name
    // that yields no members is reported and also leaves early, so neither adds an album entry.
    // Missing pictures do not stop the entry from being recorded, because the story still names
    // it.
    void CheckLayered(const ScriptStateNode& node) {
        const std::u16string_view name = node.Arg(0);
        if (NamesPlainColour(name)) return;
        const std::vector<std::u16string> members = LayeredPictureMembers(name);
        if (members.empty()) {
            Add(node, "GRP", "a layered picture name has 7 or 9 characters; this one draws nothing");
            return;
        }
        CheckPictures(node, "GRP", members);
        CheckStageName(node, "GRP");
        m_facts.albumEntries.emplace_back(AlbumEntryOf(name));
    }

    // Only a name that is too short is turned away here, before CharacterPictureParts has to split
    // it. A longer one goes on to the picture and length checks.
    void CheckCharacter(const ScriptStateNode& node, std::string_view command) {
        if (node.Arg(0).size() < kCharacterNameLength) {
            Add(node, command, "a character name has " + std::to_string(kCharacterNameLength) +
                                   " characters; this one draws nothing");
            return;
        }
        std::vector<std::u16string> members;
        for (const CharacterPart& part : CharacterPictureParts(node.Arg(0), {})) members.push_back(part.member);
        CheckPictures(node, command, members);
        CheckStageName(node, command);
    }

    // `kept` says whether the name must also fit the space a save has for it; voices pass false. A
    // name that means silence has no file to look for and leaves before both checks. The channel
    // takes part in forming the member name, so the same name can lead to different files on
    // different channels.
    void CheckSound(const ScriptStateNode& node, std::string_view command, int channel, bool kept) {
        const std::u16string_view name = node.Arg(0);
        if (NamesSilence(name)) return;
        const std::u16string member = SoundMember(channel, name);
        if (!m_archives.sound->Exists(member)) Add(node, command, "the sound " + Utf8(member) + " is missing");
        if (kept) CheckStageName(node, command);
    }

    // A voice also needs its face in the back log, picked by its first character.
    void CheckVoice(const ScriptStateNode& node) {
        CheckSound(node, "VOI", kVoiceChannel, false);
        const std::u16string_view name = node.Arg(0);
        // Without a parsed config.xml the key list tells nothing, and each voice would be reported
        // as having no face. The test for an empty name must come before name[0] is read.
        if (NamesSilence(name) || name.empty() || !m_config.read) return;
        // The key is raised to upper case before the search, so a voice named "a012" is looked up
        // as 'A'. A letter can therefore match only if backlogFaceKeys holds it in upper case.
        const char16_t key = lib::AsciiUpper(name[0]);
        if (m_config.backlogFaceKeys.find(key) == std::u16string::npos)
            Add(node, "VOI", "the back log has no face for " + Utf8(std::u16string(1, key)) +
                                 " (config.xml system/backlog/face)");
    }

    // A missing label is reported with the game's own words.
    void CheckJump(const ScriptStateNode& node, std::string_view command, std::u16string_view label) {
        // FindLabel has three outcomes: a page break when the jump works, null when no such label
        // exists, and a throw when the label has no page break. Only null is a fault of the jump.
        try {
            if (m_group.FindLabel(label) == nullptr)
                m_findings.Add(kStoryFileName, StatementLine(node),
                               std::string(command) + ": " + Utf8(TextScript::LabelNotFound(0, label).text));
        } catch (const ScriptError2&) {
            // The label is there; its missing page break is reported at the label.
        }
    }

    // Each item has its own jump checked, but the length of the run is judged only at its first
    // item. Without the look at Prev, a run that is too long would be reported again from later
    // items.
    void CheckChoice(const ScriptStateNode& node) {
        CheckJump(node, "SEL", node.Arg(0));
        if (node.Prev() != nullptr && node.Prev()->Kind() == NodeKind::SEL) return;
        const int items = TextScript::ChoiceRunLength(&node);
        if (items > TextScript::kMaxChoiceItems)
            m_findings.Add(kStoryFileName, StatementLine(node), Utf8(TextScript::TooManyChoices(StatementLine(node), items).text));
    }

    void CheckRandomJump(const ScriptStateNode& node) {
        CheckJump(node, "RJP", node.Arg(0));
        if (node.Prev() != nullptr && node.Prev()->Kind() == NodeKind::RJP) return;
        // The count must match exactly, so both too few and too many targets are reported, once,
        // at the first node of the run.
        if (TextScript::RandomJumpRunLength(&node) != TextScript::kRjpTargets)
            m_findings.Add(kStoryFileName, StatementLine(node), Utf8(TextScript::kTextRjpNeedsThree));
    }

    // A label must stand behind a page break, and only the first of a name is ever found.
    void CheckLabel(const ScriptStateNode& node) {
        const std::u16string_view name = node.Arg(0);
        try {
            const ScriptStateNode* found = m_group.FindLabel(name);
            if (found != nullptr && found->Next() != &node)
                Add(node, "LAB", "an earlier label of this name (line " + std::to_string(StatementLine(*found->Next())) +
                                     ") takes every jump");
        } catch (const ScriptError2& error) {
            // Compared with the raw m_nLine, not with StatementLine. A later label of the same
            // name can set off the same error, and this test leaves the finding to the label the
            // error names.
            if (error.line == node.m_nLine) Add(node, "LAB", Utf8(TextScript::kTextNoPageBeforeLabel));
        }
    }

    void CheckScene(const ScriptStateNode& node) {
        const size_t bytes = lib::Utf16ToCp932(node.Arg(0)).size();
        if (bytes > kMaxListNameBytes)
            Add(node, "SFS", "the name takes " + std::to_string(bytes) + " bytes; the scene list keeps " +
                                 std::to_string(kMaxListNameBytes));
        // Recorded even when the name is too long, and once for each SFS, so the list can hold
        // duplicates.
        m_facts.sceneNames.emplace_back(node.Arg(0));
    }

    const GameArchives& m_archives;
    const ScriptStateGroup& m_group;
    const ConfigFacts& m_config;
    LintFindings& m_findings;
    // Filled by CheckLayered and CheckScene as the pass goes along.
    StoryFacts m_facts;
};

// The line of the `index`-th line of `text` that begins with '#' (a judge block), or 0.
int JudgeBlockLine(std::string_view text, size_t index) {
    int line = 1;
    size_t seen = 0;
    for (size_t start = 0; start < text.size(); ++line) {
        // A last line without a line break ends at the end of the text, since find then returns
        // npos and min picks the size.
        const size_t end = std::min(text.find('\n', start), text.size());
        const size_t first = text.find_first_not_of(" \t", start);
        // On a blank line the search stops at the line break, so `first` equals `end`; in trailing
        // blanks it is npos. The first test rejects both before text[first] is read. `seen` grows
        // only on lines that begin with '#'.
        if (first < end && text[first] == '#' && seen++ == index) return line;
        start = end + 1;
    }
    return 0;
}

}  // namespace

// The tables are loaded before the story is compiled. After a false return `group` may be partly
// filled, and ivText keeps its text if that file was read.
bool CompileStory(const GameArchives& archives, ScriptStateGroup& group, std::string& ivText,
                  LintFindings& findings) {
    // Follows the file being worked on, so the handler can name it when the error carries no
    // source.
    std::string_view file = kTablesFileName;
    try {
        ivText = LoadScriptText(archives.script, lib::Utf8ToUtf16(kTablesFileName));
        group.LoadTables(ivText.c_str(), kTablesFileName);
        file = kStoryFileName;
        const std::string story = LoadScriptText(archives.script, lib::Utf8ToUtf16(kStoryFileName));
        group.Compile(story.c_str(), kStoryFileName);
        return true;
    } catch (const ExceptionHandleT& error) {
        AddLoadFailure(file, error, findings);
        return false;
    }
}

// LintConfig has to run first: with config.read false, the faces of the voices go unchecked.
StoryFacts LintStoryNodes(const GameArchives& archives, const ScriptStateGroup& group, const ConfigFacts& config,
                          LintFindings& findings) {
    return StoryChecker(archives, group, config, findings).Run();
}

void LintTableLabels(const ScriptStateGroup& group, std::string_view ivText, LintFindings& findings) {
    auto missing = [&](std::u16string_view label) {
        try {
            return group.FindLabel(label) == nullptr;
        } catch (const ScriptError2&) {
            return false;  // reported at the label
        }
    };
    int line = 1;
    for (const auto* entry = group.JumpTable().First(); entry != nullptr; entry = entry->Next(), ++line)
        if (!entry->m_strId.empty() && missing(entry->m_strId))
            findings.Add(kTablesFileName, line,
                         "jump entry " + std::to_string(line - 1) + ": " +
                             Utf8(TextScript::LabelNotFound(0, entry->m_strId).text));
    // Blocks are matched to the '#' lines of the text by order, not by m_nNumber, which serves
    // only the message. The line is 0 when the text has fewer such lines than the table has
    // blocks.
    size_t index = 0;
    for (const auto* block = group.JudgeTable().First(); block != nullptr; block = block->Next(), ++index)
        if (missing(block->m_strLabel))
            findings.Add(kTablesFileName, JudgeBlockLine(ivText, index),
                         "judge block #" + std::to_string(block->m_nNumber) + ": " +
                             Utf8(TextScript::LabelNotFound(0, block->m_strLabel).text));
}

}  // namespace game

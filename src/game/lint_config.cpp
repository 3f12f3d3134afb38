// config.xml's checks: the system layout by the game's own reader, the back log's faces,
// the album and replay pages, and the pictures the screens load without a fallback.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "archive/archive.h"
#include "game/asset_names.h"
#include "game/config_file.h"
#include "game/layered_picture.h"
#include "game/lint_internal.h"
#include "game/script_picture.h"
#include "game/sound_levels.h"
#include "game/thumbnail_pages.h"
#include "lib/ascii_case.h"
#include "lib/decimal.h"
#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/text.h"
#include "script/script_errors.h"
#include "script/script_group.h"

namespace game {
namespace {

std::string Utf8(std::u16string_view text) { return lib::Utf16ToUtf8(text); }

// A report of config_file.h ("config.xml: …" or "config.xml(LINE): …") as a finding.
void AddConfigReport(std::u16string_view report, LintFindings& findings) {
    std::string text = Utf8(report);
    int line = 0;
    size_t rest = kConfigName.size();
    if (text.compare(0, rest, kConfigName) == 0 && rest < text.size() && text[rest] == '(') {
        line = std::atoi(text.c_str() + rest + 1);
        rest = text.find(')', rest) + 1;
    }
    if (text.compare(0, kConfigName.size(), kConfigName) != 0) rest = 0;
    if (rest < text.size() && text[rest] == ':') ++rest;
    if (rest < text.size() && text[rest] == ' ') ++rest;
    findings.Add(kConfigName, line, text.substr(rest));
}

// The file's text as UTF-16, for the lines of its entries (the XML tree keeps none).
std::u16string ConfigText(IArchive* script) {
    uint64_t length = 0;
    // When nothing could be read the text is empty, and EntryLine then answers 0 for every entry.
    ArchiveBuffer<char> text(ReadArchiveText(script, u"config.xml", nullptr, &length));
    return text ? lib::Cp932ToUtf16(std::string_view(text.get(), size_t(length))) : std::u16string();
}

// The line of the first `flag="FLAG"` after the start tag of `element`, or 0.
int EntryLine(std::u16string_view text, std::u16string_view element, std::u16string_view flag) {
    const size_t start = text.find(u"<" + std::u16string(element));
    if (start == std::u16string_view::npos) return 0;
    // The search is purely textual: only double quotes with no space around the equals sign match.
    // Two entries of one element with the same flag both get the line of the first.
    const size_t at = text.find(u"flag=\"" + std::u16string(flag) + u"\"", start);
    if (at == std::u16string_view::npos) return 0;
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), u'\n'));
}

// Walks the configuration once and gathers two results: findings, added to the caller's list as
// they turn up, and facts, which LintUnlocks later compares with the story. It keeps references to
// the archives and the findings, so it must not outlive them. Run moves the facts out, so a
// checker serves for one run.
class ConfigChecker {
public:
    ConfigChecker(const GameArchives& archives, LintFindings& findings)
        : m_archives(archives), m_findings(findings), m_text(ConfigText(archives.script)) {}

    ConfigFacts Run() {
        XmlTree root;
        try {
            root = ReadConfigXml(m_archives.script);
        } catch (const ExceptionHandleT& error) {
            AddConfigReport(error.message, m_findings);
            return std::move(m_facts);
        }
        // The layout is read first because CheckScreenPictures needs its ending count and music
        // names. A layout that fails with ExceptionHandleT does not end the run: the other
        // elements are still checked.
        ReadLayout(root.get());
        ReadBacklog(root.get());
        m_facts.albumEntries = ReadPages(root.get(), u"cgalbum", u"title/cg_p", u"title/cg_thumb1", true);
        m_facts.replayEntries = ReadPages(root.get(), u"sceneplay", u"title/s_p", u"title/s_thumb1", false);
        CheckScreenPictures();
        return std::move(m_facts);
    }

private:
    void Add(int line, const std::string& message) { m_findings.Add(kConfigName, line, message); }

    // The game's reader decides; the "pos" entries it skips it says so on the diagnostic
    // output, which is caught here as findings.
    void ReadLayout(const XmlNode* root) {
        std::vector<std::string> skipped;
        // This sink refers to the local list, so it has to be taken out before the function
        // returns. The catch below lets a rejected layout reach that step too.
        lib::DiagSink previous = lib::SetDiagSink([&](std::string_view line) {
            // Trailing newlines are cut off so that they do not end up in the finding. Lines that
            // do not begin with the file's name are dropped while this sink is in place.
            if (line.starts_with(kConfigName)) skipped.emplace_back(line.substr(0, line.find_last_not_of('\n') + 1));
        });
        try {
            m_facts.layout = ParseSystemLayout(root);
            // Set only after the parse has returned, so a throw leaves it false and
            // CheckScreenPictures keeps away from the layout.
            m_facts.read = true;
        } catch (const ExceptionHandleT& error) {
            AddConfigReport(error.message, m_findings);
        }
        lib::SetDiagSink(std::move(previous));
        for (const std::string& line : skipped) AddConfigReport(lib::Utf8ToUtf16(line), m_findings);
    }

    void ReadBacklog(const XmlNode* root) {
        const XmlNode* backlog = GetChild(GetChild(root, u"system"), u"backlog");
        if (backlog == nullptr) {
            Add(0, "the element \"config/system\" has no child \"backlog\" (the back log's faces)");
            return;
        }
        // Says that the element exists, even if none of its faces turns out valid; the key list
        // holds the valid ones.
        m_facts.hasBacklogFaces = true;
        for (const XmlNode* face : GetChildren(backlog, u"face")) {
            const char16_t* key = GetAttribute(face, u"chr");
            const char16_t* number = GetAttribute(face, u"number");
            if (key == nullptr || key[0] == 0 || number == nullptr || !lib::ReadDecimal(number).hasDigits) {
                Add(0, "a \"face\" of \"config/system/backlog\" needs \"chr\" and a number in \"number\"");
                continue;
            }
            // Only the first character of "chr" counts, in upper case: "ab" is kept as 'A'.
            m_facts.backlogFaceKeys.push_back(lib::AsciiUpper(key[0]));
        }
    }

    void NumbersIn(const XmlNode* element, std::u16string_view attribute, size_t count, std::u16string_view form,
                   int line = 0) {
        const char16_t* value = GetAttribute(element, attribute);
        // The numbers serve the check only and are thrown away. With a count of 2 the value passes
        // when the reader reports two or more numbers; one number, or a missing attribute, is a
        // finding.
        std::vector<int> numbers(count);
        if (value != nullptr && lib::ReadDecimalList(value, numbers) >= count) return;
        Add(line, "the attribute \"" + Utf8(attribute) + "\" of \"" + Utf8(ElementPath(element)) +
                   (value == nullptr ? "\" is missing" : "\" is not of the form \"" + Utf8(form) + "\""));
    }

    // A page element (album or replay): its buttons, its entries, the pictures of its pages.
    std::vector<PageEntry> ReadPages(const XmlNode* root, std::u16string_view element, std::u16string_view pagePicture,
                                     std::u16string_view thumbPicture, bool entriesShowPictures) {
        std::vector<PageEntry> entries;
        const XmlNode* pages = GetChild(root, element);
        if (pages == nullptr) {
            Add(0, "the element \"config\" has no child \"" + Utf8(element) + "\"");
            return entries;
        }
        for (std::u16string_view button : {u"exit", u"prev", u"next"}) NumbersIn(pages, button, 8, u"x,y,w,h,x,y,x,y");
        const std::vector<XmlNode*> pageList = GetChildren(pages, u"page");
        if (pageList.empty()) Add(0, "\"" + Utf8(ElementPath(pages)) + "\" has no \"page\"");
        for (size_t page = 0; page < pageList.size(); ++page) {
            // Page pictures are numbered from 1, so the album's first page needs title/cg_p1.
            RequirePicture(std::u16string(pagePicture) + lib::Utf8ToUtf16(std::to_string(page + 1)), element);
            for (const XmlNode* entry : GetChildren(pageList[page], u"cg")) {
                const char16_t* flag = GetAttribute(entry, u"flag");
                if (flag == nullptr || flag[0] == 0) {
                    Add(0, "a \"cg\" of \"" + Utf8(ElementPath(pages)) + "\" has no \"flag\"");
                    continue;
                }
                const int line = EntryLine(m_text, element, flag);
                NumbersIn(entry, u"pos", 2, u"x,y", line);
                // Kept even after a finding about its position, so LintUnlocks still checks the
                // entry; only entries without a flag drop out.
                entries.push_back({flag, line});
                if (entriesShowPictures) CheckEntryPictures(*entry, entries.back());
            }
        }
        // All pages share this one picture, so it is asked for once, and not at all when there is
        // no page.
        if (!pageList.empty()) RequirePicture(std::u16string(thumbPicture), element);
        return entries;
    }

    // An album entry's text names the layered pictures it shows, split as the album does.
    void CheckEntryPictures(const XmlNode& entry, const PageEntry& where) {
        for (const std::u16string& name : SplitPictureNames(GetText(&entry))) {
            // A name of the wrong length has no members, so it gives the one finding below and the
            // loop does nothing. For ABC1020 the loop looks for ABC0000, ABC1000 and ABC0020, and
            // each one missing is a finding of its own.
            const std::vector<std::u16string> members = LayeredPictureMembers(name);
            if (members.empty())
                Add(where.line, "cgalbum entry \"" + Utf8(where.flag) + "\": \"" + Utf8(name) +
                                    "\" is not a layered picture name (7 or 9 characters)");
            for (const std::u16string& member : members)
                if (ScriptPictureMember(m_archives.script, member).empty())
                    Add(where.line, "cgalbum entry \"" + Utf8(where.flag) + "\": the picture " + Utf8(member) +
                                        " is missing");
        }
    }

    void RequirePicture(const std::u16string& name, std::u16string_view user) {
        if (ScriptPictureMember(m_archives.script, name).empty())
            Add(0, "the picture " + Utf8(name) + " that " + Utf8(user) + " shows is missing");
    }

    // The pictures the title, the manual, the back log and the ending roll load.
    void CheckScreenPictures() {
        for (std::u16string_view name : {u"brand", u"title/title", u"title/rm_parts", u"title/rm_base1", u"title/rm_base2",
                                         u"title/rm_base3", u"title/rm_base4", u"title/backlogface"})
            RequirePicture(std::u16string(name), u"a screen");
        // Without a parsed layout there is no ending count and no music name to go by; the fixed
        // pictures above are checked all the same.
        if (!m_facts.read) return;
        for (int i = 1; i <= m_facts.layout.endingCount; ++i) {
            char name[16];
            // The number is padded to two digits: ending 3 asks for ed03, ending 12 for ed12.
            std::snprintf(name, sizeof name, "ed%02d", i);
            RequirePicture(lib::Utf8ToUtf16(name), u"the ending roll");
        }
        // An empty music name is passed over without a finding. Music is looked up in the sound
        // archive, unlike the pictures, which come from the script archive.
        for (const std::u16string* music : {&m_facts.layout.titleMusic, &m_facts.layout.albumMusic})
            if (!music->empty() && !m_archives.sound->Exists(SoundMember(kMusicChannel, *music)))
                Add(0, "the music " + Utf8(SoundMember(kMusicChannel, *music)) + " of \"config/system/bgm\" is missing");
    }

    const GameArchives& m_archives;
    LintFindings& m_findings;
    std::u16string m_text;
    ConfigFacts m_facts;
};

bool HoldsIgnoringCase(const std::vector<std::u16string>& names, std::u16string_view name) {
    for (const std::u16string& held : names)
        if (lib::EqualsIgnoreCase(held, name)) return true;
    return false;
}

}  // namespace

ConfigFacts LintConfig(const GameArchives& archives, LintFindings& findings) {
    return ConfigChecker(archives, findings).Run();
}

// Needs the facts of both sides, so the story facts and LintConfig's result must be complete
// before the call. After a configuration that could not be read the entry lists are empty and
// nothing is reported here.
void LintUnlocks(const TextScript::ScriptStateGroup& group, const StoryFacts& story, const ConfigFacts& config,
                 LintFindings& findings) {
    for (const PageEntry& entry : config.albumEntries)
        if (!HoldsIgnoringCase(story.albumEntries, entry.flag))
            findings.Add(kConfigName, entry.line,
                         "cgalbum entry \"" + Utf8(entry.flag) + "\": no GRP shows a picture of this base, so it never unlocks");
    for (const PageEntry& entry : config.replayEntries) {
        const std::string what = "sceneplay entry \"" + Utf8(entry.flag) + "\": ";
        // A label can fail in two ways: FindLabel returns null when it knows no such label, and
        // throws when the label is not behind a page break. Catching inside the loop lets the
        // remaining entries be checked, and the scene name test below still runs, so one entry can
        // give two findings.
        try {
            const TextScript::ScriptStateNode* target = group.FindLabel(entry.flag);
            // The error is built only for its text; nothing is thrown here.
            if (target == nullptr) findings.Add(kConfigName, entry.line, what + Utf8(TextScript::LabelNotFound(0, entry.flag).text));
        } catch (const ScriptError2&) {
            findings.Add(kConfigName, entry.line, what + "the label is not behind a page break, so the scene never plays");
        }
        if (!HoldsIgnoringCase(story.sceneNames, entry.flag))
            findings.Add(kConfigName, entry.line, what + "no SFS unlocks it");
    }
}

}  // namespace game

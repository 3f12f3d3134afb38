/*
 * Replaces the hero-name markers in one shared pass, which ConvertText collects as typing commands
 * and SubstituteHeroName as plain text, so both yield the same units.
 */
#include "game/text_command_list.h"

namespace TextScript {
namespace {

// Calls `unit` for every code unit of `text` with the markers replaced.
template <typename Sink>
void ForEachSubstitutedUnit(std::u16string_view text, HeroNameParts hero, Sink&& unit) {
    for (size_t i = 0; i < text.size() && text[i] != u'\0'; ++i) {
        // The bound check lets a "#" at the very end pass as plain text. With family "Ky", "A#1"
        // gives "AKy"; the extra ++i steps over the digit.
        if (text[i] == u'#' && i + 1 < text.size() && (text[i + 1] == u'1' || text[i + 1] == u'2')) {
            for (char16_t c : text[i + 1] == u'1' ? hero.family : hero.given) unit(c);
            ++i;
            continue;
        }
        unit(text[i]);
    }
}

}  // namespace

std::vector<TEXTCOMMAND> ConvertText(std::u16string_view text, HeroNameParts hero) {
    std::vector<TEXTCOMMAND> list;
    list.reserve(text.size() + hero.family.size() + hero.given.size() + 1);
    ForEachSubstitutedUnit(text, hero, [&](char16_t c) { list.push_back({kTextChar, c}); });
    list.push_back({kTextEnd, 0});
    return list;
}

std::u16string SubstituteHeroName(std::u16string_view text, HeroNameParts hero) {
    std::u16string out;
    out.reserve(text.size());
    ForEachSubstitutedUnit(text, hero, [&](char16_t c) { out.push_back(c); });
    return out;
}

}  // namespace TextScript

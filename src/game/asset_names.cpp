/*
 * Interprets script names by comparing and slicing text alone, with no file access.
 */
#include "game/asset_names.h"

#include "game/sound_levels.h"
#include "lib/ascii_case.h"

namespace game {
namespace {

constexpr size_t kAlbumEntryLength = 3;

std::u16string_view SoundFolder(int channel) {
    if (channel == kMusicChannel) return u"bgm/";
    if (channel == kVoiceChannel) return u"voice/";
    // Any channel other than music or voice counts as an effect: there, "01" becomes "se/01.ogg".
    return u"se/";
}

}  // namespace

bool NamesPlainColour(std::u16string_view grpName) {
    return lib::EqualsIgnoreCase(grpName, u"BLACK") || lib::EqualsIgnoreCase(grpName, u"WHITE");
}

bool NamesSilence(std::u16string_view soundName) { return lib::EqualsIgnoreCase(soundName, u"00"); }

// The result views the caller's text and must not outlive it; a name under three characters comes
// back whole.
std::u16string_view AlbumEntryOf(std::u16string_view grpName) { return grpName.substr(0, kAlbumEntryLength); }

std::u16string SoundMember(int channel, std::u16string_view name) {
    std::u16string member(SoundFolder(channel));
    member.append(name).append(u".ogg");
    return member;
}

}  // namespace game

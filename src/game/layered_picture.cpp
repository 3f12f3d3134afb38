/*
 * Splits a layered name into its member names and draws them in that order onto one target.
 */
#include "game/layered_picture.h"

#include "game/missing_picture.h"

namespace game {

std::vector<std::u16string> LayeredPictureMembers(std::u16string_view name) {
    if (name.size() != 7 && name.size() != 9) return {};
    constexpr size_t kBaseLength = 3;
    const std::u16string_view layers = name.substr(kBaseLength);
    std::u16string member(name.substr(0, kBaseLength));
    member.append(layers.size(), u'0');
    std::vector<std::u16string> members{member};
    for (size_t i = 0; i < layers.size(); ++i) {
        // A name whose layers are all zero, such as ABC0000, gives the base alone.
        if (layers[i] == u'0') continue;
        member[kBaseLength + i] = layers[i];
        members.push_back(member);
        // The zero goes back so that each member carries one layer: without it ABC1020 would end
        // with ABC1020 instead of ABC0020.
        member[kBaseLength + i] = u'0';
    }
    return members;
}

void ComposeLayeredPicture(IArchive* scriptArchive, std::u16string_view name, DxDraw::DxSurface* target,
                           std::u16string_view errorPrefix) {
    for (const std::u16string& member : LayeredPictureMembers(name))
        DrawPicturePart(scriptArchive, member, target, 0, errorPrefix);
}

}  // namespace game

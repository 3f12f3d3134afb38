/*
 * Copies a named member of the script archive into a string sized by the length the read reports,
 * and throws ExceptionHandleT when the read yields no buffer.
 */
#include "game/script_text.h"


#include "archive/archive.h"
#include "lib/errors.h"

namespace game {

std::string LoadScriptText(IArchive* scriptArchive, std::u16string_view name) {
    uint64_t length = 0;
    ArchiveBuffer<char> text(ReadArchiveText(scriptArchive, name, nullptr, &length));
    if (!text)
        throw ExceptionHandleT{0, "script/scr_gui", __LINE__, nullptr,
                               u"Script: file not found '" + std::u16string(name) + u"'"};
    return std::string(text.get(), size_t(length));
}

}  // namespace game

#include "game/script_text.h"

#include <cstdlib>
#include <memory>

#include "archive/archive.h"
#include "lib/errors.h"

namespace game {

std::string LoadScriptText(IArchive* scriptArchive, std::u16string_view name) {
    uint64_t length = 0;
    std::unique_ptr<char, decltype(&std::free)> text(ReadArchiveText(scriptArchive, name, nullptr, &length),
                                                     &std::free);
    if (!text)
        throw ExceptionHandleT{0, "script/scr_gui", __LINE__, nullptr,
                               u"Script: file not found '" + std::u16string(name) + u"'"};
    return std::string(text.get(), size_t(length));
}

}  // namespace game

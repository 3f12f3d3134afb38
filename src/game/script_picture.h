// game/script_picture.h — a picture named by a script, from whichever of its four files
// the archive holds.
//
// Scripts and screens name pictures without an extension; the member is looked for as
// .jpg, .tif, .png and .bmp, in that order, and the first one found is the picture (a
// picture stored both as .jpg and .png is loaded from the .jpg).  Failures are fatal
// error reports (ExceptionHandleT from "script/scr_gui"): a bad JPEG "Script Error: JPEG
// decode error '<name>'.", a bad TIFF or BMP "Script Error: file not found '<name>.tif'."
// (or ".bmp"), a bad PNG the loader's own report, no member at all "Script Error: file
// not found '<name>'." unless the caller allows the picture to be missing.
#pragma once

#include <string>
#include <string_view>

struct IArchive;

namespace DxDraw {
class DxSurface32;
}

namespace game {

// The member the picture `name` is loaded from (name + the first extension found), or
// empty when the archive holds none of the four.
std::u16string ScriptPictureMember(IArchive* archive, std::u16string_view name);

// A new 32-bit surface (one reference, the caller releases it), or null when no member
// exists and `mayBeMissing` is set.
DxDraw::DxSurface32* LoadScriptPicture(IArchive* archive, std::u16string_view name, bool mayBeMissing);

}  // namespace game

// game/script_picture.cpp — the four picture files a script name may stand for.
#include "game/script_picture.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "archive/archive.h"
#include "dxdraw/decode.h"
#include "dxdraw/dib.h"
#include "dxdraw/dxsurface.h"
#include "lib/errors.h"
#include "lib/ref.h"

namespace game {
namespace {

using DxDraw::DxSurface32;

constexpr const char* kReportSource = "script/scr_gui";

[[noreturn]] void ThrowPictureError(int line, std::u16string message) {
    throw ExceptionHandleT{0, kReportSource, line, nullptr, std::move(message)};
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// The member's whole content; empty bytes when it cannot be read.
struct MemberBytes {
    std::unique_ptr<void, FreeDeleter> data;
    size_t size = 0;
    const uint8_t* Bytes() const { return static_cast<const uint8_t*>(data.get()); }
};

MemberBytes ReadMember(IArchive* archive, const std::u16string& path) {
    uint64_t size = 0;
    MemberBytes member;
    member.data.reset(ReadArchiveFile(archive, path, nullptr, &size));
    member.size = member.data ? size_t(size) : 0;
    return member;
}

// A surface holding the packed DIB, or null when it cannot hold it.
DxSurface32* SurfaceFromDib(const void* dib, size_t bytes) {
    lib::Ref<DxSurface32> surface(static_cast<DxSurface32*>(DxDraw::CreateDxSurface(32)));
    if (bytes == 0 || !surface->CreateFromDib(dib, nullptr, bytes)) return nullptr;
    return surface.Detach();
}

DxSurface32* LoadJpeg(IArchive* archive, const std::u16string& path, std::u16string_view name) {
    const MemberBytes member = ReadMember(archive, path);
    const DxDraw::PackedDib dib = DxDraw::DecodeJpeg(member.Bytes(), member.size);
    DxSurface32* surface = dib.empty() ? nullptr : SurfaceFromDib(dib.data(), dib.size());
    if (surface == nullptr)
        ThrowPictureError(__LINE__, u"Script Error: JPEG decode error '" + std::u16string(name) + u"'.");
    return surface;
}

DxSurface32* LoadTiff(IArchive* archive, const std::u16string& path) {
    const MemberBytes member = ReadMember(archive, path);
    const DxDraw::PackedDib dib = DxDraw::DecodeTiff(member.Bytes(), member.size);
    DxSurface32* surface = dib.empty() ? nullptr : SurfaceFromDib(dib.data(), dib.size());
    if (surface == nullptr) ThrowPictureError(__LINE__, u"Script Error: file not found '" + path + u"'.");
    return surface;
}

// A BMP member is a 14-byte file header and the DIB.  A member that holds no usable DIB
// is reported as the TIFF is, by its full name: handing back an empty surface would let a
// broken file show as a black picture with no word of why.
DxSurface32* LoadBmp(IArchive* archive, const std::u16string& path) {
    const MemberBytes member = ReadMember(archive, path);
    constexpr size_t kFileHeader = sizeof(DxDraw::BITMAPFILEHEADER);
    DxSurface32* surface =
        member.size > kFileHeader ? SurfaceFromDib(member.Bytes() + kFileHeader, member.size - kFileHeader) : nullptr;
    if (surface == nullptr) ThrowPictureError(__LINE__, u"Script Error: file not found '" + path + u"'.");
    return surface;
}

}  // namespace

DxSurface32* LoadScriptPicture(IArchive* archive, std::u16string_view name, bool mayBeMissing) {
    std::u16string path(name);
    const size_t stem = path.size();
    auto withExtension = [&](std::u16string_view extension) -> const std::u16string& {
        path.replace(stem, std::u16string::npos, extension);
        return path;
    };
    if (archive->Exists(withExtension(u".jpg"))) return LoadJpeg(archive, path, name);
    if (archive->Exists(withExtension(u".tif"))) return LoadTiff(archive, path);
    if (archive->Exists(withExtension(u".png"))) return DxDraw::LoadSurfaceArchive_Dx(archive, path);
    if (archive->Exists(withExtension(u".bmp"))) return LoadBmp(archive, path);
    if (mayBeMissing) return nullptr;
    ThrowPictureError(__LINE__, u"Script Error: file not found '" + std::u16string(name) + u"'.");
}

}  // namespace game

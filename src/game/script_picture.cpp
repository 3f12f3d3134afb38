// game/script_picture.cpp — the four picture files a script name may stand for.
#include "game/script_picture.h"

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

// The extensions a picture is looked for with, in the order that decides between them.
constexpr std::u16string_view kJpg = u".jpg", kTif = u".tif", kPng = u".png", kBmp = u".bmp";
constexpr std::u16string_view kPictureExtensions[] = {kJpg, kTif, kPng, kBmp};

[[noreturn]] void ThrowPictureError(int line, std::u16string message) {
    throw ExceptionHandleT{0, kReportSource, line, nullptr, std::move(message)};
}

// The member's whole content; empty bytes when it cannot be read.
struct MemberBytes {
    ArchiveBuffer<> data;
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

std::u16string ScriptPictureMember(IArchive* archive, std::u16string_view name) {
    std::u16string path(name);
    for (std::u16string_view extension : kPictureExtensions) {
        path.replace(name.size(), std::u16string::npos, extension);
        if (archive->Exists(path)) return path;
    }
    return {};
}

DxSurface32* LoadScriptPicture(IArchive* archive, std::u16string_view name, bool mayBeMissing) {
    const std::u16string path = ScriptPictureMember(archive, name);
    const std::u16string_view extension = path.empty() ? u"" : std::u16string_view(path).substr(name.size());
    if (extension == kJpg) return LoadJpeg(archive, path, name);
    if (extension == kTif) return LoadTiff(archive, path);
    if (extension == kPng) return DxDraw::LoadSurfaceArchive_Dx(archive, path);
    if (extension == kBmp) return LoadBmp(archive, path);
    if (mayBeMissing) return nullptr;
    ThrowPictureError(__LINE__, u"Script Error: file not found '" + std::u16string(name) + u"'.");
}

}  // namespace game

// dxdraw/dxload.cpp — loading pictures from archive members or disk files: BMP and PNG by
// their first bytes (JPEG and TIFF are chosen by extension by the game, through the
// decoders and CreateFromDib).
#include <fstream>
#include <iterator>

#include "archive/archive.h"
#include "dxdraw/decode.h"
#include "dxdraw/dxsurface.h"
#include "lib/errors.h"
#include "lib/ref.h"
#include "lib/text.h"

namespace DxDraw {

namespace {

std::vector<uint8_t> ReadDiskFile(const std::u16string& path) {
    std::ifstream in(std::filesystem::path(lib::Utf16ToUtf8(path)), std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool DxImage::LoadFromMemory(const uint8_t* bytes, size_t size) {
    if (!bytes || size < 4) return false;
    if (bytes[0] == 'B' && bytes[1] == 'M') {
        // The DIB starts after the 14-byte file header; its rows follow header and palette.
        if (size < sizeof(BITMAPFILEHEADER)) return false;
        return CreateFromDib(bytes + sizeof(BITMAPFILEHEADER), nullptr, size - sizeof(BITMAPFILEHEADER));
    }
    if (bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') {
        const PackedDib dib = DecodePng(bytes, size);
        return !dib.empty() && CreateFromDib(dib.data(), nullptr, dib.size());
    }
    return false;
}

bool DxImage::LoadFromArchive(IArchive* archive, const std::u16string& path, int) {
    if (!archive) {
        const std::vector<uint8_t> bytes = ReadDiskFile(path);
        return LoadFromMemory(bytes.data(), bytes.size());
    }
    uint64_t size = 0;
    ArchiveBuffer<> bytes(ReadArchiveFile(archive, path, nullptr, &size));
    return bytes && LoadFromMemory(static_cast<const uint8_t*>(bytes.get()), size_t(size));
}

DxSurface32* LoadSurfaceArchive_Dx(IArchive* archive, const std::u16string& path) {
    lib::Ref<DxSurface32> surface(static_cast<DxSurface32*>(CreateDxSurface(32)));
    if (surface->LoadFromArchive(archive, path)) return surface.Detach();
    throw ExceptionHandleT{0, "dxdraw/dxdraw", 431, nullptr,
                           u"LoadSurfaceArchive_Dx: file not found '" + path + u"'.\n"};
}

}  // namespace DxDraw

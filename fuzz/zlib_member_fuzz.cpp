// Fuzzes CZipFile: the input is a member's stored bytes in a version-6 archive, with the
// declared unpacked size taken from its first bytes.  Bit 0 of the first byte pads the
// member past 128 KiB so the chunked path runs too.  The output must stay within the
// declared size and a corrupt stream must give 0, never a crash.
#include <cstdlib>
#include <vector>

#include "archive/saf_format.h"
#include "fuzz_archive_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t unpacked = 1 + (saf::ReadLe16(data + 1) * 32u) + data[3];
    bool chunked = data[0] & 1;
    std::vector<uint8_t> member(data + 4, data + size);
    if (chunked) member.resize(member.size() + 0x20000, 0);

    std::vector<uint8_t> file(2048 + member.size(), 0);
    saf::WriteLe16(file.data(), saf::MakeFlags(6, 0));
    saf::WriteLe16(file.data() + 2, 2);
    saf::WriteLe32(file.data() + 4, 3);
    uint8_t* root = file.data() + 8;
    saf::WriteLe32(root, 0x80000000u);
    saf::WriteLe32(root + 4, 1);
    saf::WriteLe32(root + 12, 1);
    uint8_t* entry = root + 16;
    saf::WriteLe32(entry, 1);
    saf::WriteLe32(entry + 4, 1);
    saf::WriteLe32(entry + 8, static_cast<uint32_t>(member.size()));
    saf::WriteLe32(entry + 12, unpacked);
    file[41] = 'm';  // names block at 40: "", "m"
    std::copy(member.begin(), member.end(), file.begin() + 2048);
    fuzz::WriteScratch(file.data(), file.size());

    IArchive* archive = CreateArchive6(fuzz::ScratchPath(), 0);
    if (!archive) std::abort();
    if (ICompressedFile* reader = archive->OpenCompressed(u"m")) {
        const size_t guard = 64;
        std::vector<uint8_t> content(reader->GetSize() + guard, 0xA5);
        uint64_t written = reader->Decompress(content.data());
        if (written > reader->GetSize()) std::abort();
        for (size_t i = reader->GetSize(); i < content.size(); ++i)
            if (content[i] != 0xA5) std::abort();
        reader->Release();
    }
    archive->Release();
    return 0;
}

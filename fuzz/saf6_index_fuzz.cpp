// Fuzzes the version-6 index reader (entries and names block, scrambled or not, nested
// archives): any file must load or be refused without reading outside its tables.
#include "fuzz_archive_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteScratch(data, size);
    if (IArchive* archive = CreateArchive6(fuzz::ScratchPath(), 0)) {
        fuzz::Exercise(archive, 2);
        archive->Release();
    }
    return 0;
}

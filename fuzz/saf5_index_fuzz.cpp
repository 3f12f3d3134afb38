// Fuzzes the version-5 index reader: any file must load or be refused without reading
// outside its tables, and every member it lists must read safely.
#include "fuzz_archive_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteScratch(data, size);
    if (IArchive* archive = CreateArchive5(fuzz::ScratchPath(), 0)) {
        fuzz::Exercise(archive, 1);
        archive->Release();
    }
    return 0;
}

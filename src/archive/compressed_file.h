// archive/compressed_file.h — readers of a member's whole content:
//   CFlatFile  the member is stored as it is;
//   CZipFile   the member is one zlib stream (RFC 1950, 15-bit window);
//   CEggFile   the member is LZSS-coded (lzss.h).
// Each holds one reference to its member file and writes at most GetSize bytes into the
// destination, whatever the stored bytes say.  Decompress returns 0 on a short read or a
// corrupt stream and reports nothing.
#pragma once

#include "archive/archive.h"
#include "lib/ref.h"

// What the three readers share: the member file and the content size.
class CCompressedFileBase : public CComImpl<ICompressedFile> {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint64_t GetSize() override { return m_nSize; }
    uint64_t GetStoredSize() override { return m_pFile->GetSize(); }

protected:
    // Takes one reference to `file`.
    CCompressedFileBase(IArchiveFile* file, uint64_t size);
    ~CCompressedFileBase() override;

    lib::Ref<IArchiveFile> m_pFile;   // the member file
    uint64_t m_nSize;        // content size
};

class CFlatFile : public CCompressedFileBase {
public:
    // The content is the stored bytes, so the size is the member's.
    explicit CFlatFile(IArchiveFile* file) : CCompressedFileBase(file, file->GetSize()) {}
    uint64_t Decompress(void* destination) override;
};

class CZipFile : public CCompressedFileBase {
public:
    // Stored members from this size on are inflated through a fixed input buffer.
    static constexpr uint64_t kChunkedFrom = 0x20000;
    static constexpr size_t kInputChunk = 0x20000;
    // The output windows follow each other in the destination, so their size changes
    // nothing a caller sees. zlib copies every window it fills into its own history, and
    // matches reaching back into an earlier window take its slow path: with 32 KiB windows
    // that cost about 6 % against one-call inflation, with 128 KiB windows about 2 %.
    static constexpr size_t kOutputWindow = 0x20000;

    CZipFile(IArchiveFile* file, uint64_t unpackedSize) : CCompressedFileBase(file, unpackedSize) {}
    uint64_t Decompress(void* destination) override;

private:
    uint64_t InflateWhole(unsigned char* destination);
    uint64_t InflateChunked(unsigned char* destination);
};

class CEggFile : public CCompressedFileBase {
public:
    CEggFile(IArchiveFile* file, uint64_t unpackedSize) : CCompressedFileBase(file, unpackedSize) {}
    uint64_t Decompress(void* destination) override;
};

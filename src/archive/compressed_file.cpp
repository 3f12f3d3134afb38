#include "archive/compressed_file.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "archive/lzss.h"

namespace {

// Reads the whole stored member from its start; empty when fewer bytes arrive.
std::unique_ptr<unsigned char[]> ReadStored(IArchiveFile* file, uint64_t size) {
    if (size > 0 && file->Seek(0, kSeekBegin) != 0) return nullptr;
    auto bytes = std::make_unique_for_overwrite<unsigned char[]>(size ? size : 1);
    if (file->Read(bytes.get(), size) != size) return nullptr;
    return bytes;
}

// An inflate stream that is always ended.
class Inflater {
public:
    Inflater() { m_ok = inflateInit(&m_stream) == Z_OK; }
    ~Inflater() {
        if (m_ok) inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool Ok() const { return m_ok; }
    z_stream& Stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ok;
};

// zlib counts in 32-bit units; the content bound (512 MiB) keeps every size below that.
uInt ZlibCount(uint64_t n) { return static_cast<uInt>(n); }

}  // namespace

CCompressedFileBase::CCompressedFileBase(IArchiveFile* file, uint64_t size)
    : m_pFile(lib::Ref<IArchiveFile>::Share(file)), m_nSize(size) {}

CCompressedFileBase::~CCompressedFileBase() = default;

HRESULT CCompressedFileBase::QueryInterface(const IID& iid, void** object) {
    if (object && iid == IID_IArchiveFile) {
        *object = lib::Ref<IArchiveFile>::Share(m_pFile.get()).Detach();
        return S_OK;
    }
    return CComImpl<ICompressedFile>::QueryInterface(iid, object);
}

uint64_t CFlatFile::Decompress(void* destination) {
    uint64_t stored = GetStoredSize();
    if (stored == 0) return 0;
    m_pFile->Seek(0, kSeekBegin);
    return m_pFile->Read(destination, stored);
}

uint64_t CZipFile::Decompress(void* destination) {
    auto* out = static_cast<unsigned char*>(destination);
    return GetStoredSize() < kChunkedFrom ? InflateWhole(out) : InflateChunked(out);
}

// Small members: one read, one inflate over the whole input.  The result is the declared
// size when the stream ends or merely stops without error within the bound.
uint64_t CZipFile::InflateWhole(unsigned char* destination) {
    uint64_t stored = GetStoredSize();
    std::unique_ptr<unsigned char[]> input = ReadStored(m_pFile.get(), stored);
    if (!input) return 0;
    Inflater inflater;
    if (!inflater.Ok()) return 0;
    z_stream& stream = inflater.Stream();
    stream.next_in = input.get();
    stream.avail_in = ZlibCount(stored);
    stream.next_out = destination;
    stream.avail_out = ZlibCount(m_nSize);
    int result = inflate(&stream, Z_FINISH);
    if (result != Z_STREAM_END && result != Z_OK) return 0;
    // The declared size is the result even when the stream gave less: the rest is zero
    // rather than whatever the destination held.
    std::memset(destination + stream.total_out, 0, m_nSize - stream.total_out);
    return m_nSize;
}

// Large members: the input goes through a fixed buffer and the output is produced in
// windows that follow each other in the destination.  The result is the number of bytes
// actually produced; a stream that would run past GetSize fails (zlib then reports that
// it can make no progress with the output window exhausted).
uint64_t CZipFile::InflateChunked(unsigned char* destination) {
    if (m_pFile->Seek(0, kSeekBegin) != 0) return 0;
    std::vector<unsigned char> input(kInputChunk);
    Inflater inflater;
    if (!inflater.Ok()) return 0;
    z_stream& stream = inflater.Stream();
    uint64_t produced = 0;
    for (;;) {
        if (stream.avail_in == 0) {
            stream.next_in = input.data();
            stream.avail_in = ZlibCount(m_pFile->Read(input.data(), input.size()));
        }
        uint64_t window = m_nSize - produced < kOutputWindow ? m_nSize - produced : kOutputWindow;
        stream.next_out = destination + produced;
        stream.avail_out = ZlibCount(window);
        int result = inflate(&stream, Z_NO_FLUSH);
        produced += window - stream.avail_out;
        if (result == Z_STREAM_END) {
            std::memset(destination + produced, 0, m_nSize - produced);  // as InflateWhole
            return produced;
        }
        if (result != Z_OK) return 0;
    }
}

uint64_t CEggFile::Decompress(void* destination) {
    uint64_t stored = GetStoredSize();
    std::unique_ptr<unsigned char[]> input = ReadStored(m_pFile.get(), stored);
    if (!input) return 0;
    auto* out = static_cast<unsigned char*>(destination);
    size_t written = LzssDecode(input.get(), stored, out, m_nSize);
    // The declared size is the result even when the input ran out first: the rest is
    // zero rather than whatever the destination held.
    std::memset(out + written, 0, m_nSize - written);
    return m_nSize;
}

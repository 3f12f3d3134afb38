// lib/xml_reader.h — the character sources of the XML reader (namespace XML): IReader
// hands out one UTF-16 character at a time and 0 at the end; CMemoryReaderSJIS reads
// code page 932 bytes from memory, a double-byte character (lead byte and follower)
// giving one character.  A reader is used by one parse on one thread.
#pragma once

#include <cstddef>

namespace XML {

struct IReader {
    virtual ~IReader() = default;
    // The next character, or 0 at the end.
    virtual char16_t Read() = 0;
};

// Reads `size` bytes from `bytes` (not owned; they must outlive the reader).  A byte that
// is not valid code page 932 becomes U+FFFD; a lead byte whose follower cannot follow it
// becomes U+FFFD alone, and the follower is read as a character of its own.  A NUL byte
// reads as 0, the end.
class CMemoryReaderSJIS : public IReader {
public:
    CMemoryReaderSJIS(const void* bytes, size_t size);
    char16_t Read() override;

private:
    const unsigned char* m_pBytes;   // next byte
    size_t m_nLeft;                  // bytes left
};

}  // namespace XML

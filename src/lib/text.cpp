#include "lib/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace lib {
namespace {

// One converter per thread and direction: iconv_t carries state and must not be shared,
// and opening one per call would dominate the cost of short strings.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of [*in, *in + *inLeft) as possible into [*out, *out + *outLeft);
    // returns 0 on success or the errno of the stop (EILSEQ, EINVAL, E2BIG).
    int Convert(char** in, size_t* inLeft, char** out, size_t* outLeft) {
        if (iconv(m_cd, in, inLeft, out, outLeft) != static_cast<size_t>(-1)) return 0;
        int error = errno;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return error;
    }

private:
    iconv_t m_cd;
};

// Code page 932 decoding through tables filled once from iconv itself, so the result is
// iconv's, byte for byte, without a converter call per string (the compiler decodes every
// message line of a script).  `single` holds what each byte decodes to on its own (U+FFFD
// when iconv refuses it); `lead` marks the bytes iconv reads as the first of two; `pairs`
// holds each two-byte character (0: not a character, so the lead byte alone is U+FFFD).
struct Cp932DecodeTable {
    char16_t single[256];
    bool lead[256];
    std::unique_ptr<char16_t[]> pairs{new char16_t[256 * 256]()};
};

// One character from `count` bytes, or 0 (and *incomplete set when iconv wants more).
char16_t DecodeOne(Converter& converter, const unsigned char* bytes, size_t count, bool* incomplete) {
    char16_t unit = 0;
    char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
    size_t inLeft = count;
    char* out = reinterpret_cast<char*>(&unit);
    size_t outLeft = sizeof unit;
    int error = converter.Convert(&in, &inLeft, &out, &outLeft);
    *incomplete = error == EINVAL;
    return error == 0 && inLeft == 0 && outLeft == 0 ? unit : 0;
}

Cp932DecodeTable BuildDecodeTable() {
    Cp932DecodeTable table;
    Converter converter("UTF-16LE", "CP932");
    for (int first = 0; first < 256; ++first) {
        unsigned char bytes[2] = {static_cast<unsigned char>(first), 0};
        bool incomplete = false;
        char16_t unit = converter.Valid() ? DecodeOne(converter, bytes, 1, &incomplete) : 0;
        if (!converter.Valid() && first < 0x80) unit = static_cast<char16_t>(first);
        table.single[first] = unit || first == 0 ? unit : kReplacementChar;
        table.lead[first] = incomplete;
        if (!incomplete) continue;
        for (int second = 0; second < 256; ++second) {
            bytes[1] = static_cast<unsigned char>(second);
            table.pairs[first << 8 | second] = DecodeOne(converter, bytes, 2, &incomplete);
        }
    }
    return table;
}

const Cp932DecodeTable& DecodeTable() {
    static const Cp932DecodeTable table = BuildDecodeTable();
    return table;
}

Converter& Utf16ToCp932Converter() {
    thread_local Converter converter("CP932", "UTF-16LE");
    return converter;
}

// The second bytes of a two-byte character beyond ASCII (0x40..0x7E are the others).
bool IsNonAsciiTrailByte(unsigned char byte) { return byte >= 0x80 && byte <= 0xFC; }

bool IsAscii(std::string_view bytes) {
    for (unsigned char c : bytes)
        if (c >= 0x80) return false;
    return true;
}

bool IsAscii(std::u16string_view text) {
    for (char16_t c : text)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

std::u16string Cp932ToUtf16(std::string_view bytes) {
    std::u16string result;
    Cp932ToUtf16(bytes, result);
    return result;
}

void Cp932ToUtf16(std::string_view bytes, std::u16string& result) {
    if (IsAscii(bytes)) {
        result.assign(bytes.begin(), bytes.end());
        return;
    }
    const Cp932DecodeTable& table = DecodeTable();
    result.resize(bytes.size());  // never more UTF-16 units than bytes
    size_t length = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char byte = bytes[i];
        if (!table.lead[byte]) {
            result[length++] = table.single[byte];
            continue;
        }
        char16_t pair = i + 1 < bytes.size() ? table.pairs[byte << 8 | static_cast<unsigned char>(bytes[i + 1])] : 0;
        if (pair) {
            result[length++] = pair;
            ++i;
        } else {
            // An undefined cell of two bytes is one character; an ASCII byte is read as itself.
            if (i + 1 < bytes.size() && IsNonAsciiTrailByte(static_cast<unsigned char>(bytes[i + 1]))) ++i;
            result[length++] = kReplacementChar;
        }
    }
    result.resize(length);
}

std::string Utf16ToCp932(std::u16string_view text) {
    std::string result;
    if (IsAscii(text)) {
        result.assign(text.begin(), text.end());
        return result;
    }
    Converter& converter = Utf16ToCp932Converter();
    result.resize(text.size() * 2);  // at most two bytes per UTF-16 unit
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * sizeof(char16_t);
    char* out = result.data();
    size_t outLeft = result.size();
    while (inLeft > 0) {
        int error = converter.Valid() ? converter.Convert(&in, &inLeft, &out, &outLeft) : EILSEQ;
        if (error == 0) break;
        // A character code page 932 lacks, or a lone surrogate: '?' for one UTF-16 unit
        // (both units of a valid surrogate pair, which code page 932 never holds).
        char16_t unit;
        std::memcpy(&unit, in, sizeof unit);
        size_t skip = sizeof(char16_t);
        if (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 2 * sizeof(char16_t)) {
            char16_t next;
            std::memcpy(&next, in + sizeof(char16_t), sizeof next);
            if (next >= 0xDC00 && next <= 0xDFFF) skip *= 2;
        }
        *out++ = '?';
        --outLeft;
        in += skip;
        inLeft -= skip;
    }
    result.resize(result.size() - outLeft);
    return result;
}

std::u16string_view CutUtf16(std::u16string_view text, size_t maxUnits) {
    if (text.size() <= maxUnits) return text;
    size_t length = maxUnits;
    if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
    return text.substr(0, length);
}

std::string_view CutCp932(std::string_view bytes, size_t maxBytes) {
    size_t end = 0;
    while (end < bytes.size()) {
        const size_t width = IsCp932LeadByte(static_cast<unsigned char>(bytes[end])) ? 2 : 1;
        if (end + width > maxBytes || end + width > bytes.size()) break;
        end += width;
    }
    return bytes.substr(0, end);
}

}  // namespace lib

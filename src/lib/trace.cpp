/*
 * Builds each trace event as one JSON line in memory and writes it to a single global file. The
 * TraceEvent constructor starts the object, the field calls append to it, and the destructor
 * closes it, writes it and flushes. The first write error is kept in a global that mutes later
 * events until CloseTrace reports and clears it.
 */
#include "lib/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lib/text.h"
#include "port/port.h"

namespace lib {
namespace {

std::FILE* g_traceFile = nullptr;
int g_nWriteError = 0;   // errno of the first failed write, 0 while all went well

void NoteWriteError() {
    // EIO stands in for an errno of 0, because 0 here means that nothing failed.
    if (g_nWriteError == 0) g_nWriteError = errno != 0 ? errno : EIO;
}

}  // namespace

bool OpenTrace(const std::string& path) {
    // Also clears an error left by the previous trace, which would otherwise mute the new one.
    CloseTrace();
    g_traceFile = std::fopen(path.c_str(), "wb");
    return g_traceFile != nullptr;
}

bool CloseTrace(std::string& error) {
    if (g_traceFile != nullptr) {
        // fclose can still fail on buffered data, so its result counts as a write error.
        if (std::fclose(g_traceFile) != 0) NoteWriteError();
        g_traceFile = nullptr;
    }
    int failure = g_nWriteError;
    g_nWriteError = 0;
    if (failure == 0) return true;
    error = std::strerror(failure);
    return false;
}

bool CloseTrace() {
    std::string ignored;
    return CloseTrace(ignored);
}

bool TraceEnabled() { return g_traceFile != nullptr; }

void AppendJsonString(std::string& out, std::string_view utf8) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : utf8) {
        unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 15];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

TraceEvent::TraceEvent(std::string_view ev) : m_bEnabled(TraceEnabled()) {
    if (!m_bEnabled) return;
    m_line = "{\"ev\":";
    AppendJsonString(m_line, ev);
    m_line += ",\"frame\":";
    m_line += std::to_string(port::FrameCount());
}

TraceEvent::~TraceEvent() {
    // The file is tested again because the trace may have been closed since the event began.
    if (!m_bEnabled || g_traceFile == nullptr || g_nWriteError != 0) return;
    m_line += "}\n";
    errno = 0;
    if (std::fwrite(m_line.data(), 1, m_line.size(), g_traceFile) != m_line.size() || std::fflush(g_traceFile) != 0)
        NoteWriteError();
}

void TraceEvent::Key(std::string_view name) {
    // The comma needs no condition: "ev" and "frame" always come first.
    m_line += ',';
    AppendJsonString(m_line, name);
    m_line += ':';
}

TraceEvent& TraceEvent::Int(std::string_view name, int64_t value) {
    if (!m_bEnabled) return *this;
    Key(name);
    m_line += std::to_string(value);
    return *this;
}

TraceEvent& TraceEvent::Str(std::string_view name, std::string_view utf8) {
    if (!m_bEnabled) return *this;
    Key(name);
    AppendJsonString(m_line, utf8);
    return *this;
}

TraceEvent& TraceEvent::Str(std::string_view name, std::u16string_view text) {
    if (!m_bEnabled) return *this;
    // The temporary UTF-8 string lives until the full expression ends, so the view stays valid
    // throughout the call.
    return Str(name, std::string_view(Utf16ToUtf8(text)));
}

TraceEvent& TraceEvent::Bool(std::string_view name, bool value) {
    if (!m_bEnabled) return *this;
    Key(name);
    m_line += value ? "true" : "false";
    return *this;
}

TraceEvent& TraceEvent::StrArray(std::string_view name, const std::vector<std::u16string>& texts) {
    if (!m_bEnabled) return *this;
    Key(name);
    m_line += '[';
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) m_line += ',';
        AppendJsonString(m_line, Utf16ToUtf8(texts[i]));
    }
    m_line += ']';
    return *this;
}

}  // namespace lib

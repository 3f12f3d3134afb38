// lib/trace.h — the JSON-lines trace of what the game does (`--trace FILE`).
//
// One JSON object per line, UTF-8, each with "ev" (the event name) and "frame" (frames
// completed so far, port::FrameCount()).  Every layer may emit events; event names and
// fields are fixed by the code that adds them and are never renamed, since tests read
// them.  Each line is flushed as it is written, so a run that stops abruptly keeps the
// trace of everything before the stop.  When no trace file is open, building an event
// costs one test of a flag and writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lib {

// Opens (truncates) the trace file; false when it cannot be created.
bool OpenTrace(const std::string& path);
// Flushes and closes the trace file; later events are dropped.  False, with the
// system's reason in `error`, when some line could not be written (the first failure
// stops the writing: a trace with a hole would mislead).
bool CloseTrace(std::string& error);
bool CloseTrace();
bool TraceEnabled();

// Builds one trace line; the line is written when the object goes out of scope:
//   lib::TraceEvent("menu").Int("id", 40003);
class TraceEvent {
public:
    explicit TraceEvent(std::string_view ev);
    ~TraceEvent();
    TraceEvent(const TraceEvent&) = delete;
    TraceEvent& operator=(const TraceEvent&) = delete;

    TraceEvent& Int(std::string_view name, int64_t value);
    TraceEvent& Str(std::string_view name, std::string_view utf8);
    TraceEvent& Str(std::string_view name, std::u16string_view text);
    TraceEvent& Bool(std::string_view name, bool value);
    // An array of strings.
    TraceEvent& StrArray(std::string_view name, const std::vector<std::u16string>& texts);

private:
    void Key(std::string_view name);

    bool m_bEnabled;       // a trace file was open when the event began
    std::string m_line;    // the object built so far, without the closing brace
};

// Appends `utf8` to `out` as a JSON string literal (quotes included).
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace lib

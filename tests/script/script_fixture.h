// Helpers of the script tests: scripts written in UTF-8 and converted to code page 932,
// the diagnostic lines captured, compile and run errors caught with their report.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/text.h"
#include "script/interpreter_state.h"
#include "script/script_group.h"
#include "script/variables.h"

namespace script_test {

inline std::string Sjis(std::string_view utf8) { return lib::Utf16ToCp932(lib::Utf8ToUtf16(utf8)); }

inline std::string Utf8(std::u16string_view text) { return lib::Utf16ToUtf8(text); }

// Collects the diagnostic lines written while it lives.
class DiagCapture {
public:
    DiagCapture() {
        m_previous = lib::SetDiagSink([this](std::string_view text) { m_text += text; });
    }
    ~DiagCapture() { lib::SetDiagSink(std::move(m_previous)); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    lib::DiagSink m_previous;
};

// What a failed compile, table load or run reported.
struct Report {
    bool thrown = false;
    std::string diag;     // the diagnostic lines
    std::string source;   // ExceptionHandleT source
    int line = 0;         // ExceptionHandleT line
    std::string message;  // ExceptionHandleT message
};

template <typename Body>
Report Catch(Body&& body) {
    Report report;
    DiagCapture capture;
    try {
        body();
    } catch (const ExceptionHandleT& error) {
        report.thrown = true;
        report.source = error.source ? error.source : "";
        report.line = error.line;
        report.message = Utf8(error.message);
    }
    report.diag = capture.Text();
    return report;
}

// Each test starts with empty variables, the replay flag off and no hooks.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextScript::VariableStore().Clear();
        TextScript::VariableSnapshot().Clear();
        TextScript::ReplayMode = 0;
        TextScript::CurrentPage = 0;
    }
    void TearDown() override { TextScript::ReplayMode = 0; }

    // Compiles UTF-8 `source` (and `tables` as iv.txt when given) into `group`.
    static void Compile(TextScript::ScriptStateGroup& group, std::string_view source, std::string_view tables = {}) {
        if (!tables.empty()) group.LoadTables(Sjis(tables).c_str(), "iv.txt");
        group.Compile(Sjis(source).c_str(), "test.txt");
    }

    static int32_t Value(std::u16string_view name) {
        const TextScript::VariableRecord* record = TextScript::VariableStore().Find(name);
        return record ? record->m_nValue : INT32_MIN;
    }
};

}  // namespace script_test

// Crash safety under SIGKILL: a child process saves and quick-saves in a loop and is
// killed at a random moment, again and again.  After every kill the file passes
// integrity_check, every slot is a whole SAVEDATA2 with the variables of the same save,
// the scratch slot 100 is gone, and the global records read back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "game/save_database.h"
#include "game/save_values.h"
#include "save_fixture.h"

namespace {

using namespace save_test;
using game::SaveDatabase;

constexpr int kKills = 200;

// The child: saves for ever, each save's page and variables made from one counter.
[[noreturn]] void SaveForever(const fs::path& file, int seed) {
    SaveDatabase db(file.string());
    game::GlobalData globals;
    db.LoadGlobals(globals);
    for (int i = 0;; ++i) {
        SlotFixture slot(seed * 100000 + i);
        if (i % 3 == 2)
            db.SaveSlot(1 + i % 9, u"kill", slot.content);
        else
            db.QuickSave(slot.content);
        if (i % 4 == 3) {
            game::SetFlag(globals.readFlags, i % game::kReadFlagCount);
            db.StoreGlobals(globals);
        }
    }
}

// What must hold after a kill; an empty text when it does.
std::string CheckFile(const fs::path& file) {
    RawDb raw(file);
    if (raw.Value("PRAGMA integrity_check;") != "ok") return "integrity_check fails";
    for (auto& row : raw.Rows("SELECT number, header, value_data FROM entry;")) {
        const int number = std::stoi(row[0]);
        if (number < 1 || number > 99) return "slot " + row[0] + " remains";
        if (row[1].size() != sizeof(game::SAVEDATA2)) return "slot " + row[0] + " has a header of " + std::to_string(row[1].size());
        int32_t page;
        std::memcpy(&page, row[1].data() + 56, sizeof page);
        TextScript::VariableTable variables;
        const std::string& data = row[2];
        if (!game::DecodeVariables({reinterpret_cast<const uint8_t*>(data.data()), data.size()}, variables))
            return "slot " + row[0] + " has damaged variables";
        if (variables.ValueOf(u"V2", -1) != (page - 100) * 10 + 2)
            return "slot " + row[0] + " mixes the header of one save with the variables of another";
    }
    SaveDatabase db(file.string());
    game::GlobalData globals;
    return ErrorOf([&] { db.LoadGlobals(globals); });
}

}  // namespace

TEST(SaveKillTest, AKilledSaveNeverDamagesTheFile) {
    TempFolder folder("tamsel_savekill");
    const fs::path file = folder.Path() / "save.dat";
    {
        SaveDatabase db(file.string());
        game::GlobalData globals;
        db.LoadGlobals(globals);
    }
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> delayMicros(500, 30000);
    int journalsLeft = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(file, kill + 1);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself (status " << status << ")";
        if (fs::exists(file.string() + "-journal")) ++journalsLeft;
        const std::string fault = CheckFile(file);
        ASSERT_EQ(fault, "") << "after kill " << kill;
    }
    // Kills that never land inside a transaction would prove nothing.
    EXPECT_GT(journalsLeft, kKills / 10) << "kills that left a journal to play back";
    RawDb raw(file);
    EXPECT_NE(raw.Value("SELECT count(*) FROM entry WHERE number BETWEEN 91 AND 99;"), "0");
}

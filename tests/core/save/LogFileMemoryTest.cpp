// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Memory that runs out at each allocation of a save, one at a time, on every system: the save
// ends with the create or the write error and the old log whole under every name, or saves its
// text; no other exception (std::bad_alloc) leaves it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <trov/Errors.h>
#include <trov/LogFile.h>

namespace {

// The allocation (counted from 1) that fails next; 0: none. Only the save under test is armed.
long gFailingAllocation = 0;
bool gFailed = false;

}  // namespace

// Every allocation of the test program comes here, so that one of the save's can be made to
// fail.
void* operator new(std::size_t size) {
    if (gFailingAllocation > 0 && --gFailingAllocation == 0) {
        gFailed = true;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace trov {
namespace {

namespace fs = std::filesystem;

const std::string kOld(4096, 'o');
const std::string kNew(8192, 'n');

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

enum class Ended { Ok, Create, Write, Other };

// Saves with the allocation `failing` made to fail; whether it came to that one.
Ended SaveFailingAt(const std::string& path, long failing, bool& reached) {
    Ended ended = Ended::Ok;
    gFailed = false;
    gFailingAllocation = failing;
    try {
        WriteLogFile(path, kNew);
    } catch (const EFileCreateError&) {
        ended = Ended::Create;
    } catch (const EStreamWriteError&) {
        ended = Ended::Write;
    } catch (...) {
        ended = Ended::Other;
    }
    gFailingAllocation = 0;
    reached = gFailed;
    return ended;
}

// A new log, a log of one name (replaced) and one of two names (written in place).
struct LogWay {
    const char* name;
    bool old;
    bool secondName;
};
const LogWay kWays[] = {{"a new log", false, false},
                        {"one name (replaced)", true, false},
                        {"two names (written in place)", true, true}};

TEST(LogFileMemoryTest, EveryAllocationThatFailsGivesOneOfTheTwoErrorsAndTheOldLog) {
    std::mt19937_64 random(std::random_device{}());
    const fs::path folder = fs::temp_directory_path() / ("trov-memory-" + std::to_string(random()));
    for (const LogWay& way : kWays) {
        SCOPED_TRACE(way.name);
        bool reached = true;
        for (long failing = 1; reached && failing < 10000; ++failing) {
            SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
            fs::create_directories(folder);
            const fs::path log = folder / "log.txt";
            std::set<std::string> names;
            if (way.old) {
                Write(log, kOld);
                names.insert("log.txt");
            }
            if (way.secondName) {
                fs::create_hard_link(log, folder / "other.txt");
                names.insert("other.txt");
            }
            const Ended ended = SaveFailingAt(log.string(), failing, reached);
            ASSERT_NE(ended, Ended::Other) << "an exception other than the two left the save";
            if (ended == Ended::Ok) {
                EXPECT_EQ(ReadAll(log), kNew);
                names.insert("log.txt");
            } else {
                for (const std::string& name : names) {
                    EXPECT_TRUE(ReadAll(folder / name) == kOld) << name << " lost the old text";
                }
            }
            EXPECT_EQ(Names(folder), names);
            fs::remove_all(folder);
        }
        EXPECT_FALSE(reached) << "the save kept allocating";
    }
}

}  // namespace
}  // namespace trov

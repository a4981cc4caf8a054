// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The save of a result log: replacing an existing file of 100 bytes to 1 MiB (the ordinary
// path), making a new file, writing in place over a file with a second hard link, and
// replacing a log in a folder of 10 to 10,000 other files.
// The folder is a fresh one under $TMPDIR (or /tmp); run with --benchmark_repetitions=5.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <trov/LogFile.h>

namespace {

namespace fs = std::filesystem;

class Folder {
public:
    Folder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = fs::path(base != nullptr ? base : "/tmp") / "trov-save-bench-XXXXXX";
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string File(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void ReplaceExisting(benchmark::State& state) {
    const Folder folder;
    const std::string path = folder.File("log.txt");
    const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    trov::WriteLogFile(path, text);
    for (auto _ : state) {
        trov::WriteLogFile(path, text);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReplaceExisting)->Arg(100)->Arg(10 << 10)->Arg(1 << 20);

void CreateNew(benchmark::State& state) {
    const Folder folder;
    const std::string path = folder.File("log.txt");
    const std::string text(100, 'x');
    for (auto _ : state) {
        trov::WriteLogFile(path, text);
        state.PauseTiming();
        ::unlink(path.c_str());
        state.ResumeTiming();
    }
}
BENCHMARK(CreateNew);

void InPlaceWithSecondLink(benchmark::State& state) {
    const Folder folder;
    const std::string path = folder.File("log.txt");
    const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    trov::WriteLogFile(path, text);
    ::link(path.c_str(), folder.File("other.txt").c_str());
    for (auto _ : state) {
        trov::WriteLogFile(path, text);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(InPlaceWithSecondLink)->Arg(100)->Arg(1 << 20);

// Replacing a log of 10 KiB in a folder that holds many other files (a download folder, say):
// what the save does per entry of the folder shows as growth per ten times the entries.
void ReplaceInCrowdedFolder(benchmark::State& state) {
    const Folder folder;
    for (int entry = 0; entry < state.range(0); ++entry) {
        const std::string name = "other-" + std::to_string(entry) + ".txt";
        const int file = ::open(folder.File(name.c_str()).c_str(), O_WRONLY | O_CREAT, 0644);
        if (file >= 0) {
            ::close(file);
        }
    }
    const std::string path = folder.File("log.txt");
    const std::string text(10 << 10, 'x');
    trov::WriteLogFile(path, text);
    for (auto _ : state) {
        trov::WriteLogFile(path, text);
    }
}
BENCHMARK(ReplaceInCrowdedFolder)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();

// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "HiddenFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "Turn.h"

namespace trov {
namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr std::string_view kMark = ".trov-";
constexpr std::size_t kHashDigits = 8;
constexpr std::size_t kRandomDigits = 16;
constexpr std::size_t kPurposeBytes = 3;  // "new", "old"
// A fresh name that is taken anyway (by chance, or by a file planted on a guess) is tried anew.
constexpr int kNameAttempts = 8;

// The longest start of `text` that fits `limit` bytes and ends on a character boundary.
std::string_view CutOnCharacter(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

std::string Hex(std::uint64_t value, std::size_t digits) {
    std::string text(digits, '0');
    for (std::size_t digit = digits; digit-- > 0; value >>= 4) {
        text[digit] = "0123456789abcdef"[value & 0xF];
    }
    return text;
}

// FNV-1a of the whole name: names that share their first bytes still differ here.
std::uint32_t NameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char byte : name) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619u;
    }
    return hash;
}

// 64 bits from the system's random source; where it gives none, from the clock, the process
// and a counter (still unknown ahead of time to another user).
std::uint64_t RandomBits() {
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == sizeof value) {
        return value;
    }
    static std::atomic<std::uint64_t> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) * 0x9E3779B97F4A7C15ull ^
           (static_cast<std::uint64_t>(::getpid()) << 32) ^ ++counter;
}

// "." <cut target> ".trov-" <purpose> "." <hash>, the part of a hidden name before the random
// digits.
std::string HiddenStart(std::string_view target, std::string_view purpose) {
    const std::size_t room = kMaxNameBytes - 1 - kMark.size() - kPurposeBytes - 1 - kHashDigits -
                             kRandomDigits - kKeptMark.size();
    return "." + std::string(CutOnCharacter(target, room)) + std::string(kMark) +
           std::string(purpose) + "." + Hex(NameHash(target), kHashDigits);
}

// Whether an unnamed file can be given a name later: through its /proc entry, which needs no
// privilege, or by its descriptor alone, which only a privileged process may do.
bool UnnamedFilesCanBeNamed() {
    return ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0;
}

// Whether the file system (or the kernel) makes no unnamed files.
bool UnnamedUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Renames `from` to `to` in the folder only where no file is named `to` yet. Returns 0 or the
// errno.
int MoveToFreeName(int folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without that kind of rename: look first.
    if (::faccessat(folder, to.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    }
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0 ? 0 : errno;
}

// Takes the lock that marks a hidden file as in use by a running save. A file system that keeps
// no locks marks nothing; the files of one target are only ever used by saves that take turns.
void MarkInUse(int file) {
    while (::flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
    }
}

}  // namespace

std::string NewHiddenName(std::string_view target, std::string_view purpose) {
    return HiddenStart(target, purpose) + Hex(RandomBits(), kRandomDigits);
}

HiddenNames::HiddenNames(std::string_view target)
    : starts_{HiddenStart(target, kNewContent), HiddenStart(target, kOldContent)} {}

bool HiddenNames::Matches(std::string_view name) const {
    for (const std::string& start : starts_) {
        if (name.size() == start.size() + kRandomDigits && name.starts_with(start) &&
            name.find_first_not_of("0123456789abcdef", start.size()) == std::string_view::npos) {
            return true;
        }
    }
    return false;
}

HiddenFile::HiddenFile(int folder, std::string target, std::string_view purpose)
    : folder_(folder), target_(std::move(target)), purpose_(purpose) {}

HiddenFile::~HiddenFile() {
    if (!kept_) {
        Remove();
    }
}

StepResult HiddenFile::Create(mode_t mode) {
    if (UnnamedFilesCanBeNamed()) {
        file_.Reset(::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
        if (file_.IsOpen()) {
            MarkInUse(file_.Get());
            return StepResult::Ok();
        }
        if (!UnnamedUnsupported(errno)) {
            return StepResult::CreateFailure(errno);
        }
    }
    return CreateNamed(mode);
}

// A file that has its hidden name from the start is made and marked as in use within the
// folder's turn, which the clean-up of leftovers takes too: no clean-up can see it unmarked.
// Where the user has no turns, no clean-up runs either.
StepResult HiddenFile::CreateNamed(mode_t mode) {
    struct stat folder {};
    if (::fstat(folder_, &folder) != 0) {
        return StepResult::CreateFailure(errno);
    }
    Turn turn;
    if (StepResult taken = turn.Take(folder, true); taken.Failed() && !taken.Refused()) {
        return taken;
    }
    constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = NewHiddenName(target_, purpose_);
        file_.Reset(::openat(folder_, name.c_str(), kFlags, mode));
        if (file_.IsOpen()) {
            hiddenName_ = std::move(name);
            MarkInUse(file_.Get());
            return StepResult::Ok();
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return StepResult::CreateFailure(errno);
}

// Links the unnamed file into the folder: through its /proc entry, or, without /proc, by its
// descriptor. Returns 0 or the errno.
int HiddenFile::LinkUnnamed(const std::string& name) const {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
    if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    if (errno != ENOENT) {
        return errno;
    }
    return ::linkat(file_.Get(), "", folder_, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

int HiddenFile::GiveHiddenName() {
    if (!hiddenName_.empty()) {
        return 0;
    }
    int error = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
        std::string name = NewHiddenName(target_, purpose_);
        error = LinkUnnamed(name);
        if (error == 0) {
            hiddenName_ = std::move(name);
        }
    }
    return error;
}

StepResult HiddenFile::LinkAs(const std::string& name) {
    if (hiddenName_.empty()) {
        const int error = LinkUnnamed(name);
        return error == 0 ? StepResult::Ok() : StepResult::CreateFailure(error);
    }
    if (const int error = MoveToFreeName(folder_, hiddenName_, name); error != 0) {
        return StepResult::CreateFailure(error);
    }
    hiddenName_.clear();
    return StepResult::Ok();
}

StepResult HiddenFile::RenameOver(const std::string& name) {
    if (const int error = GiveHiddenName(); error != 0) {
        return StepResult::WriteFailure(error);
    }
    if (::renameat(folder_, hiddenName_.c_str(), folder_, name.c_str()) != 0) {
        return StepResult::WriteFailure(errno);
    }
    hiddenName_.clear();
    return StepResult::Ok();
}

StepResult HiddenFile::KeepUnderHiddenName() {
    if (const int error = GiveHiddenName(); error != 0) {
        return StepResult::CreateFailure(error);
    }
    return StepResult::Ok();
}

bool HiddenFile::LeaveBehindAs(const std::string& keptName) {
    kept_ = true;
    const bool renamed = MoveToFreeName(folder_, hiddenName_, keptName) == 0;
    [[maybe_unused]] const int synced = ::fsync(folder_);
    return renamed;
}

void HiddenFile::Remove() {
    if (!hiddenName_.empty()) {
        ::unlinkat(folder_, hiddenName_.c_str(), 0);
        hiddenName_.clear();
    }
}

namespace {

// Whether the entry is a hidden file left by a killed save of the user's own: a regular file
// of the user, with no running save holding it.
bool LeftBehind(int folder, const char* name) {
    struct stat named {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != ::geteuid()) {
        return false;
    }
    const FileDescriptor file(
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev) {
        return false;
    }
    return ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

}  // namespace

void RemoveHiddenFilesLeftBehind(int folder, const std::string& target) {
    // Within the folder's turn (see CreateNamed), and only where it is free now: a save making
    // a hidden file there is not waited for; its leftovers go with a later save.
    struct stat info {};
    Turn turn;
    if (::fstat(folder, &info) != 0 || turn.Take(info, false).Failed()) {
        return;
    }
    const HiddenNames ofTarget(target);
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) {
        return;  // a folder that may not be read keeps what it has
    }
    // Closed however the listing ends (a lack of memory included).
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listed), ::closedir);
    if (entries == nullptr) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(entries.get())) {
        if (ofTarget.Matches(entry->d_name) && LeftBehind(folder, entry->d_name)) {
            ::unlinkat(folder, entry->d_name, 0);
        }
    }
}

}  // namespace trov

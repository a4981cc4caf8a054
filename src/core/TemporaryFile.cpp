#include "TemporaryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>
#include <utility>

namespace trov {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kMaxTargetInName = 200;  // keeps the hidden name within NAME_MAX

// A hidden name made from the target's, different on every call.
std::string HiddenName(const std::string& target) {
    static std::atomic<std::uint64_t> counter{0};
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937_64 random(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(::getpid()) << 32) ^ ++counter);
    std::uint64_t bits = random();
    std::string suffix;
    for (int i = 0; i < 10; ++i) {
        suffix += kAlphabet[bits % (sizeof kAlphabet - 1)];
        bits /= sizeof kAlphabet - 1;
    }
    return "." + target.substr(0, kMaxTargetInName) + "." + suffix;
}

// Whether the file system (or the kernel) offers no unnamed files.
bool UnnamedUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

TemporaryFile::TemporaryFile(int folder, std::string target, mode_t mode)
    : folder_(folder), target_(std::move(target)) {
    CreateUnnamed(mode);
    if (!IsOpen() && UnnamedUnsupported(error_)) {
        CreateNamed(mode);
    }
}

TemporaryFile::~TemporaryFile() {
    if (!hiddenName_.empty()) {
        ::unlinkat(folder_, hiddenName_.c_str(), 0);
    }
}

void TemporaryFile::CreateUnnamed(mode_t mode) {
    file_ = FileDescriptor(::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    error_ = IsOpen() ? 0 : errno;
}

void TemporaryFile::CreateNamed(mode_t mode) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = HiddenName(target_);
        file_ = FileDescriptor(::openat(folder_, name.c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
        error_ = IsOpen() ? 0 : errno;
        if (IsOpen()) {
            hiddenName_ = std::move(name);
        }
        if (error_ != EEXIST) {
            return;
        }
    }
}

// Links the unnamed file into the folder under a hidden name: through its /proc entry, which
// needs no privilege, or, without /proc, by its descriptor.
int TemporaryFile::GiveHiddenName() {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = HiddenName(target_);
        int linked = ::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) {
            linked = ::linkat(file_.Get(), "", folder_, name.c_str(), AT_EMPTY_PATH);
        }
        if (linked == 0) {
            hiddenName_ = std::move(name);
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

int TemporaryFile::Replace() {
    if (hiddenName_.empty()) {
        if (const int error = GiveHiddenName(); error != 0) {
            return error;
        }
    }
    if (::renameat(folder_, hiddenName_.c_str(), folder_, target_.c_str()) != 0) {
        return errno;
    }
    hiddenName_.clear();
    // Makes the new name lasting; a folder that cannot be opened for that is left as it is.
    const FileDescriptor folder(::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen()) {
        ::fsync(folder.Get());
    }
    return 0;
}

}  // namespace trov

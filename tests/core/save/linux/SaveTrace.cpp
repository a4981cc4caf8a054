// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "SaveTrace.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace trov::logfile_test {
namespace {

// One system call as strace shows it.
struct Call {
    std::string name;
    std::vector<std::string> arguments;
    // A call whose result is never set counts as failed, as the checks in SyncRules::Feed want at
    // least 0.
    long long result = -1;
};

// The arguments of a call, split at the commas that are outside strings and brackets.
std::vector<std::string> SplitArguments(const std::string& text) {
    // Starting with one empty string keeps back() valid, so a call without arguments yields a
    // single empty argument.
    std::vector<std::string> arguments(1);
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash and the character after it are taken together, so an escaped quote such as
        // \" inside a name does not end the string.
        if (quoted && c == '\\' && i + 1 < text.size()) {
            arguments.back() += text.substr(i++, 2);
            continue;
        }
        quoted = c == '"' ? !quoted : quoted;
        if (!quoted) {
            // The difference is 1 for an opening bracket, -1 for a closing one and 0 otherwise.
            // With it, "3, {a, b}, 4" splits into "3", "{a, b}" and "4", because the inner comma
            // is met at depth 1.
            depth += (c == '[' || c == '{' || c == '(') - (c == ']' || c == '}' || c == ')');
            if (c == ',' && depth == 0) {
                arguments.emplace_back();
                ++i;  // the blank after the comma
                continue;
            }
        }
        arguments.back() += c;
    }
    return arguments;
}

// A line of the trace as a call; nothing for signals, exits and unfinished calls.
std::optional<Call> ParseCall(std::string line) {
    if (line.starts_with("[pid ")) {
        // The 2 covers the bracket and the blank after it: "[pid 12] close(3)" becomes "close(3)".
        line.erase(0, line.find(']') + 2);
    }
    // strace pads the calls to a column before " = result".
    const std::size_t open = line.find('(');
    // The last " = " is taken, since a string among the arguments may hold one too.
    const std::size_t equals = line.rfind(" = ");
    // Searching backwards from the equals sign skips the padding and any brackets in the error
    // text after the result, as in "= -1 ENOENT (No such file or directory)".
    const std::size_t close = equals == std::string::npos ? equals : line.rfind(')', equals);
    if (open == std::string::npos || close == std::string::npos || close < open ||
        line.starts_with("---") || line.starts_with("+++")) {
        return std::nullopt;
    }
    Call call;
    call.name = line.substr(0, open);
    call.arguments = SplitArguments(line.substr(open + 1, close - open - 1));
    // Base 0 reads decimal results as well as addresses such as 0x7f00. Parsing stops at the blank
    // before an error name, so "-1 ENOENT" gives -1.
    call.result = std::strtoll(line.c_str() + equals + 3, nullptr, 0);
    return call;
}

// The last part of a quoted path as strace shows it.
std::string LastPart(const std::string& quoted) {
    std::string path = quoted;
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
        path = path.substr(1, path.size() - 2);
    }
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned.
    return path.substr(path.rfind('/') + 1);
}

bool Has(const std::string& flags, const char* flag) {
    return flags.find(flag) != std::string::npos;
}

// Follows the files of one save through its calls and collects the faults. Feed must get the calls
// in trace order, and End is called once after the last, because it adds faults of its own to the
// report. Files are known by their index in files_; nothing is ever removed from that vector, so
// the indexes held in descriptors_, names_ and targetFile_ stay valid while it grows.
class SyncRules {
public:
    SyncRules(std::string target, SaveEnd end) : target_(std::move(target)), end_(end) {}

    void Feed(const Call& call);
    SyncReport End();

private:
    struct File {
        std::string what;
        bool made = false;  // made by the save
        bool written = false;
        bool unsynced = false;      // written since its last sync
        bool nameUnsynced = false;  // given a name that no folder sync has followed yet
        bool nameUntried = false;   // given a name that no folder sync was even tried after
    };

    void Opened(const std::string& path, const std::string& flags, long long descriptor);
    void Written(long long descriptor);
    void Named(std::optional<int> file, const std::string& name);
    void FolderSynced(bool synced);
    int Made(const std::string& what);
    std::optional<int> FileAt(const std::string& descriptor) const;

    std::string target_;
    SaveEnd end_;
    std::vector<File> files_;
    std::set<long long> folders_;      // the descriptors of open folders
    bool targetNameUnsynced_ = false;  // the target got its name and no folder sync followed
    std::optional<int> targetFile_;
    // Several descriptors may lead to one file after a dup or a second open, so a sync through one
    // of them counts for what was written through another.
    std::map<long long, int> descriptors_;
    std::map<std::string, int> names_;
    SyncReport report_;
};

int SyncRules::Made(const std::string& what) {
    files_.push_back({what, true});
    return static_cast<int>(files_.size()) - 1;
}

std::optional<int> SyncRules::FileAt(const std::string& descriptor) const {
    // Parsing stops at the first character that is not a digit, which lets linkat pass the end of
    // a /proc path with its closing quote still on it.
    const auto found = descriptors_.find(std::strtoll(descriptor.c_str(), nullptr, 10));
    return found == descriptors_.end() ? std::nullopt : std::optional<int>(found->second);
}

void SyncRules::Opened(const std::string& path, const std::string& flags, long long descriptor) {
    const std::string name = LastPart(path);
    if (Has(flags, "O_PATH") || (Has(flags, "O_DIRECTORY") && !Has(flags, "O_TMPFILE"))) {
        // An O_PATH descriptor cannot be synced, so it is not kept as a folder.
        if (!Has(flags, "O_PATH")) {
            folders_.insert(descriptor);
        }
        return;
    }
    // This comes before the comparison with the target because the path given with O_TMPFILE is
    // that of the folder, not of a file.
    if (Has(flags, "O_TMPFILE")) {
        descriptors_[descriptor] = Made("a file made without a name");
    } else if (name == target_) {
        // The target gets one entry however often it is opened. Its `made` stays false, which
        // keeps it out of the checks meant for copies.
        if (!targetFile_) {
            files_.push_back({"the target"});
            targetFile_ = static_cast<int>(files_.size()) - 1;
        }
        descriptors_[descriptor] = *targetFile_;
    } else if (Has(flags, "O_CREAT")) {
        // The new file is entered under both its descriptor and its name, so that a later link or
        // rename can find it by name. A file opened under another name without O_CREAT gets no
        // entry, and writes to it are ignored.
        descriptors_[descriptor] = names_[name] = Made("the file made as " + name);
        files_[names_[name]].nameUnsynced = true;
    }
}

void SyncRules::Written(long long descriptor) {
    const auto found = descriptors_.find(descriptor);
    if (found == descriptors_.end()) {
        return;
    }
    File& file = files_[found->second];
    // Only the first write to the target is judged. An empty targetFile_ equals no index, so
    // nothing is judged before the target has been opened.
    if (targetFile_ == found->second && !report_.targetWritten) {
        report_.targetWritten = true;
        for (const File& other : files_) {
            // For example, a copy made with O_CREAT and written, with no sync at all before the
            // target is written, gives both (d) and (b). With an fsync of the copy only (d) is
            // left, and with a successful sync of the folder as well, neither.
            if (other.made && other.written && other.nameUnsynced) {
                report_.faults.push_back("(d) the target is written before the name of " +
                                         other.what + " is synced in its folder");
            }
            if (other.made && other.written && other.unsynced) {
                report_.faults.push_back("(b) the target is written before " + other.what +
                                         " is synced");
            }
        }
    }
    file.written = file.unsynced = true;
}

void SyncRules::Named(std::optional<int> file, const std::string& name) {
    if (file) {
        names_[name] = *file;
    }
    if (name != target_) {
        if (file) {
            // Each new name starts the wait for a folder sync afresh, even if an earlier name of
            // the file was already synced.
            files_[*file].nameUnsynced = files_[*file].nameUntried = true;
        }
        return;
    }
    report_.targetNamed = true;
    targetNameUnsynced_ = true;
    if (!file) {
        report_.faults.push_back(
            "(a) a file the trace does not show being made gets the "
            "target's name");
    } else if (files_[*file].unsynced) {
        report_.faults.push_back("(a) " + files_[*file].what +
                                 " gets the target's name before it is synced");
    }
}

// A sync of a folder makes the names given in it lasting once it succeeds; after the target got
// its name, the attempt is what counts (a failure there cannot take the new name back).
void SyncRules::FolderSynced(bool synced) {
    for (File& file : files_) {
        // A failed sync leaves nameUnsynced as it was, so (d) can still be reported, but clears
        // nameUntried, as (f) asks only for an attempt.
        file.nameUnsynced = file.nameUnsynced && !synced;
        file.nameUntried = false;
    }
    targetNameUnsynced_ = false;
}

void SyncRules::Feed(const Call& call) {
    const std::vector<std::string>& a = call.arguments;
    // A missing argument reads as an empty string, so a call with fewer arguments than expected
    // does not index past the end.
    const auto argument = [&a](std::size_t i) { return i < a.size() ? a[i] : std::string(); };
    const std::string& n = call.name;
    if ((n == "openat" || n == "open") && call.result >= 0) {
        // openat has the folder's descriptor before the path; open starts with the path.
        const std::size_t path = n == "openat" ? 1 : 0;
        Opened(argument(path), argument(path + 1), call.result);
    } else if ((n == "dup" || n == "dup2" || n == "dup3" ||
                (n == "fcntl" && Has(argument(1), "F_DUPFD"))) &&
               call.result >= 0) {
        if (const std::optional<int> file = FileAt(argument(0))) {
            descriptors_[call.result] = *file;
        }
    } else if (n == "close") {
        // The system hands out closed numbers again, so an entry left here would make a later file
        // pass for this one.
        descriptors_.erase(std::strtoll(argument(0).c_str(), nullptr, 10));
        folders_.erase(std::strtoll(argument(0).c_str(), nullptr, 10));
    } else if (n == "fsync" && folders_.contains(std::strtoll(argument(0).c_str(), nullptr, 10))) {
        // Failed syncs are passed on too. This branch must stand before the one for files, which
        // takes fsync as well but only when it succeeds.
        FolderSynced(call.result == 0);
    } else if ((n == "write" || n == "writev" || n == "pwrite64" || n == "pwritev" ||
                n == "pwritev2" || n == "ftruncate" || n == "sendfile" ||
                (n == "fallocate" && !Has(argument(1), "FALLOC_FL_KEEP_SIZE"))) &&
               call.result >= 0) {
        Written(std::strtoll(argument(0).c_str(), nullptr, 10));
    } else if ((n == "fchown" || n == "fchmod" || n == "fsetxattr" || n == "fremovexattr") &&
               call.result == 0) {
        // What a new file is made like (owner, mode, attributes) counts as what is written to
        // it: it too must be on the disk before the file gets the target's name.
        if (const std::optional<int> file = FileAt(argument(0)); file && files_[*file].made) {
            // Only `unsynced` is set, not `written`: this counts for (a), while (b) and (d) look
            // at files with written content.
            files_[*file].unsynced = true;
        }
    } else if (n == "copy_file_range" && call.result > 0) {
        // The file written to is the third argument here, after the source's descriptor and
        // offset. A result of 0 means that nothing was copied.
        Written(std::strtoll(argument(2).c_str(), nullptr, 10));
    } else if ((n == "fsync" || n == "fdatasync") && call.result == 0) {
        if (const std::optional<int> file = FileAt(argument(0))) {
            files_[*file].unsynced = false;
        }
    } else if ((n == "syncfs" || n == "sync") && call.result == 0) {
        // Every followed file counts as synced, but the name flags are left alone, as only a
        // folder's fsync clears those.
        for (File& file : files_) {
            file.unsynced = false;
        }
    } else if (n == "linkat" && call.result == 0) {
        const std::string from = argument(1);
        std::optional<int> file;
        if (from.starts_with("\"/proc/self/fd/")) {
            // 15 is the length of the opening quote and "/proc/self/fd/", so "/proc/self/fd/7" in
            // quotes leaves the 7 for FileAt.
            file = FileAt(from.substr(15));
        } else if (Has(argument(4), "AT_EMPTY_PATH")) {
            file = FileAt(argument(0));
        } else if (const auto named = names_.find(LastPart(from)); named != names_.end()) {
            file = named->second;
        }
        Named(file, LastPart(argument(3)));
    } else if ((n == "renameat" || n == "renameat2" || n == "rename") && call.result == 0) {
        const std::size_t from = n == "rename" ? 0 : 1;
        const auto named = names_.find(LastPart(argument(from)));
        std::optional<int> file;
        if (named != names_.end()) {
            file = named->second;
            // A rename takes the old name away, unlike a link, so it is dropped before Named
            // enters the new one.
            names_.erase(named);
        }
        // The new name is argument 1 of rename, and argument 3 of renameat and renameat2, where a
        // second folder descriptor lies between the paths.
        Named(file, LastPart(argument(from + (n == "rename" ? 1 : 2))));
    }
}

SyncReport SyncRules::End() {
    // Where the error names a kept copy, an unsynced target is no fault; the copy's name is
    // checked below instead.
    if (end_ != SaveEnd::FailedNamingACopy && targetFile_ && files_[*targetFile_].unsynced) {
        report_.faults.push_back(end_ == SaveEnd::Succeeded
                                     ? "(c) the save reports success before what it wrote into "
                                       "the target is synced"
                                     : "(c) the save reports its error before what it put back "
                                       "into the target is synced");
    }
    if (end_ == SaveEnd::FailedNamingACopy) {
        for (const File& file : files_) {
            if (file.made && file.written && file.nameUntried) {
                report_.faults.push_back("(f) the save names " + file.what +
                                         " in its error without syncing the folder after the "
                                         "copy got its last name");
            }
        }
    }
    if (end_ == SaveEnd::Succeeded && targetNameUnsynced_) {
        report_.faults.push_back(
            "(e) the save reports success without syncing the folder after the target got its "
            "name");
    }
    return report_;
}

}  // namespace

std::vector<SaveCall> CallsOfTheSave(const std::string& trace,
                                     const std::set<std::string>& leftOut) {
    std::istringstream in(trace);
    std::map<std::string, int> seen;
    std::vector<SaveCall> calls;
    int markers = 0;
    for (std::string line; std::getline(in, line);) {
        const auto open = line.find('(');
        if (open == std::string::npos || line.starts_with("+++") || line.starts_with("---")) {
            continue;
        }
        const std::string name = line.substr(0, open);
        // Calls are counted before the markers and `leftOut` are looked at, as the number runs
        // from the program's start. After two writes ahead of the first marker, the save's first
        // write has number 3.
        const int number = ++seen[name];
        if (name == "sched_yield") {
            // The count is 1 only between the two markers, so calls before the first and after the
            // second are not added.
            ++markers;
        } else if (markers == 1 && !leftOut.contains(name)) {
            calls.push_back({name, number});
        }
    }
    return calls;
}

SyncReport ReadSyncs(const std::string& trace, const std::string& target, SaveEnd end) {
    SyncRules rules(target, end);
    std::istringstream in(trace);
    int markers = 0;
    // Reading stops at the second marker, so what the program does after the save cannot change
    // the report.
    for (std::string line; std::getline(in, line) && markers < 2;) {
        const std::optional<Call> call = ParseCall(line);
        if (!call) {
            continue;
        }
        if (call->name == "sched_yield") {
            ++markers;
        } else if (markers == 1) {
            rules.Feed(*call);
        }
    }
    return rules.End();
}

}  // namespace trov::logfile_test

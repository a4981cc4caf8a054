// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "FolderState.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <utility>

#include "LogFileTestSupport.h"

namespace trov::logfile_test {
namespace {

// Records the extended attributes of the entry itself: the `l` calls do not follow a symbolic
// link. A list that cannot be read gives an empty map, and a value that cannot be read is kept as
// an empty string under its name.
std::map<std::string, std::string> AttributesOf(const std::string& path) {
    std::map<std::string, std::string> attributes;
    std::string names(65536, '\0');
    const ssize_t size = ::llistxattr(path.c_str(), names.data(), names.size());
    names.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    // The kernel returns the names one after another, each ended by a NUL. "user.a\0user.b\0" is
    // 14 bytes, so `start` goes 0, 7, 14 and the loop ends.
    for (std::size_t start = 0; start < names.size(); start = names.find('\0', start) + 1) {
        const std::string name = names.c_str() + start;
        std::string value(65536, '\0');
        const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        value.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        attributes[name] = value;
    }
    return attributes;
}

// If lstat fails, the entry comes back as default-constructed. Folders and special files get only
// the lstat fields, as there is no text to read from them.
EntryState EntryOf(const std::string& path) {
    EntryState entry;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return entry;
    }
    entry.mode = info.st_mode;
    entry.owner = info.st_uid;
    entry.group = info.st_gid;
    entry.links = info.st_nlink;
    entry.inode = info.st_ino;
    if (S_ISLNK(info.st_mode)) {
        entry.linkText = std::filesystem::read_symlink(path).string();
    } else if (S_ISREG(info.st_mode)) {
        entry.content = ReadFile(path);
        entry.attributes = AttributesOf(path);
    }
    return entry;
}

}  // namespace

namespace {

// Adds the entries of `folder` to the state, named with `prefix` before them; links are not
// followed.
void AddEntries(const std::string& folder, const std::string& prefix, FolderState& state) {
    namespace fs = std::filesystem;
    for (const auto& item : fs::directory_iterator(folder)) {
        const std::string name = prefix + item.path().filename().string();
        state[name] = EntryOf(item.path().string());
        // The mode comes from lstat, so a link to a folder does not count as a folder here, and a
        // link back to a parent cannot make the recursion endless.
        if (S_ISDIR(state[name].mode)) {
            AddEntries(item.path().string(), name + "/", state);
        }
    }
}

}  // namespace

// The folder's own mode and owner are not part of the state, only what lies below it. A file in a
// subfolder gets a key such as "sub/log.txt".
FolderState CaptureFolder(const std::string& folder) {
    FolderState state;
    AddEntries(folder, "", state);
    return state;
}

// Writes the length, a colon and the bytes: "abc" becomes "3:abc", an empty text "0:". As the
// length marks the end, the text may itself hold colons, digits or NULs.
void Encode(std::string& out, const std::string& text) {
    out += std::to_string(text.size()) + ':' + text;
}

// Decoder::Folder reads the fields back in exactly this order, so a change here needs the same
// change there.
void Encode(std::string& out, const FolderState& state) {
    Encode(out, std::to_string(state.size()));
    for (const auto& [name, entry] : state) {
        Encode(out, name);
        Encode(out, entry.linkText);
        Encode(out, entry.content);
        // Adding 0ULL gives the differing system types one common type, which the braced list
        // needs. The attribute count comes last, directly before the pairs it counts.
        for (const unsigned long long number :
             {0ULL + entry.mode, 0ULL + entry.owner, 0ULL + entry.group, 0ULL + entry.links,
              0ULL + entry.inode, 0ULL + entry.attributes.size()}) {
            Encode(out, std::to_string(number));
        }
        for (const auto& [attribute, value] : entry.attributes) {
            Encode(out, attribute);
            Encode(out, value);
        }
    }
}

// From "3:abc2:xy" the first call returns "abc" and moves the position from 0 to 5, where the next
// call finds "2:xy". With no colon left it returns an empty text and does not move.
std::string Decoder::Text() {
    const std::size_t colon = text_.find(':', position_);
    if (colon == std::string::npos) {
        return "";
    }
    const std::size_t size = std::stoull(text_.substr(position_, colon - position_));
    position_ = colon + 1 + size;
    return text_.substr(colon + 1, size);
}

FolderState Decoder::Folder() {
    FolderState state;
    for (auto count = Number(); count > 0; --count) {
        const std::string name = Text();
        EntryState& entry = state[name];
        entry.linkText = Text();
        entry.content = Text();
        entry.mode = static_cast<mode_t>(Number());
        entry.owner = static_cast<uid_t>(Number());
        entry.group = static_cast<gid_t>(Number());
        entry.links = static_cast<nlink_t>(Number());
        entry.inode = static_cast<ino_t>(Number());
        for (auto attributes = Number(); attributes > 0; --attributes) {
            // The name is read in its own statement because an assignment evaluates its right side
            // first: with both reads in one line, the value would be taken for the name.
            std::string attribute = Text();
            entry.attributes[attribute] = Text();
        }
    }
    return state;
}

// Contents and attribute values appear only as sizes, so two states that differ just in bytes of
// equal length give the same description. The mode is octal with the file type included, such as
// 100644 for a regular file.
std::string Describe(const FolderState& state) {
    std::ostringstream text;
    for (const auto& [name, entry] : state) {
        text << "  " << name << ": mode " << std::oct << entry.mode << std::dec << ", owner "
             << entry.owner << ':' << entry.group << ", links " << entry.links << ", inode "
             << entry.inode << ", " << entry.content.size() << " bytes";
        if (!entry.linkText.empty()) {
            text << ", link to " << entry.linkText;
        }
        for (const auto& [attribute, value] : entry.attributes) {
            text << ", " << attribute << " (" << value.size() << " bytes)";
        }
        text << '\n';
    }
    return text.str();
}

}  // namespace trov::logfile_test

// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>

namespace trov::logfile_test {

// What a save may change about one entry of a folder.
struct EntryState {
    std::string linkText;  // what a symbolic link holds; empty for other entries
    std::string content;   // of a regular file
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    nlink_t links = 0;
    ino_t inode = 0;
    std::map<std::string, std::string> attributes;  // extended attributes, ACLs included

    bool operator==(const EntryState&) const = default;
};

// Every entry of a folder and of the folders in it, hidden ones included, by path relative to
// the folder ("home/private.txt").
using FolderState = std::map<std::string, EntryState>;

FolderState CaptureFolder(const std::string& folder);

// A flat text form, so that a child process can hand the state to the test.
void Encode(std::string& out, const std::string& text);
void Encode(std::string& out, const FolderState& state);

// Reads back, in order, what Encode wrote.
class Decoder {
public:
    explicit Decoder(std::string text) : text_(std::move(text)) {}
    std::string Text();
    unsigned long long Number() { return std::stoull(Text()); }
    FolderState Folder();

private:
    std::string text_;
    std::size_t position_ = 0;
};

// Readable differences, for a failure message.
std::string Describe(const FolderState& state);

}  // namespace trov::logfile_test

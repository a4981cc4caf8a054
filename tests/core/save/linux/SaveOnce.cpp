// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Saves the content of one file to a path, for tests that watch a save from outside (strace).
// Usage: trov_save_once <path> <file holding the text>. The save's own system calls come
// between two calls of sched_yield, so that a trace can tell them from those of the start.
// Exit code 0: saved; 1: the create error; 2: the write error; 3: anything else. The error's
// message goes to the standard output.
#include <sched.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include <trov/Errors.h>
#include <trov/LogFile.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 3;
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int ending = 0;
    sched_yield();
    try {
        trov::WriteLogFile(argv[1], text);
    } catch (const trov::EFileCreateError& error) {
        std::cout << error.Message();
        ending = 1;
    } catch (const trov::EStreamWriteError& error) {
        std::cout << error.Message();
        ending = 2;
    } catch (...) {
        ending = 3;
    }
    sched_yield();
    return ending;
}

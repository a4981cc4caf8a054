#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""Reports include cycles among the modules of the given folders.

Usage: include_cycles.py ROOT FOLDER...

A module is every file of one folder tree that shares a base name: X.cpp, X.h, a generated
X.h.in, and for the core include/trov/X.h and include/trov/detail/X.h (its public and inner
headers). Module A depends on module B when a file of A
includes a file of B: `#include "x"` names a file beside the including one, `#include
<trov/...>` a header under FOLDER/include/ of any of the folders; includes of other libraries
are no dependencies. A cycle of modules (A.cpp includes B.h and B.cpp includes A.h) ties them
together as surely as a cycle of files. Prints each cycle once, as a chain of module paths
relative to ROOT, and exits 1 when there is one.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SUFFIXES = ('.h', '.cpp', '.h.in')


def files_under(folder):
    for directory, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith(SUFFIXES):
                yield os.path.normpath(os.path.join(directory, name))


def edges_of(path, include_roots):
    targets = []
    with open(path, encoding='utf-8', errors='replace') as source:
        for line in source:
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, name = match.groups()
            candidates = [os.path.join(os.path.dirname(path), name)] if bracket == '"' else []
            if bracket == '<' and name.startswith('trov/'):
                candidates = [os.path.join(root, name) for root in include_roots]
            if bracket == '"' and name.endswith('.h'):
                # a generated header such as AuthorContact.h comes from its .h.in
                candidates.append(os.path.join(os.path.dirname(path), name + '.in'))
            for candidate in candidates:
                if os.path.isfile(candidate):
                    targets.append(os.path.normpath(candidate))
                    break
    return targets


def cycles(graph):
    """Each elementary cycle found by depth-first search, rotated to start at its least node."""
    found = set()
    state = {}  # node -> 1 while on the path, 2 when done
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for target in graph.get(node, ()):
            if state.get(target) == 1:
                cycle = path[path.index(target):]
                start = cycle.index(min(cycle))
                found.add(tuple(cycle[start:] + cycle[:start]))
            elif target not in state:
                visit(target)
        path.pop()
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return sorted(found)


def module_of(path, folders):
    folder = next(f for f in folders if path.startswith(f + os.sep))
    name = os.path.basename(path)
    for suffix in SUFFIXES[::-1]:
        if name.endswith(suffix):
            name = name[:-len(suffix)]
            break
    return os.path.join(folder, name)


def main():
    root = sys.argv[1]
    folders = [os.path.normpath(os.path.join(root, folder)) for folder in sys.argv[2:]]
    include_roots = [os.path.join(folder, 'include') for folder in folders]
    graph = {}
    files = 0
    for folder in folders:
        for path in files_under(folder):
            files += 1
            module = module_of(path, folders)
            targets = graph.setdefault(module, [])
            for target in (module_of(t, folders) for t in edges_of(path, include_roots)):
                if target != module and target not in targets:
                    targets.append(target)
    edges = sum(len(targets) for targets in graph.values())
    print(f'include graph: {files} files in {len(graph)} modules, {edges} dependencies')
    found = cycles(graph)
    for cycle in found:
        chain = [os.path.relpath(node, root) for node in cycle + (cycle[0],)]
        print('include cycle: ' + ' -> '.join(chain))
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())

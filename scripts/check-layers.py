#!/usr/bin/env python3
"""Checks that each folder includes only the folders it links to.

The layers are the libraries' links in each folder's CMakeLists.txt
(target_link_libraries(zort_<folder> PUBLIC zort_<below> ...)); a header
included from a folder the library does not reach, even through the
libraries it links, breaks them, and so does an include that does not name
its folder. Prints each such include and fails; silent when all is well.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The libraries whose name is not their folder's.
LIBRARY_FOLDERS = {"zort_form": "ui"}
# Headers made by the build, which any program may include.
GENERATED = "generated"
SOURCES = ("*.cpp", "*.h", "*.inc", "*.cpp.in", "*.h.in")


def folder_of(library):
    return LIBRARY_FOLDERS.get(library, library.removeprefix("zort_"))


def links():
    """Each layered folder and the folders its library links to directly."""
    linked = {}
    pattern = re.compile(r"target_link_libraries\(\s*(zort_\w+)\s+PUBLIC([^)]*)\)")
    for cmake in ROOT.glob("*/CMakeLists.txt"):
        for library, below in pattern.findall(cmake.read_text(encoding="utf-8")):
            folder = folder_of(library)
            if folder != cmake.parent.name:
                continue
            linked[folder] = {folder_of(name) for name in below.split() if name.startswith("zort_")}
    # support links to nothing of ours, and so has no such line.
    linked.setdefault("support", set())
    return linked


def reach(linked):
    """Each folder and every folder under it, through the links."""
    reached = {}
    for folder in linked:
        seen, todo = set(), [folder]
        while todo:
            for below in linked.get(todo.pop(), ()):
                if below not in seen:
                    seen.add(below)
                    todo.append(below)
        reached[folder] = seen | {folder}
    return reached


def main():
    reached = reach(links())
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
    faults = []
    for folder, allowed in sorted(reached.items()):
        for pattern in SOURCES:
            for source in sorted((ROOT / folder).rglob(pattern)):
                text = source.read_text(encoding="utf-8", errors="replace")
                for name in include.findall(text):
                    layer = name.split("/")[0] if "/" in name else None
                    where = source.relative_to(ROOT)
                    if layer is None:
                        # A file beside it, generated into the build folder.
                        if not (source.parent / name).exists():
                            continue
                        faults.append(f"{where}: #include \"{name}\" does not name its folder")
                    elif layer != GENERATED and layer in reached and layer not in allowed:
                        faults.append(f"{where}: #include \"{name}\": {folder}/ does not link {layer}/")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

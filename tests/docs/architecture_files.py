#!/usr/bin/env python3
"""Every file docs/architecture.md names exists: a path with a folder as it is
written, from the source tree; a bare file name somewhere in the tree.

Usage: architecture_files.py SOURCE_DIR"""
import pathlib
import re
import sys

EXTENSIONS = (".h", ".cpp", ".md", ".py", ".sh", ".txt", ".cmake", ".bas")
FOLDERS = ("src", "tests", "docs", "fuzz", "bench", "scripts", "cmake", "packaging", "examples")


def main():
    source = pathlib.Path(sys.argv[1])
    text = (source / "docs" / "architecture.md").read_text()
    names = {name for name in re.findall(r"`([^`\s]+)`", text) if name.endswith(EXTENSIONS) or "/" in name}
    present = {path.name for folder in FOLDERS for path in (source / folder).rglob("*")}
    missing = []
    for name in sorted(names):
        if name.startswith(tuple(folder + "/" for folder in FOLDERS)):
            if not (source / name).exists():
                missing.append(name)
        elif name.endswith(EXTENSIONS) and "/" not in name and name not in present:
            missing.append(name)
    for name in missing:
        print("docs/architecture.md names %s, which does not exist" % name, file=sys.stderr)
    return 1 if missing or not names else 0


if __name__ == "__main__":
    sys.exit(main())

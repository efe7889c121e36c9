#!/usr/bin/env python3
"""The build keeps the layers apart: a file of each core library is compiled
with that library's own flags and a probe that includes what it must not see
(a folder above it, or Qt); the include must not be found. A probe of what it
may see compiles, so a failure is the layering's and not the probe's. Relative
includes, which would reach past the include roots, are refused as well.

The links keep them apart too: every symbol a library's archive leaves
undefined and another archive defines is an edge from the one to the other,
and each library's edges go only to the libraries below it. --edges prints
them.

Usage: layers_test.py BUILD_DIR SOURCE_DIR [--edges]"""
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

# library folder: (a header it may include, the headers it must not reach)
LAYERS = {
    "io": ("io/atomic_file.h", ["engine/values.h", "platform/platform.h", "<QString>"]),
    "platform/console": ("io/input_file.h", ["engine/values.h", "image/image_record.h", "<QString>"]),
    "engine": ("platform/platform.h", ["compiler/keywords.h", "image/image_record.h", "runtime_ui/progress.h",
                                       "run/run_script.h", "script/script_file.h", "io/atomic_file.h",
                                       "<QString>"]),
    "image": ("engine/values.h", ["runtime_ui/progress.h", "compiler/keywords.h", "run/run_script.h", "<QString>"]),
    "compiler": ("engine/values.h", ["image/image_record.h", "runtime_ui/progress.h", "run/run_script.h",
                                     "<QString>"]),
    "checker": ("compiler/keywords.h", ["runtime_ui/progress.h", "run/run_script.h", "cli/options.h", "<QString>"]),
    "runtime_ui": ("compiler/expressions.h", ["run/run_script.h", "<QString>"]),
    "script": ("script/run_text.h", ["engine/values.h", "compiler/keywords.h", "<QString>"]),
    "run": ("runtime_ui/progress.h", ["platform/qt/qt_platform.h", "cli/options.h", "<QString>"]),
    "batch": ("batch/batch_plan.h", ["script/script_file.h", "engine/values.h", "run/run_script.h", "<QString>"]),
    "cli": ("script/script_file.h", ["run/run_script.h", "engine/values.h", "<QString>"]),
}


# library (libombrix_NAME.a): the libraries whose symbols it may name
LINKS = {
    "io": [],
    "platform": [],
    "platform_console": ["platform", "io"],
    "engine": ["platform"],
    "image": ["engine", "platform", "io"],
    "codecs": ["image", "io"],
    "compiler": ["engine", "platform"],
    "runtime_ui": ["compiler", "engine", "image", "platform"],
    "script": ["io"],
    "run": ["compiler", "engine", "image", "runtime_ui", "script", "platform", "io"],
    "batch": [],
    "checker": ["compiler", "engine", "platform"],
    "cli": ["checker", "batch", "run", "script", "compiler", "engine", "image", "platform", "io"],
    "qt_platform": ["codecs", "engine", "image", "platform", "io"],
    "app": ["qt_platform", "run", "batch", "checker", "runtime_ui", "compiler", "script", "engine", "image", "codecs", "platform",
            "platform_console", "io", "version"],
}


def archives(build):
    found = {}
    for path in pathlib.Path(build, "src").rglob("libombrix_*.a"):
        found[path.name[len("libombrix_"):-len(".a")]] = str(path)
    return found


def symbols(archive):
    """The global symbols the archive defines (strong, weak) and leaves
    undefined."""
    strong, weak, undefined = set(), set(), set()
    out = subprocess.run(["nm", "-g", archive], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        words = line.split()
        if len(words) == 3 and words[1] in "TDBR":
            strong.add(words[2])
        elif len(words) == 3 and words[1] in "VW":
            weak.add(words[2])
        elif len(words) == 2 and words[0] == "U":
            undefined.add(words[1])
    return strong, weak, undefined


def link_edges(build):
    """library: the libraries that define what it leaves undefined (a strong
    definition where there is one, else the weak ones)."""
    libraries = {name: symbols(path) for name, path in archives(build).items()}
    edges = {}
    for name, (strong, weak, undefined) in libraries.items():
        others = [(other, s, w) for other, (s, w, _) in libraries.items() if other != name]
        targets = set()
        for symbol in undefined - strong - weak:
            owners = [other for other, s, _ in others if symbol in s] or \
                     [other for other, _, w in others if symbol in w]
            targets.update(owners)
        edges[name] = sorted(targets)
    return edges


def compile_command(entries, folder):
    """The flags of a source of the folder's library (ombrix_engine for
    engine), not of a program built from the same folder."""
    target = "/ombrix_%s.dir/" % folder.replace("/", "_")
    for entry in entries:
        words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        output = words[words.index("-o") + 1] if "-o" in words else ""
        if target not in "/" + output:
            continue
        kept, skip = [], False
        for word in words:
            if skip:
                skip = False
            elif word in ("-o", "-c"):
                skip = True
            elif word != entry["file"]:
                kept.append(word)
        return entry["directory"], kept
    return None, None


def compiles(directory, command, header, scratch):
    probe = os.path.join(scratch, "probe.cpp")
    with open(probe, "w") as f:
        f.write("#include %s\n" % (header if header.startswith("<") else '"%s"' % header))
    result = subprocess.run(command + ["-fsyntax-only", probe], cwd=directory, capture_output=True, text=True)
    return result.returncode == 0


def main():
    build, source = sys.argv[1], sys.argv[2]
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        for folder, (allowed, forbidden) in LAYERS.items():
            directory, command = compile_command(entries, folder)
            if command is None:
                failures.append("no compile command for src/%s" % folder)
                continue
            if not compiles(directory, command, allowed, scratch):
                failures.append("src/%s cannot include %s, which it may" % (folder, allowed))
            for header in forbidden:
                if compiles(directory, command, header, scratch):
                    failures.append("src/%s can include %s" % (folder, header))
    edges = link_edges(build)
    if "--edges" in sys.argv[3:]:
        for name in sorted(edges):
            print("%s -> %s" % (name, " ".join(edges[name])))
    for name, targets in sorted(edges.items()):
        if name not in LINKS:
            failures.append("libombrix_%s.a has no place in the layers" % name)
            continue
        for target in targets:
            if target not in LINKS[name]:
                failures.append("libombrix_%s.a names symbols of libombrix_%s.a" % (name, target))
    relative = re.compile(r'^\s*#\s*include\s*"\.\./', re.M)
    for path in pathlib.Path(source, "src").rglob("*"):
        if path.suffix in (".h", ".cpp") and relative.search(path.read_text(errors="replace")):
            failures.append("%s includes by a relative path" % path.relative_to(source))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

"""Compiles every source file of a configured build tree's compile_commands.json without writing objects
(-fsyntax-only), in parallel, and prints the errors of each file that does not compile. Files the build
generates are left out, and so is every file that the build tree named by --compiled-in compiles with clang
(its objects are the check of those files, once that tree is built).
Usage: compile_only.py BUILD_DIR JOBS [--compiled-in OTHER_BUILD_DIR] [--headers]; exits 1 when a file does
not compile. With --headers it compiles nothing and prints the precompiled headers (build targets, relative to
BUILD_DIR) that the files to compile use, which must be built first."""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def command_of(entry):
    words = shlex.split(entry["command"])
    out = []
    skip = False
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if word in ("-MD", "-MMD"):
            continue
        out.append(word)
    return out + ["-fsyntax-only"]


def compiler_of(entry):
    """The compiler of an entry's command, past a launcher (env settings, ccache)."""
    for word in shlex.split(entry["command"]):
        name = os.path.basename(word)
        if "=" in word or name in ("env", "ccache"):
            continue
        return name
    return ""


def sources(build):
    """The entries of a build tree's compile_commands.json, less the files the build generates."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        return [e for e in json.load(f) if not os.path.realpath(e["file"]).startswith(build + os.sep)]


def main():
    args = sys.argv[1:]
    compiled_in = None
    if "--compiled-in" in args:
        at = args.index("--compiled-in")
        compiled_in = os.path.realpath(args[at + 1])
        del args[at:at + 2]
    headers_only = "--headers" in args
    if headers_only:
        args.remove("--headers")
    build, jobs = os.path.realpath(args[0]), int(args[1])
    entries = sources(build)
    left_out = 0
    if compiled_in is not None:
        done = {os.path.realpath(e["file"]) for e in sources(compiled_in) if "clang" in compiler_of(e)}
        kept = [e for e in entries if os.path.realpath(e["file"]) not in done]
        left_out = len(entries) - len(kept)
        entries = kept

    if headers_only:
        # Named as the image (-include-pch) or by the header next to which the compiler finds it (-include).
        needed = set()
        for entry in entries:
            words = shlex.split(entry["command"])
            for at, word in enumerate(words):
                if word == "-include" and at + 1 < len(words) and words[at + 1].endswith("cmake_pch.hxx"):
                    word = words[at + 1] + ".pch"
                if word.endswith(".pch"):
                    needed.add(os.path.relpath(os.path.realpath(os.path.join(entry["directory"], word)), build))
        for header in sorted(needed):
            print(header)
        return 0

    def run(entry):
        done = subprocess.run(command_of(entry), cwd=entry["directory"], capture_output=True, text=True)
        return entry["file"], done.returncode, done.stderr

    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for file, code, errors in pool.map(run, entries):
            if code != 0:
                failed += 1
                print(f"FAILED: {file}\n{errors}", flush=True)
    compiler = compiler_of(entries[0]) if entries else "the compiler"
    print(f"{len(entries) - failed} of {len(entries)} files compile with {compiler}" +
          (f" ({left_out} more compiled by {compiled_in})" if compiled_in is not None else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

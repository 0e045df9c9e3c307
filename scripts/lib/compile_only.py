"""Compiles every source file of a configured build tree's compile_commands.json without writing objects
(-fsyntax-only), in parallel, and prints the errors of each file that does not compile. Files the build
generates are left out. Usage: compile_only.py BUILD_DIR JOBS; exits 1 when a file does not compile."""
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


def main():
    build, jobs = sys.argv[1], int(sys.argv[2])
    build = os.path.realpath(build)
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = [e for e in json.load(f) if not os.path.realpath(e["file"]).startswith(build + os.sep)]

    def run(entry):
        done = subprocess.run(command_of(entry), cwd=entry["directory"], capture_output=True, text=True)
        return entry["file"], done.returncode, done.stderr

    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for file, code, errors in pool.map(run, entries):
            if code != 0:
                failed += 1
                print(f"FAILED: {file}\n{errors}", flush=True)
    print(f"{len(entries) - failed} of {len(entries)} files compile with {os.path.basename(entries[0]['command'].split()[0]) if entries else 'the compiler'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env bash
# Runs the clang check's compile step (scripts/lib/compile_only.py) on a build tree of its own: a file that
# g++ compiles but clang refuses (a lambda that captures a structured binding) is reported with its error and
# fails the check, a file both compile passes, and a source the build generates is left out.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/build/generated"
printf 'int Twice(int x) { return 2 * x; }\n' > "$work/src/good.cpp"
cat > "$work/src/gcc_only.cpp" <<'CPP'
#include <utility>
int Sum(std::pair<int, int> p) {
    auto [a, b] = p;
    return [&] { return a + b; }();
}
CPP
printf 'this is not C++\n' > "$work/build/generated/made.cpp"
g++ -std=c++20 -fsyntax-only "$work/src/gcc_only.cpp" || { echo "g++ refuses the fixture"; exit 1; }
entries=""
for file in src/good.cpp src/gcc_only.cpp build/generated/made.cpp; do
  entries+="${entries:+,}{\"directory\": \"$work/build\", \"file\": \"$work/$file\",
    \"command\": \"clang++ -std=c++20 -o x.o -c $work/$file\"}"
done
printf '[%s]\n' "$entries" > "$work/build/compile_commands.json"
if python3 "$source_dir/scripts/lib/compile_only.py" "$work/build" 2 > "$work/out.txt"; then
  cat "$work/out.txt"; echo "a file clang refuses passed"; exit 1
fi
grep -q "FAILED: $work/src/gcc_only.cpp" "$work/out.txt" || { cat "$work/out.txt"; echo "the file is not named"; exit 1; }
grep -q "structured binding\|local binding" "$work/out.txt" || { cat "$work/out.txt"; echo "no error text"; exit 1; }
if grep -q "good.cpp\|made.cpp" "$work/out.txt"; then cat "$work/out.txt"; echo "a good or generated file reported"; exit 1; fi
grep -q "^1 of 2 files compile" "$work/out.txt" || { cat "$work/out.txt"; echo "wrong count"; exit 1; }
echo "compile_only: ok"

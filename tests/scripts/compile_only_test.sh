#!/usr/bin/env bash
# Runs the clang check's compile step (scripts/lib/compile_only.py) on a build tree of its own: a file that
# g++ compiles but clang refuses (a lambda that captures a structured binding) is reported with its error and
# fails the check, a file both compile passes, and a source the build generates is left out. A file that another
# build tree compiles with clang is left to it (--compiled-in), one it compiles with g++ is not; --headers names
# the precompiled headers the files left to compile use.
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

# Another tree: the given compiler for gcc_only.cpp, behind the launcher the build puts before it.
other() {
  mkdir -p "$work/$1"
  printf '[{"directory": "%s", "file": "%s", "command": "env A=1 /usr/bin/ccache %s -o x.o -c %s"}]\n' \
    "$work/$1" "$work/src/gcc_only.cpp" "$2" "$work/src/gcc_only.cpp" > "$work/$1/compile_commands.json"
}
other by_clang /usr/bin/clang++
other by_gcc /usr/bin/g++
python3 "$source_dir/scripts/lib/compile_only.py" "$work/build" 2 --compiled-in "$work/by_clang" > "$work/out.txt" ||
  { cat "$work/out.txt"; echo "a file another tree compiles with clang was compiled"; exit 1; }
grep -q "^1 of 1 files compile with clang++ (1 more compiled by $work/by_clang)" "$work/out.txt" ||
  { cat "$work/out.txt"; echo "wrong count with --compiled-in"; exit 1; }
if python3 "$source_dir/scripts/lib/compile_only.py" "$work/build" 2 --compiled-in "$work/by_gcc" > "$work/out.txt"
then
  cat "$work/out.txt"; echo "a file another tree compiles with g++ was left out"; exit 1
fi
grep -q "FAILED: $work/src/gcc_only.cpp" "$work/out.txt" || { cat "$work/out.txt"; echo "not named"; exit 1; }

# The precompiled header a file to compile uses, and none when that file is left to the other tree.
sed -i "s|-o x.o -c $work/src/gcc_only.cpp|-Xclang -include-pch -Xclang $work/build/pch/h.pch -o x.o -c $work/src/gcc_only.cpp|" \
  "$work/build/compile_commands.json"
[ "$(python3 "$source_dir/scripts/lib/compile_only.py" "$work/build" 1 --headers)" = "pch/h.pch" ] ||
  { echo "the header is not named"; exit 1; }
[ -z "$(python3 "$source_dir/scripts/lib/compile_only.py" "$work/build" 1 --compiled-in "$work/by_clang" --headers)" ] ||
  { echo "a header of a file left out is named"; exit 1; }
# Named by the header that the image lies next to.
sed -i "s|-Xclang -include-pch -Xclang $work/build/pch/h.pch|-include $work/build/pch/cmake_pch.hxx|" \
  "$work/build/compile_commands.json"
[ "$(python3 "$source_dir/scripts/lib/compile_only.py" "$work/build" 1 --headers)" = "pch/cmake_pch.hxx.pch" ] ||
  { echo "the header named by -include is not named"; exit 1; }
echo "compile_only: ok"

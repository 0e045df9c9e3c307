#!/usr/bin/env bash
# Runs scripts/check_includes on a small tree of its own and checks which lines it reports: a clean tree passes,
# and each kind of offending include (a higher layer, Qt outside platform/qt, a library header in platform/api,
# a C library or POSIX header above the platform, in fuzz/ as much as in the layers) is reported with its file
# and line.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/platform/api" "$work/textlib" "$work/fuzz" "$work/platform/qt" "$work/tests/x"
cp "$source_dir/scripts/check_includes" "$work/scripts/"
cd "$work"
git init -q .
printf '#include <string>\n#include <cstdio>\n#include <unistd.h>\n#include <sys/wait.h>\n' > platform/api/good.h
printf '#include "platform/api/good.h"\n' > textlib/good.h
printf '#include "textlib/good.h"\n#include "platform/api/good.h"\n' > fuzz/good_fuzz.cpp
printf '#include <QWidget>\n#include "platform/api/good.h"\n' > platform/qt/good.cpp
printf '#include "platform/qt/good.h"\n#include <gtest/gtest.h>\n' > tests/x/good_test.cpp
bash scripts/check_includes > out.txt || { cat out.txt; echo "a clean tree was refused"; exit 1; }

printf '#include <string>\n#include <zlib.h>\n#include <gtest/gtest.h>\n#include "textlib/good.h"\n' > platform/api/bad.h
printf '#include <QString>\n' > textlib/bad.h
printf '#include "platform/qt/good.h"\n#include <QObject>\n' > fuzz/bad_fuzz.cpp
mkdir -p document
printf '#include <sys/stat.h>\n#include <unistd.h>\n#include <stdio.h>\n#include <cstdio>\n#include <emmintrin.h>\n' > document/bad.cpp
if bash scripts/check_includes > out.txt; then cat out.txt; echo "offending includes passed"; exit 1; fi
expected='document/bad.cpp:1: a C library or POSIX header above the platform layer
document/bad.cpp:2: a C library or POSIX header above the platform layer
document/bad.cpp:3: a C library or POSIX header above the platform layer
fuzz/bad_fuzz.cpp:1: layer violation
fuzz/bad_fuzz.cpp:2: Qt header outside platform/qt
platform/api/bad.h:2: platform/api includes a header of neither the standard library nor POSIX
platform/api/bad.h:3: platform/api includes a header of neither the standard library nor POSIX
platform/api/bad.h:4: layer violation
textlib/bad.h:1: Qt header outside platform/qt'
got=$(sed 's/: #include.*//' out.txt | sort)
if [ "$got" != "$expected" ]; then
  printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$got"
  exit 1
fi
echo "check_includes: ok"

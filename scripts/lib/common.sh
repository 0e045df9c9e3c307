# Shared by scripts/test, scripts/run and scripts/bench. Source it; it defines:
#   zolt_root                 the repository folder
#   zolt_install_packages     installs whatever of scripts/packages.txt is missing (apt-get, as root)
#   zolt_configure DIR ARGS... configures a CMake build tree with Ninja, once (a configured tree keeps its settings)
#   zolt_build DIR ARGS...    configures (once) and builds a CMake build tree
#   zolt_phase NAME CMD...    runs a command and prints its wall and processor time and the machine's load;
#                             zolt_phase_summary prints every phase's line again at the end

zolt_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

zolt_install_packages() {
  local wanted missing=() pkg
  wanted=$(grep -v '^\s*#' "$zolt_root/scripts/packages.txt" | awk 'NF{print $1}')
  for pkg in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq || return 1
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

# ZOLT_JOBS overrides the number of parallel build and test jobs (default: the number of cores).
zolt_jobs() {
  if [ -n "${ZOLT_JOBS:-}" ]; then echo "$ZOLT_JOBS"; else nproc 2>/dev/null || echo 2; fi
}

zolt_configure() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$zolt_root" -B "$dir" -G Ninja "$@" || return 1
  fi
}

zolt_build() {
  zolt_configure "$@" || return 1
  cmake --build "$1" -j "$(zolt_jobs)"
}

# Sets the named variable to the processor time (user and system, in seconds) of every finished child of this
# shell so far. `times` runs in this shell itself: in a command substitution it would count the subshell's own.
zolt_child_cpu() {
  local file
  file=$(mktemp)
  times > "$file"
  printf -v "$1" '%s' "$(awk 'function secs(t,  m) { m = t; sub(/m.*/, "", m); sub(/^[0-9]+m/, "", t); sub(/s$/, "", t)
                                                   return m * 60 + t }
                              NR == 2 { print secs($1) " " secs($2) }' "$file")"
  rm -f "$file"
}

zolt_phase_lines=()
zolt_phase() {
  local name=$1
  shift
  local start end before after rc=0 line
  start=$(date +%s.%N)
  zolt_child_cpu before
  echo "== $name: started $(date +%T), load $(cut -d' ' -f1-3 /proc/loadavg)"
  "$@" || rc=$?
  end=$(date +%s.%N)
  zolt_child_cpu after
  line=$(awk -v n="$name" -v s="$start" -v e="$end" -v b="$before" -v a="$after" -v rc="$rc" \
           -v load="$(cut -d' ' -f1-3 /proc/loadavg)" -v jobs="$(zolt_jobs)" 'BEGIN {
           split(b, x, " "); split(a, y, " ")
           printf "== %-9s %7.1f s wall, %7.1f s user, %6.1f s sys, %d jobs, load %s%s\n", n ":", e - s,
                  y[1] - x[1], y[2] - x[2], jobs, load, rc == 0 ? "" : ", FAILED (" rc ")" }')
  echo "$line"
  zolt_phase_lines+=("$line")
  return $rc
}

zolt_phase_summary() {
  local line
  echo "== phases:"
  for line in "${zolt_phase_lines[@]}"; do echo "$line"; done
}

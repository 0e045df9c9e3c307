# Shared by scripts/test, scripts/run and scripts/bench. Source it; it defines:
#   zolt_root                 the repository folder
#   zolt_install_packages     installs whatever of scripts/packages.txt is missing (apt-get, as root)
#   zolt_build DIR ARGS...    configures (once) and builds a CMake build tree with Ninja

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
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# ZOLT_JOBS overrides the number of parallel build and test jobs (default: the number of cores).
zolt_jobs() {
  if [ -n "${ZOLT_JOBS:-}" ]; then echo "$ZOLT_JOBS"; else nproc 2>/dev/null || echo 2; fi
}

zolt_build() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$zolt_root" -B "$dir" -G Ninja "$@"
  fi
  cmake --build "$dir" -j "$(zolt_jobs)"
}

# Shared by ./run and ./test: install what is missing, configure once, build.
# shellcheck shell=bash

MERVALO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else echo "Please install as root: $*" >&2; return 1
  fi
}

ensure_packages() {
  local wanted missing=()
  wanted=$(grep -v '^#' "$MERVALO_ROOT/tools/packages.txt" | tr -s ' \n' ' ')
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -q
    as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

jobs() { nproc 2>/dev/null || echo 4; }

# configure_and_build DIR [cmake options...]
configure_and_build() {
  local dir="$1"; shift
  if [ ! -f "$MERVALO_ROOT/$dir/build.ninja" ]; then
    cmake -S "$MERVALO_ROOT" -B "$MERVALO_ROOT/$dir" -G Ninja "$@"
  fi
  cmake --build "$MERVALO_ROOT/$dir" --parallel "$(jobs)"
}

# configure_and_build_target DIR TARGET [cmake options...]: like
# configure_and_build, but builds only TARGET (for the small sanitizer build).
configure_and_build_target() {
  local dir="$1" target="$2"; shift 2
  if [ ! -f "$MERVALO_ROOT/$dir/build.ninja" ]; then
    cmake -S "$MERVALO_ROOT" -B "$MERVALO_ROOT/$dir" -G Ninja "$@"
  fi
  cmake --build "$MERVALO_ROOT/$dir" --parallel "$(jobs)" --target "$target"
}

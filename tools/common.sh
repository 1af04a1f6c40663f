# Shared set-up of tools/run and tools/test: install what is missing on a
# Debian 12 machine, then configure and build into build/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KORVANE_BUILD_DIR:-$ROOT/build}"
# Cache compiles by paths relative to the checkout, so that a clone in another
# folder (a clean CI clone) reuses what any earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

PACKAGES=(
  cmake ninja-build g++ ccache lld libgtest-dev
  qt6-base-dev qt6-multimedia-dev qt6-image-formats-plugins libgl-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  fonts-liberation2 fonts-dejavu-core tidy
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# configure_and_build [cmake options]: with BUILD_TARGETS set (an array),
# only those targets (and what they need) are built.
configure_and_build() {
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja "$@"
  fi
  local targets=("${BUILD_TARGETS[@]+"${BUILD_TARGETS[@]}"}")
  cmake --build "$BUILD" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"}
}

# ctest_label_args ARG...: sets CTEST_ARGS to the arguments for ctest. The
# walk over every byte of a family file (label bytewalk) and the realistic
# families of 100,000 people (label realistic) take hours: they are left out
# unless a -L names them (-L bytewalk, -L realistic). ctest takes one -LE, so
# the caller's own are joined to that exclusion.
ctest_label_args() {
  CTEST_ARGS=()
  local skip=(bytewalk realistic) excludes=() kept=() args=("$@") i=0 arg value label
  while ((i < ${#args[@]})); do
    arg=${args[i]}
    case "$arg" in
      -L | --label-regex | -LE | --label-exclude) value=${args[i + 1]-} && ((i += 2)) ;;
      --label-regex=* | --label-exclude=*) value=${arg#*=} && ((i += 1)) ;;
      *)
        CTEST_ARGS+=("$arg") && ((i += 1))
        continue
        ;;
    esac
    case "$arg" in
      -LE | --label-exclude*) excludes+=("($value)") ;;
      *)
        CTEST_ARGS+=(-L "$value")
        kept=()
        for label in "${skip[@]}"; do [[ $value == *"$label"* ]] || kept+=("$label"); done
        skip=("${kept[@]}")
        ;;
    esac
  done
  excludes+=("${skip[@]}")
  if ((${#excludes[@]})); then
    local IFS='|'
    CTEST_ARGS+=(-LE "${excludes[*]}")
  fi
}

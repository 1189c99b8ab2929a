# setup-common.sh: shared set-up for ./play and ./check (Debian packages, CMake + Ninja build); sourced, not run.
# shellcheck shell=bash

# Debian 12 packages the build needs, one list for both scripts.
OVALUNE_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libglm-dev nlohmann-json3-dev libcli11-dev
    libbox2d-dev libbullet-dev libpng-dev libpugixml-dev libcurl4-openssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # the ad-list tests serve their documents with python3's http.server on loopback
    python3
    # desktop front end: window, GL loader, text, fonts (found through fontconfig); Mesa's software
    # GL (EGL for SDL's offscreen driver, Xvfb for the figures) so the windowed test runs on a
    # machine without a display
    libsdl2-dev libsdl2-ttf-dev libepoxy-dev libfontconfig-dev fonts-dejavu-core
    libgl1-mesa-dri libegl-mesa0 xvfb xauth fonts-noto-color-emoji
    # the fuzz targets (tools/fuzz): clang with libFuzzer and the sanitizer runtimes
    clang-14 libclang-rt-14-dev
)

# Repository root: the folder above tools/, whatever the caller's working directory.
OVALUNE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Prints the packages of OVALUNE_PACKAGES that dpkg does not list as installed, one per line.
ovalune_missing_packages() {
    local pkg
    for pkg in "${OVALUNE_PACKAGES[@]}"; do
        # A multi-arch package prints one status line per architecture; any installed one will do.
        if ! dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -qx 'install ok installed'; then
            printf '%s\n' "$pkg"
        fi
    done
}

# Installs the missing packages when running as root; otherwise prints the one command
# that installs them and exits 1. Prints nothing when everything is present.
ovalune_ensure_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "setup: dpkg-query not found (not a Debian system?); skipping the package check," \
             "CMake will name anything missing." >&2
        return 0
    fi
    local missing
    mapfile -t missing < <(ovalune_missing_packages)
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    if ((EUID == 0)); then
        echo "setup: installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update
        apt-get install -y "${missing[@]}"
    else
        echo "setup: these Debian packages are missing; install them, then run this again:" >&2
        echo "sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

# Configures and builds DIR (relative to the repository root) with CMake and Ninja on all
# cores. Extra arguments go to the configure step (for example -DOVALUNE_SANITIZE=ON).
# Returns non-zero when either step fails, also when the caller tests it with `if`.
ovalune_build() {
    local dir="$1"
    shift
    cmake -S "$OVALUNE_ROOT" -B "$OVALUNE_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
        cmake --build "$OVALUNE_ROOT/$dir" -j "$(nproc)"
}

# Builds the game alone (the executable, no tests, no benchmarks) in DIR. A folder configured
# for the first time gets neither; one that ./check configured keeps its options, and only the
# game is built.
ovalune_build_game() {
    local dir="$1"
    local options=()
    if [[ ! -f "$OVALUNE_ROOT/$dir/CMakeCache.txt" ]]; then
        options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DOVALUNE_BENCH=OFF)
    fi
    cmake -S "$OVALUNE_ROOT" -B "$OVALUNE_ROOT/$dir" -G Ninja "${options[@]}" &&
        cmake --build "$OVALUNE_ROOT/$dir" -j "$(nproc)" --target ovalune
}

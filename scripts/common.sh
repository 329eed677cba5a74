# Shared by the scripts: install what is missing, and the job count.
# Debian 12 packages, by purpose.
ZORT_BUILD_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-dejavu-core fonts-liberation
)
ZORT_TEST_PACKAGES=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
    desktop-file-utils appstream
    xvfb xauth openbox xdotool xclip x11-utils
    scdoc dpkg-dev file lintian debootstrap
)
ZORT_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

zort_install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >&2
}

zort_jobs() { nproc 2>/dev/null || echo 2; }

# Shared by the scripts: install what is missing, and the job count.
# Debian 12 packages, by purpose.
ZORT_BUILD_PACKAGES=(
    g++ cmake ninja-build pkg-config nlohmann-json3-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-dejavu-core fonts-liberation
    qt6-wayland qt6-translations-l10n scdoc
    libcurl4-openssl-dev libexpat1-dev libsecret-1-dev
)
ZORT_TEST_PACKAGES=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
    desktop-file-utils appstream locales
    xvfb xauth openbox xdotool xclip x11-utils imagemagick qt6ct
    python3-pyatspi at-spi2-core dbus weston
    man-db dpkg-dev file lintian debootstrap libicu-dev chromium poppler-utils
    gnome-keyring libsecret-tools wsjtx
)
ZORT_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The Windows window: the cross compiler, the installer maker, Wine to test
# it, and the Polish locale its tests run in.
ZORT_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 nsis zip imagemagick librsvg2-bin
    icoutils wine wine64 googletest locales
)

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

# Generates a locale (such as pl_PL.UTF-8) when it is not there yet.
zort_generate_locale() {
    local wanted="$1"
    locale -a 2>/dev/null | grep -qixF "${wanted/UTF-8/utf8}" && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Generating the locale $wanted" >&2
    $sudo sed -i "s/^# *\($wanted .*\)/\1/" /etc/locale.gen
    grep -q "^$wanted " /etc/locale.gen || echo "$wanted ${wanted#*.}" | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
}

# Said before a first build, so that a newcomer knows how long to wait:
# measured on a quiet machine of 2 cores, the packages already installed.
zort_first_build_notice() { # what how-long
    echo "Building $1 for the first time: about $2 on 2 cores; later builds take seconds." >&2
}

#!/usr/bin/env bash
# Installs the Debian packages that Quillbrook needs, asking apt only when
# something is missing. Any user may run it: it checks without root, and only
# installing needs root, through sudo for a user other than root. Building and
# running the program never need root.
#
#   install-deps.sh [program|tests|sanitizers]
#
# program (the default): what building and running the program need;
# tests: that and what the test suite and the benchmarks need;
# sanitizers: that and the clang tool chain for the sanitizer build and the
# fuzz targets.
set -euo pipefail

program_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # The window's fit to the screen asks X11 for the mouse buttons.
  libxcb1-dev
  nlohmann-json3-dev
  # The program loads libcurl4 when it sends its first request.
  libcurl4 libcurl4-openssl-dev libssl-dev ca-certificates
  libenchant-2-dev hunspell-en-us
  # Fonts: fontconfig is warmed up while the program starts.
  libfontconfig-dev
  fonts-dejavu-core fonts-noto-color-emoji
)
# The test server makes its certificates with the openssl command; the save
# tests make small btrfs and XFS disks of their own.
test_packages=(libgtest-dev libbenchmark-dev openssl btrfs-progs xfsprogs)
sanitizer_packages=(clang lld libclang-rt-14-dev)

case "${1:-program}" in
  program)
    packages=("${program_packages[@]}")
    purpose="build and run"
    ;;
  tests)
    packages=("${program_packages[@]}" "${test_packages[@]}")
    purpose="build, run and test"
    ;;
  sanitizers)
    packages=("${program_packages[@]}" "${test_packages[@]}" "${sanitizer_packages[@]}")
    purpose="build, run and test (with the sanitizers and fuzz targets)"
    ;;
  *)
    echo "usage: $0 [program|tests|sanitizers]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "Every package needed to $purpose Quillbrook is installed."
  exit 0
fi

echo "Quillbrook needs these Debian packages to $purpose, and they are missing:"
echo "  ${missing[*]}"

if ((EUID == 0)); then
  echo "Installing them."
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
  exit 0
fi

cannot_install() {
  echo "$1" >&2
  echo "Ask an administrator to install them, or install them as root:" >&2
  echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
  echo "then run this again; building and running need no root." >&2
  exit 1
}

if ! command -v sudo >/dev/null; then
  cannot_install "Installing packages needs root, and sudo is not available."
fi
echo "Installing them needs root: running apt-get through sudo, which may ask for your password."
sudo apt-get update -q || cannot_install "sudo could not run apt-get."
sudo apt-get install -y -q --no-install-recommends "${missing[@]}" \
  || cannot_install "sudo could not install them."

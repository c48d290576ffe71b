#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need,
# asking apt only when something is missing. Any user may run it: it checks
# without root, and only installing needs root, through sudo for a user
# other than root. Building and running the program never need root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  nlohmann-json3-dev
  libenchant-2-dev hunspell-en-us
  libgtest-dev libbenchmark-dev
  openssl libssl-dev ca-certificates
  xvfb xauth fonts-dejavu-core
  fonts-noto-color-emoji
  clang lld libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "Every package needed to build, run and test Quillbrook is installed."
  exit 0
fi

echo "Quillbrook needs these Debian packages to build, run and test, and they are missing:"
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

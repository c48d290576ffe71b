#!/usr/bin/env bash
# Checks that a desktop user who is not root can set up, build and run
# Quillbrook from a copy of this folder: tools/install-deps.sh asks for sudo
# only when a package is missing, says which packages and why, and says what
# to do when it cannot get root; the build and the program need no root.
# Run it as root (CI does, after the tests): it creates the unprivileged user
# quillbrook-check when there is none. The packages must already be installed.
set -euo pipefail
cd "$(dirname "$0")/.."

if ((EUID != 0)); then
  echo "Run this as root: it checks the set-up as another user, whom it may create." >&2
  exit 1
fi

user=quillbrook-check
id -u "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
work=$(runuser -u "$user" -- mktemp -d -p "$home")
trap 'rm -rf "$work"' EXIT

# The user's own copy of the source, as a clean clone holds it (no build
# folders, which may be large).
runuser -u "$user" -- mkdir "$work/src"
tar -C . --exclude='./build*' --exclude=./.git -cf - . | runuser -u "$user" -- tar -C "$work/src" -xf -

# Stand-ins for sudo and dpkg-query, each in a folder of its own put first
# on the PATH: a sudo that records being called and refuses, one that records
# and grants, and a dpkg-query that reports the emoji font as missing.
stubs=$work/stubs
runuser -u "$user" -- mkdir -p "$stubs/refusing" "$stubs/granting" "$stubs/missing" "$stubs/bare"
runuser -u "$user" -- tee "$stubs/refusing/sudo" >/dev/null <<EOF
#!/bin/bash
echo "\$*" >> "$work/sudo-calls"
echo "Sorry, user $user may not run sudo." >&2
exit 1
EOF
runuser -u "$user" -- tee "$stubs/granting/sudo" >/dev/null <<EOF
#!/bin/bash
echo "\$*" >> "$work/sudo-calls"
EOF
runuser -u "$user" -- tee "$stubs/missing/dpkg-query" >/dev/null <<'EOF'
#!/bin/bash
[[ "${!#}" == fonts-noto-color-emoji ]] && exit 1
printf 'install ok installed'
EOF
runuser -u "$user" -- ln -s "$(command -v grep)" "$stubs/bare/grep"
runuser -u "$user" -- chmod +x "$stubs/refusing/sudo" "$stubs/granting/sudo" "$stubs/missing/dpkg-query"

system_path=/usr/local/bin:/usr/bin:/bin

as_user() {
  local path=$1
  shift
  (cd "$work/src" && runuser -u "$user" -- env -i HOME="$home" LANG=C.UTF-8 PATH="$path" "$@" </dev/null)
}

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# check <case> <package set> <PATH> <expected exit status> <expected sudo calls> <expected texts...>
check() {
  local what=$1 set=$2 path=$3 want_status=$4 want_sudo=$5
  shift 5
  rm -f "$work/sudo-calls"
  local output status=0
  output=$(as_user "$path" /bin/bash tools/install-deps.sh "$set" 2>&1) || status=$?
  local sudo_calls
  sudo_calls=$(cat "$work/sudo-calls" 2>/dev/null || true)
  ((status == want_status)) || fail "$what: exit status $status, expected $want_status"
  [[ "$sudo_calls" == "$want_sudo" ]] || fail "$what: sudo calls [$sudo_calls], expected [$want_sudo]"
  local text
  for text in "$@"; do
    grep -qF -- "$text" <<<"$output" || fail "$what: no \"$text\" in its output"
  done
  echo "--- $what:"
  echo "$output"
}

check "everything installed" tests "$stubs/refusing:$system_path" 0 "" \
  "Every package needed to build, run and test Quillbrook is installed."
check "everything the program needs installed" program "$stubs/refusing:$system_path" 0 "" \
  "Every package needed to build and run Quillbrook is installed."
check "a package missing, sudo allowed" program "$stubs/missing:$stubs/granting:$system_path" 0 \
  "apt-get update -q
apt-get install -y -q --no-install-recommends fonts-noto-color-emoji" \
  "needs these Debian packages to build and run" "fonts-noto-color-emoji" "through sudo"
check "a package missing, sudo refused" tests "$stubs/missing:$stubs/refusing:$system_path" 1 "apt-get update -q" \
  "apt-get install --no-install-recommends fonts-noto-color-emoji"
check "a package missing, no sudo" sanitizers "$stubs/missing:$stubs/bare" 1 "" \
  "sudo is not available" "apt-get install --no-install-recommends fonts-noto-color-emoji"

# Building the program as that user the way tools/start.sh does, which
# builds no test or benchmark; then starting it (its start-up tests, built
# over the same folder).
echo "--- build and start as $user:"
if ! as_user "$system_path" /bin/bash -c 'tools/build.sh program >/dev/null'; then
  fail "building the program as $user"
elif [[ ! -x "$work/src/build/Quillbrook" || -e "$work/src/build/tests" || -e "$work/src/build/bench" ]]; then
  fail "tools/build.sh program built something besides the program, or not the program"
elif ! as_user "$system_path" /bin/bash -c '
    cmake -S . -B build -DQUILLBROOK_BUILD_TESTS=ON >/dev/null &&
    cmake --build build -j"$(nproc)" --target startup_tests >/dev/null &&
    QT_QPA_PLATFORM=offscreen build/tests/app/startup_tests --gtest_brief=1'; then
  fail "starting the program as $user"
fi

if ((failures)); then
  echo "$failures check(s) of the set-up as a user who is not root failed." >&2
  exit 1
fi
echo "The set-up, the build and the program work for a user who is not root."

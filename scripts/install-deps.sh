#!/usr/bin/env bash
# Installs every Debian package Lithomere needs to build, test and run.
# Idempotent: when everything is present it makes no apt call at all.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev libqscintilla2-qt6-dev
  libsqlite3-dev sqlite3 libmariadb-dev mariadb-server mariadb-client
  libssh-dev libpcre2-dev libcurl4-openssl-dev libssl-dev
  openssh-server openssh-client
  libgtest-dev libgmock-dev googletest
  xvfb xauth x11-utils libx11-dev openbox
  valgrind
  locales
)

# The command-line tests run the program under a German locale, whose decimal comma must never
# reach a number the program reads or writes.
ensure_test_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return 0
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  ensure_test_locale
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
# Package scripts must not start system services: the tests start their own private ones.
policy=/usr/sbin/policy-rc.d
created_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
  "${sudo_cmd[@]}" chmod +x "$policy"
  created_policy=1
fi
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
[ "$created_policy" -eq 0 ] || "${sudo_cmd[@]}" rm -f "$policy"
ensure_test_locale

#!/usr/bin/env bash
# scripts/setup while another install holds the package manager's lock: it says once that it
# waits, tries again until the lock is free, then installs what is missing. The package manager
# is a stand-in on PATH (dpkg-query finds one package missing; apt-get finds its lock held at its
# first two calls, as apt-get says it), and so is sleep, which returns at once: nothing waits for
# real.
set -euo pipefail
setup=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/bin"
cat >"$dir/bin/dpkg-query" <<'STANDIN'
#!/bin/sh
# dpkg-query -W -f='${Status}' <package>
[ "$3" = "cmake" ] && exit 1
printf 'install ok installed'
STANDIN
cat >"$dir/bin/apt-get" <<'STANDIN'
#!/bin/sh
echo "$*" >>"$STANDIN_LOG"
calls=$(wc -l <"$STANDIN_LOG")
if [ "$calls" -le 2 ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
STANDIN
printf '#!/bin/sh\nexec "$@"\n' >"$dir/bin/sudo"
printf '#!/bin/sh\n' >"$dir/bin/sleep"
chmod +x "$dir/bin/"*
export STANDIN_LOG="$dir/apt.log"
status=0
output=$(PATH="$dir/bin:$PATH" "$setup" 2>&1) || status=$?
fail() { echo "FAIL: $1"; echo "--- setup said:"; echo "$output"; echo "--- apt-get was called with:"; cat "$STANDIN_LOG"; exit 1; }
[ "$status" -eq 0 ] || fail "setup ended with $status"
[ "$(grep -c "waiting for it" <<<"$output")" -eq 1 ] || fail "no single line says it waits"
grep -q "^setup: installing cmake$" <<<"$output" || fail "no line names what it installs"
grep -q "Could not get lock" <<<"$output" && fail "the lock's refusal reached the output"
expected=$'update -qq\nupdate -qq\nupdate -qq\ninstall -y -qq --no-install-recommends cmake'
[ "$(cat "$STANDIN_LOG")" = "$expected" ] || fail "apt-get was not called again until the lock was free, then to install"
echo "setup waited for the lock once, then installed"

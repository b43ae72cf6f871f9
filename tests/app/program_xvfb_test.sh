#!/usr/bin/env bash
# The real program in a virtual display, with a fresh home: it starts and
# shows its window, a second instance is refused and restores the first,
# and a termination request ends it with "LOG: Stopped" and its settings.
# Usage (under xvfb-run): program_xvfb_test.sh TAVORA DATA_DIR
set -euo pipefail
tavora=$1
data=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tavora-xvfb-XXXXXX")
first=""
second=""
cleanup() {
  for pid in $second $first; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- log:" >&2; cat "$log" >&2 2>/dev/null || true; exit 1; }

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_STATE_HOME=$work/home/.local/state XDG_RUNTIME_DIR=$work/run TAVORA_DATA_DIR=$data TZ=UTC
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The log goes beside the program when that folder is writable.
log=$(dirname "$tavora")/Log/Log.txt
if [ ! -w "$(dirname "$tavora")" ]; then log=$XDG_STATE_HOME/tavora/Log/Log.txt; fi
mkdir -p "$(dirname "$log")"
start_lines=$(wc -l < "$log" 2>/dev/null || echo 0)
newlog() { tail -n +"$((start_lines + 1))" "$log" 2>/dev/null || true; }
wait_for() { # pattern, seconds
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    if newlog | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

"$tavora" "$data/Examples/Family.tv" > "$work/first.out" 2>&1 &
first=$!
wait_for "LOG: OpenDocumentFile('$data/Examples/Family.tv')" 60 || fail "the first instance did not open the planner"
# The main window is on the display, named after the planner, with the
# first run's Initial Settings dialog over it.
shown=""
for ((i = 0; i < 300; i++)); do
  tree=$(xwininfo -root -tree 2>/dev/null || true)
  if grep -qF '"Family.tv"' <<< "$tree" && grep -qF '"Initial Settings"' <<< "$tree"; then shown=1; break; fi
  sleep 0.1
done
[ -n "$shown" ] || fail "no window 'Family.tv' with 'Initial Settings' on the display"

"$tavora" > "$work/second.out" 2>&1 &
second=$!
wait_for "PROMPT: message: Tavora is already running" 60 || fail "the second instance did not say the first runs"
# The box waits for OK; ending the process stands in for the click.
kill -TERM "$second"
status=0
wait "$second" || status=$?
second=""
[ "$status" -ne 0 ] || fail "the second instance ended with status 0"
wait_for "LOG: Restore requested by another instance" 30 || fail "the first instance was not restored"

kill -TERM "$first"
status=0
wait "$first" || status=$?
first=""
[ "$status" -eq 0 ] || { cat "$work/first.out" >&2; fail "the first instance ended with status $status"; }
newlog | grep -qF "LOG: Stopped" || fail "no 'LOG: Stopped'"
values="$XDG_CONFIG_HOME/tavora/CurrentUser/Software/Brevant/Tavora 2.x/.values"
[ -f "$values" ] || fail "no settings written"
grep -qP '^dword\tMdbMonitor\t30$' "$values" || fail "the settings lack MdbMonitor"
grep -qP '^dword\tIconsOffered\t1$' "$values" || fail "the first-run dialog did not count as offered"
[ -f "$HOME/Documents/Tavora/Data/Examples/Family.tv" ] || fail "the examples were not copied"
# Started to report its first painted page, it says so and ends by itself.
status=0
timeout 60 "$tavora" --report-first-paint "$data/Examples/Business.tv" > "$work/report.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/report.out" >&2; fail "--report-first-paint ended with status $status"; }
grep -qx "first page painted" "$work/report.out" || fail "--report-first-paint did not report the painted page"
newlog | grep -E "OpenDocumentFile|PROMPT|Restore|Stopped|Ending" >&2
echo "PASS"

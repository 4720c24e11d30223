#!/usr/bin/env bash
# After the package is installed: the installed program answers --version, and a run as
# root keeps its record in the configuration folder, never in /usr/bin.
set -euo pipefail
velkarn --version | grep -qx "velkarn 1.0.0"
home=$(mktemp -d)
trap 'kill "${app:-}" "${wm:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
display=70
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
export DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run"
unset QT_QPA_PLATFORM
mkdir -m 0700 "$XDG_RUNTIME_DIR"
openbox >/dev/null 2>&1 & wm=$!
for _ in $(seq 100); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.05; done
{ printf 'ZSNES Save State File V143'; head -c 300000 /dev/zero; } > "$home/slot.zst"
velkarn "$home/slot.zst" >/dev/null 2>&1 & app=$!
# Ctrl+Q is File > Exit, which writes the record.
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Velkarn by Zorvin$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
sleep 0.5
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
wait "$app"
test "$(cat "$home/.config/velkarn/lastfile.cfg")" = "$(printf '%s\r' "$home/slot.zst")"
test ! -e /usr/bin/lastfile.cfg
echo "installed run: record in $home/.config/velkarn, nothing in /usr/bin"

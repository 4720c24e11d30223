#!/usr/bin/env bash
# After the package is installed: the installed program answers --version, and a run as
# root keeps its record in the configuration folder, never in /usr/bin.
set -euo pipefail
velkarn --version | grep -qx "velkarn 1.0.0"
# The installed thumbnailer's Exec line, as a file manager runs it.
python3 tests/app/thumbnailer.py /usr/share/thumbnailers/org.velkarn.Velkarn.thumbnailer "$(command -v velkarn)" tests/fixtures
home=$(mktemp -d)
trap 'kill "${app:-}" "${wm:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$home"' EXIT

# Xvfb picks a free display itself and says which once it accepts connections.
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$home/display" 2>/dev/null & xvfb=$!
for _ in $(seq 200); do [ -s "$home/display" ] && break; kill -0 "$xvfb" || exit 1; sleep 0.05; done
display=$(head -n 1 "$home/display")
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run"
unset QT_QPA_PLATFORM
mkdir -m 0700 "$XDG_RUNTIME_DIR"
openbox >/dev/null 2>&1 & wm=$!
for _ in $(seq 200); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.05; done
{ printf 'ZSNES Save State File V143'; head -c 300000 /dev/zero; } > "$home/slot.zst"
velkarn "$home/slot.zst" >/dev/null 2>&1 & app=$!
window=
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Velkarn by Zorvin$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || { echo "the main window did not appear" >&2; exit 1; }
# Ctrl+Q is File > Exit, which writes the record. Keys go where the input focus is, so
# they are sent only once the window has it.
for _ in $(seq 200); do
    xdotool windowactivate "$window" 2>/dev/null || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] && break
    sleep 0.05
done
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 200); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
wait "$app"
test "$(cat "$home/.config/velkarn/lastfile.cfg")" = "$(printf '%s\r' "$home/slot.zst")"
test ! -e /usr/bin/lastfile.cfg
echo "installed run: record in $home/.config/velkarn, nothing in /usr/bin"

#!/usr/bin/env bash
# The option window of kestrin.exe under Wine in an X server of its own (Xvfb): size and
# picture, its layout on a monitor of another DPI, the link's hover style, a cancelled picker by
# mouse and keyboard, closing without a choice, a completed export through the OS's pickers, an
# archive dropped on the program (its name shown, only the folder asked for), and the answer when
# there is no display at all. Runs from the window that nobody's console shows
# (output to a file, or a parent's CREATE_NO_WINDOW) end with a message box of their outcome.
# Then in a shown console of its own, the closing prompt of a command line and of a run from the
# window, and no box, none for a window closed without a choice, and Ctrl+C at the prompt; each
# with its exit status.
#   win32_window_e2e.sh <wine-run> <wine prefix> <kestrin.exe> <sample.forge> <picture.jpg> <artefact folder>
#                       <make_bench_archive.exe> <win32_probe.exe>
set -uo pipefail
wine_run=$1
prefix=$2
kestrin=$3
sample=$4
picture=$5
artefacts=$6
make_bench_archive=$7
probe=$8

# Polls wait up to 60 s: Wine starts slowly on a loaded machine.
patience=60
# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

mkdir -p "$artefacts" "$tmp/work/out"
cp "$sample" "$tmp/work/sample.forge"

console_is() { diff <(printf '%s' "$1") <(tr -d '\r' <"$tmp/out") >&2; }
banner=$'Kestrin Tool [PC]\nKestrin Team\nhttps://kestrin.example\n\n'
usage=$'\nUsage: [option] <File.forge> <OutputFolder>\nOptions: -e = Export Files\n         -i = Import Files\n         -h = This Help\n\n'

# --- Without a display: the ERROR line and the usage text, as on Linux. ------------------------
(cd "$tmp/work" && timeout 120 env -u DISPLAY -u WAYLAND_DISPLAY "$wine_run" "$prefix" "$kestrin" </dev/null >"$tmp/out" 2>>"$tmp/err")
status=$?
[ "$status" -eq 1 ] || fail "no display: exit status $status"
console_is "$banner"$'ERROR: The option window cannot be shown without a display; run the tool with its arguments instead.\n'"$usage" ||
  fail "no display: console differs"
# Wine's processes of that start know no display either: they must be gone before the next.
WINEPREFIX=$prefix timeout 60 wineserver -w || fail "Wine did not end after the start without a display"

start_x_server 1024x768

# Started in the work folder with the arguments given and standard input a pipe the test writes
# the ENTER into; the console's line ends are CR LF.
start_kestrin() {
  rm -f "$tmp/in" "$tmp/out"
  mkfifo "$tmp/in"
  exec 4<>"$tmp/in"
  # Wine's desktop process, started with the first window, keeps standard error and reports
  # there when the X server goes at the end.
  (cd "$tmp/work" && exec "$wine_run" "$prefix" "$kestrin" "$@" <"$tmp/in" >"$tmp/out" 2>>"$tmp/err") &
  kestrin_pid=$!
  window=$(eventually xdotool search --onlyvisible --name '^Kestrin Tool \[PC\]$' | head -n 1)
  [ -n "$window" ] || fail "the window did not appear"
}

# The same through a launcher that starts it with CREATE_NO_WINDOW: a console of its own that
# nobody sees, where its lines go.
start_hidden() {
  rm -f "$tmp/out"
  (cd "$tmp/work" && exec "$wine_run" "$prefix" "$probe" start-hidden "Z:${kestrin//\//\\}" </dev/null >"$tmp/out" 2>>"$tmp/err") &
  kestrin_pid=$!
  window=$(eventually xdotool search --onlyvisible --name '^Kestrin Tool \[PC\]$' | head -n 1)
  [ -n "$window" ] || fail "the window did not appear"
}

# The message box of a run's outcome: its title and texts as the probe reads them inside Wine.
box_texts() { "$wine_run" "$prefix" "$probe" texts 'Kestrin Tool [PC]' 2>>"$tmp/err" | tr -d '\r'; }
box_shown() { [ -n "$(box_texts)" ]; }
# Waits for the box, checks that it holds `message` and closes it with Return.
box_says() {
  local what=$1 message=$2 texts box
  eventually box_shown || fail "$what: no message box"
  texts=$(box_texts)
  [ "$(head -n 1 <<<"$texts")" = "Kestrin Tool [PC]" ] || fail "$what: the box is titled [$(head -n 1 <<<"$texts")]"
  grep -qxF -- "$message" <<<"$texts" || fail "$what: the box does not say [$message]: [$texts]"
  kill -0 "$kestrin_pid" 2>/dev/null || fail "$what: the program ended without waiting for its box"
  box=$(xdotool search --onlyvisible --name '^Kestrin Tool \[PC\]$' | head -n 1)
  import -window root "$artefacts/outcome-box-${what// /-}.png"
  xdotool windowfocus --sync "$box" key Return
}

# Waits for the program to end; fails unless it ends with the expected exit status (0 unless given).
ended() { ! kill -0 "$kestrin_pid" 2>/dev/null; }
expect_end() {
  local expected=${2:-0}
  eventually ended || fail "$1: the program did not end"
  wait "$kestrin_pid"
  local status=$?
  kestrin_pid=""
  exec 4>&-
  [ "$status" -eq "$expected" ] || fail "$1: exit status $status"
}

# The window's area of the screen, or a part of it (WxH+X+Y inside the window).
shot() {
  local part=${2:-${width}x${height}+0+0}
  local size=${part%%+*} offset=${part#*+}
  import -window root -crop "${size}+$((x + ${offset%%+*}))+$((y + ${offset#*+}))" +repage "$1"
}
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" != "0" ]; }

# --- The window: 460 x 215 at 96 DPI, the picture behind the controls. ------------------------
start_kestrin
eval "$(xdotool getwindowgeometry --shell "$window")"
x=$X y=$Y width=$WIDTH height=$HEIGHT
[ "$width" -eq 460 ] && [ "$height" -eq 215 ] || fail "client area is ${width}x${height}, not 460x215"
# The mouse over the picture alone, for a screenshot of the window as it stands.
xdotool mousemove "$((x + 230))" "$((y + 100))"
sleep 1
shot "$artefacts/window.png"
# Above the buttons and labels only the picture shows; decoders may round a colour differently.
convert "$picture" -crop 460x175+0+0 +repage "$tmp/picture-top.png"
shot "$tmp/window-top.png" 460x175+0+0
distance=$(compare -metric RMSE "$tmp/picture-top.png" "$tmp/window-top.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
awk -v d="$distance" 'BEGIN { exit !(d < 0.02) }' || fail "the picture is not what the window shows (RMSE $distance)"

# --- The link: bold, italic and underlined under the mouse, bold again after. ----------------
link=140x16+160+198
shot "$tmp/link-before.png" "$link"
xdotool mousemove "$((x + 230))" "$((y + 206))"
hovered() { shot "$tmp/link-hover.png" "$link" && differs "$tmp/link-before.png" "$tmp/link-hover.png"; }
eventually hovered || fail "the link does not change under the mouse"
cp "$tmp/link-hover.png" "$artefacts/link-hover.png"
xdotool mousemove "$((x + 40))" "$((y + 40))"
restored() { shot "$tmp/link-after.png" "$link" && ! differs "$tmp/link-before.png" "$tmp/link-after.png"; }
eventually restored || fail "the link keeps its hover style after the mouse left"

# --- A cancelled picker leaves the window; closing it ends the program with no prompt. --------
xdotool mousemove "$((x + 45))" "$((y + 195))" click 1
picker=$(eventually xdotool search --onlyvisible --name '^Select the FORGE file$' | head -n 1)
[ -n "$picker" ] || fail "Export did not show the archive picker"
import -window root "$artefacts/archive-picker.png"
xdotool windowfocus --sync "$picker" key Escape
picker_gone() { ! xdotool search --onlyvisible --name '^Select the FORGE file$' >/dev/null; }
eventually picker_gone || fail "the archive picker did not close"
kill -0 "$kestrin_pid" 2>/dev/null || fail "a cancelled picker ended the program"

# The keyboard alone: the button that opened a cancelled picker has the focus again, and
# Return, then keypad Enter, presses it.
for key in Return KP_Enter; do
  xdotool windowfocus --sync "$window" key "$key"
  eventually xdotool search --onlyvisible --name '^Select the FORGE file$' >/dev/null ||
    fail "$key on the focused button showed no archive picker"
  picker=$(xdotool search --onlyvisible --name '^Select the FORGE file$' | head -n 1)
  xdotool windowfocus --sync "$picker" key Escape
  eventually picker_gone || fail "the archive picker did not close after $key"
done
# --- Moved to a monitor of 144 DPI, as Windows tells it: the window takes the frame Windows
# suggests and lays its controls out half as large again, as at a start at that DPI. -------------
dpi=$("$wine_run" "$prefix" "$probe" dpi-changed 'Kestrin Tool [PC]' 144 2>>"$tmp/err" | tr -d '\r')
suggested=$(sed -n 's/^suggested //p' <<<"$dpi")
[ -n "$suggested" ] && [ "$(sed -n 's/^frame //p' <<<"$dpi")" = "0 0 $suggested" ] ||
  fail "144 DPI: the window did not take the frame Windows suggests: [$dpi]"
grep -qx 'Export 12 275 113 37' <<<"$dpi" && grep -qx 'Import 566 275 112 37' <<<"$dpi" ||
  fail "144 DPI: the buttons are not where the layout puts them at 144 DPI: [$dpi]"
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$artefacts/window-144dpi.png"
# Wine scales no frame: the client area comes out larger than the picture, and is painted all the
# same, to its far corner.
corner=$(convert "$artefacts/window-144dpi.png" -format "%[pixel:p{$((WIDTH - 1)),$((HEIGHT - 1))}]" info:)
[ "$corner" != "black" ] && [ "$corner" != "srgb(0,0,0)" ] || fail "144 DPI: the client area is not painted to its corner"

xdotool windowfocus --sync "$window" key Escape
expect_end "closing the window"
console_is "$banner" || fail "closing the window: console differs"

# --- A completed export through both pickers. ----------------------------------------------------
# A path under the work folder as Windows writes it.
windows_path() { printf 'Z:%s' "${tmp//\//\\}\\work\\${1//\//\\}"; }
# Answers the folder picker of a run with `folder` under the work folder; a screenshot keeps it.
answer_folder_picker() {
  local run=$1 folder=$2 picker
  picker=$(eventually xdotool search --onlyvisible --name '^Select the folder$' | head -n 1)
  [ -n "$picker" ] || fail "$run did not show the folder picker"
  import -window root "$artefacts/folder-picker-$run.png"
  xdotool windowfocus --sync "$picker" type --delay 20 "$(windows_path "$folder")"
  xdotool key Return
}
# Answers a run's two pickers, the archive's and the folder's, with the work folder's sample and
# out.
answer_pickers() {
  local run=$1 picker
  picker=$(eventually xdotool search --onlyvisible --name '^Select the FORGE file$' | head -n 1)
  [ -n "$picker" ] || fail "$run did not show the archive picker"
  xdotool windowfocus --sync "$picker" type --delay 20 "$(windows_path sample.forge)"
  xdotool key Return
  answer_folder_picker "$run" out
}

# Its output goes to a file, where nobody sees a prompt: the program shows its outcome in a box
# and ends once the box is closed.
start_kestrin
xdotool windowfocus --sync "$window" key space
answer_pickers Export
box_says "export to a file" "Done."
expect_end "after the export"
files=$'0-readme\n1-levels_level1.bin\n2-sounds_intro.wav\n3-m\xc3\xbasica.ogg\n4-empty'
exported=$(while IFS= read -r name; do printf 'Exporting %s.data\n' "$name"; done <<<"$files")
console_is "$banner"$'Exporting files from sample.forge to out...\n\n\n'"$exported"$'\nDone.\n\n' ||
  fail "export: console differs"
for name in $'0-readme' $'1-levels_level1.bin' $'4-empty'; do
  [ -f "$tmp/work/out/$name.data" ] || fail "export: $name.data is missing"
done

# --- An import that fails, the rebuilt archive's name taken by a folder: its ERROR line in the
# box too, then 1. The lines are in the file before the box waits. ------------------------------
mkdir "$tmp/work/sample.forge.NEW"
start_kestrin
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove "$((X + 414))" "$((Y + 195))" click 1
answer_pickers Import
eventually box_shown || fail "failed import: no message box"
error_line=$(tr -d '\r' <"$tmp/out" | grep '^ERROR: ') || fail "failed import: no ERROR line"
box_says "failed import to a file" "$error_line"
expect_end "after the failed import" 1
rmdir "$tmp/work/sample.forge.NEW"

# --- An archive dropped on kestrin.exe, as Explorer gives it: its full path, the only argument. The
# window shows its name in place of the credit line and looks as ever elsewhere; closed, nothing
# runs. Export asks only for the folder and runs; its output goes to a file, so the box follows. --
# The room of the name between the buttons in a screenshot of the window; and the window without it.
name_room() { convert "$1.png" -crop 279x15+94+186 +repage "$1-name.png"; }
outside_name_room() { convert "$1.png" -fill black -draw 'rectangle 94,186 372,200' "$1-outside.png"; }
# Shot again until drawn: the window as without an archive, outside the name's room.
drawn_as_plain() { shot "$1.png" && outside_name_room "$1" && ! differs "$tmp/plain-outside.png" "$1-outside.png"; }
cp "$artefacts/window.png" "$tmp/plain.png"
outside_name_room "$tmp/plain"
name_room "$tmp/plain"
mkdir -p "$tmp/work/games"
long_name=$(printf 'a-very-long-archive-name-%.0s' {1..8}).forge
for name in other.forge "$long_name"; do
  cp "$sample" "$tmp/work/games/$name"
  start_kestrin "$(windows_path "games/$name")"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  x=$X y=$Y
  xdotool mousemove "$((x + 230))" "$((y + 100))"
  eventually drawn_as_plain "$tmp/dropped-${name:0:20}" ||
    fail "dropped $name: the window differs from the one without an archive outside the name's room"
  cp "$tmp/dropped-${name:0:20}.png" "$artefacts/dropped-${name:0:20}.png"
  name_room "$tmp/dropped-${name:0:20}"
  differs "$tmp/plain-name.png" "$tmp/dropped-${name:0:20}-name.png" ||
    fail "dropped $name: the credit line shows in place of the name"
  xdotool windowfocus --sync "$window" key Escape
  expect_end "dropped $name, closed without a choice"
  console_is "$banner" || fail "dropped $name, closed without a choice: console differs"
done
differs "$tmp/dropped-other.forge-name.png" "$tmp/dropped-${long_name:0:20}-name.png" ||
  fail "the names of two dropped archives look the same"

mkdir -p "$tmp/work/games/out"
start_kestrin "$(windows_path games/other.forge)"
xdotool windowfocus --sync "$window" key space
folder_picker=$(eventually xdotool search --onlyvisible --name '^Select the folder$' | head -n 1)
[ -n "$folder_picker" ] || fail "dropped archive: Export did not show the folder picker"
! xdotool search --onlyvisible --name '^Select the FORGE file$' >/dev/null || fail "dropped archive: Export showed the archive picker"
answer_folder_picker dropped games/out
box_says "export of a dropped archive" "Done."
expect_end "after the export of a dropped archive"
console_is "$banner"$'Exporting files from other.forge to out...\n\n\n'"$exported"$'\nDone.\n\n' ||
  fail "export of a dropped archive: console differs"
[ -f "$tmp/work/games/out/4-empty.data" ] || fail "export of a dropped archive: 4-empty.data is missing"

# --- A launcher that starts it with CREATE_NO_WINDOW: its console is hidden, the box shows. -----
rm -rf "$tmp/work/out"
mkdir -p "$tmp/work/out"
start_hidden
xdotool windowfocus --sync "$window" key space
answer_pickers Export-hidden
box_says "export without a console window" "Done."
expect_end "after the export without a console window"
[ -f "$tmp/work/out/4-empty.data" ] || fail "export without a console window: 4-empty.data is missing"

# --- A console of its own, shown, as Explorer or a shortcut gives one (wineconsole). ------------
# Its output shows only in its window; the test reads what the program leaves and whether it
# still runs, and answers the prompt by typing into that window.
console_title='kestrin\.exe$'
start_in_console() {
  (cd "$tmp/work" && exec "$wine_run" "$prefix" wineconsole "Z:${kestrin//\//\\}" "$@" </dev/null >/dev/null 2>>"$tmp/err") &
  kestrin_pid=$!
  console=$(eventually xdotool search --onlyvisible --name "$console_title" | head -n 1)
  [ -n "$console" ] || fail "no console window appeared"
}
running() { kill -0 "$kestrin_pid" 2>/dev/null; }
# Still running a moment after its work is done: it waits for a key.
waits() { sleep 2 && running; }
press_enter() { xdotool windowfocus --sync "$1" key Return; }

# The command line: the run, then the prompt, which a key typed during the run does not answer.
# The archive of large entries, 1 GiB, takes Wine some seconds to export.
(cd "$tmp/work" && "$wine_run" "$prefix" "$make_bench_archive" large large.forge >/dev/null 2>>"$tmp/err") ||
  fail "the archive of large entries could not be made"
start_in_console -e large.forge large
press_enter "$console"
exported_large() { [ -f "$tmp/work/large/255-bench_entry00255.bin.data" ]; }
eventually exported_large || fail "console: the export did not finish"
waits || fail "console: the program ended without waiting for ENTER, or took the key typed during the run"
press_enter "$console"
expect_end "console: after ENTER"
rm -rf "$tmp/work/large" "$tmp/work/large.forge"

# Ctrl+C at the prompt ends the program with the run's status: the work was done, or failed.
for run in "-e sample.forge ctrl-c 0" "-e missing.forge ctrl-c 1"; do
  read -r option archive folder status <<<"$run"
  start_in_console "$option" "$archive" "$folder"
  waits || fail "console: $archive ended without waiting for ENTER"
  xdotool windowfocus --sync "$console" key ctrl+c
  expect_end "console: Ctrl+C at the prompt after $archive" "$status"
done

# No arguments: the window over its console. Closed without a choice, the program ends at once.
start_in_console
window=$(eventually xdotool search --onlyvisible --name '^Kestrin Tool \[PC\]$' | head -n 1)
[ -n "$window" ] || fail "console: the window did not appear"
xdotool windowfocus --sync "$window" key Escape
expect_end "console: the window closed without a choice"

# A run chosen in the window ends with the prompt, in the console brought to the front.
rm -rf "$tmp/work/out"
mkdir -p "$tmp/work/out"
start_in_console
window=$(eventually xdotool search --onlyvisible --name '^Kestrin Tool \[PC\]$' | head -n 1)
[ -n "$window" ] || fail "console: the window did not appear"
xdotool windowfocus --sync "$window" key space
answer_pickers Export
exported_all() { [ -f "$tmp/work/out/4-empty.data" ]; }
eventually exported_all || fail "console: the export from the window did not finish"
waits || fail "console: the run from the window ended without waiting for ENTER"
! box_shown || fail "console: a message box came beside the prompt"
press_enter "$console"
expect_end "console: after the run from the window"
echo "PASS"

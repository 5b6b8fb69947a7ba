#!/usr/bin/env bash
# The option window in a real X server of its own (Xvfb): size, place and picture, the name,
# icon and kind it tells the desktop, the link, cancelled pickers by mouse and keyboard, closing
# without a choice, the size at a higher desktop DPI, a completed export and import and a failed
# import with the closing prompt, answered by ENTER or by Ctrl+C, an archive dropped on the
# program (its name shown, only the folder asked for), the outcome's dialog of runs whose output
# is no terminal, GTK's chooser on a fresh account with nothing of GTK's in the console, and the
# answer when there is no display at all; each with its exit status.
#   window_e2e.sh <kestrin> <sample.forge> <picture.jpg> <artefact folder>
set -uo pipefail
kestrin=$1
sample=$2
picture=$3
artefacts=$4

# Polls wait up to 10 s.
patience=10
# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

banner=$'Kestrin Tool [PC]\nKestrin Team\nhttps://kestrin.example\n\n'
usage=$'\nUsage: [option] <File.forge> <OutputFolder>\nOptions: -e = Export Files\n         -i = Import Files\n         -h = This Help\n\n'
# Compares the console of the last start with the expected text, byte for byte.
console_is() { diff <(printf '%s' "$1") "$tmp/out" >&2; }

# --- Without a display: one ERROR line and the usage text, never FLTK's own exit. ---------------
no_display_expected="$banner"$'ERROR: The option window cannot be shown without a display; run the tool with its arguments instead.\n'"$usage"
for environment in "-u DISPLAY -u WAYLAND_DISPLAY" "-u WAYLAND_DISPLAY DISPLAY=:4095" "-u DISPLAY WAYLAND_DISPLAY=wayland-0"; do
  # shellcheck disable=SC2086  # the options are words of env's command line
  (cd "$tmp" && timeout 10 env $environment "$kestrin" </dev/null >"$tmp/out")
  status=$?
  [ "$status" -eq 1 ] || fail "no display ($environment): exit status $status"
  console_is "$no_display_expected" || fail "no display ($environment): console differs"
done
# An archive dropped on the program asks for the window too.
(cd "$tmp" && timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY "$kestrin" "$sample" </dev/null >"$tmp/out")
status=$?
[ "$status" -eq 1 ] || fail "dropped archive, no display: exit status $status"
console_is "$no_display_expected" || fail "dropped archive, no display: console differs"

# --- Without its window program beside it: one ERROR line and the usage text. -------------------
mkdir -p "$tmp/alone"
cp "$kestrin" "$tmp/alone/kestrin"
(cd "$tmp" && timeout 10 env DISPLAY=:4095 "$tmp/alone/kestrin" </dev/null >"$tmp/out")
status=$?
[ "$status" -eq 1 ] || fail "no window program: exit status $status"
console_is "$banner"'ERROR: Cannot start the option window "'"$tmp/alone/kestrin-window"$'". No such file or directory\n'"$usage" ||
  fail "no window program: console differs"

# --- An X server of our own. --------------------------------------------------------------------
screen_width=1024
screen_height=768
start_x_server "${screen_width}x${screen_height}"
unset WAYLAND_DISPLAY
export NO_AT_BRIDGE=1

# FLTK's own chooser, pinned through FLTK's per-user preferences in a home of the test's own.
mkdir -p "$tmp/home/.fltk/fltk.org" "$tmp/bin" "$tmp/work"
printf '; FLTK preferences file format 1.0\n; vendor: fltk.org\n; application: fltk\n\n[./options]\n\nFNFCUsesGTK:0\n' \
  >"$tmp/home/.fltk/fltk.org/fltk.prefs"
# The desktop's opener, replaced by one that notes what it was asked to open.
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >"%s/opened"\n' "$tmp" >"$tmp/bin/xdg-open"
chmod +x "$tmp/bin/xdg-open"
cp "$sample" "$tmp/work/sample.forge"
mkdir -p "$tmp/work/games"
cp "$sample" "$tmp/work/games/other.forge"

# Started in the work folder, which is where FLTK's chooser opens, with the home given (the one
# that pins FLTK's chooser by default) and the arguments given, in a terminal of its own as the
# desktop entry starts it; the test types into the terminal through a pipe. The terminal neither
# echoes nor turns line ends into CR LF, so that its output, everything the programs write, reads
# as the program wrote it.
#   start_kestrin [HOME [ARGUMENT...]]
start_kestrin() {
  local home=${1:-$tmp/home}
  rm -f "$tmp/in" "$tmp/out"
  mkfifo "$tmp/in"
  exec 4<>"$tmp/in"
  (cd "$tmp/work" && exec env HOME="$home" PATH="$tmp/bin:$PATH" \
    script -qfec "stty -echo -onlcr; exec $(printf '%q ' "$kestrin" "${@:2}")" /dev/null <"$tmp/in" >"$tmp/out" 2>"$tmp/err") &
  kestrin_pid=$!
}
# The window program, started by the program in the terminal.
window_program_pid() { pgrep -f "^$(dirname "$kestrin")/kestrin-window "; }

# Waits for the program to end; fails unless it ends with the expected exit status (0 unless given).
finish_kestrin() {
  local what=$1 expected=${2:-0}
  running() { kill -0 "$kestrin_pid" 2>/dev/null; }
  stopped() { ! running; }
  eventually stopped || fail "$what: the program did not end"
  wait "$kestrin_pid"
  local status=$?
  kestrin_pid=""
  exec 4>&-
  [ "$status" -eq "$expected" ] || fail "$what: exit status $status"
}

window_named() { xdotool search --name "$1" 2>/dev/null | head -n 1; }
window_shown() { [ -n "$(window_named "$1")" ]; }
window_gone() { ! window_shown "$1"; }
# Sets $window to the window of that name once it is shown.
wait_window() {
  eventually window_shown "$1" || fail "no window named $1"
  window=$(window_named "$1")
}
# Without a window manager nobody gives a new window the keyboard: the test does, as one would.
focus() { timeout 10 xdotool windowfocus --sync "$1" || fail "window $1 did not take the keyboard"; }
main_title='^Kestrin Tool \[PC\]$'
archive_title='^Select the FORGE file$'
folder_title='^Select the folder$'

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
click_export() { click "$1" 45 195; }
click_import() { click "$1" 414 195; }

# FLTK's chooser opens with its file-name field active and holding the working folder: the
# typed name completes the path. A typed folder name and ENTER go into the folder; a second
# ENTER chooses it.
type_into_picker() {
  local picker
  wait_window "$1"
  picker=$window
  focus "$picker"
  shift
  xdotool type --delay 10 "$1"
  shift
  xdotool key "$@"
}
cancel_picker() {
  local picker
  wait_window "$1"
  picker=$window
  focus "$picker"
  xdotool key Escape
  eventually window_gone "$1" || fail "the picker $1 stayed after Escape"
}

# --- The window: size, place, picture, link, cancelled pickers, closed without a choice. ----
start_kestrin
wait_window "$main_title"
main=$window
geometry=$(xdotool getwindowgeometry "$main")
expected_place="$(((screen_width - 460) / 2)),$(((screen_height - 215) / 2))"
grep -q "Geometry: 460x215" <<<"$geometry" || fail "window geometry: $geometry"
grep -q "Position: $expected_place " <<<"$geometry" || fail "window not centred at $expected_place: $geometry"

mkdir -p "$artefacts"
shot() { import -window "$main" "$artefacts/$1.png"; }
shot option-window
# Above the controls (the top WxH) the screenshot shows the built-in picture at the window's
# size, up to differences of JPEG decoding and scaling.
shows_picture() {
  local screenshot=$1 window_size=$2 top=$3 difference
  convert "$artefacts/$screenshot.png" -crop "$top+0+0" +repage "$tmp/shown-picture.png"
  convert "$picture" -resize "$window_size!" -crop "$top+0+0" +repage "$tmp/built-picture.png"
  difference=$(compare -metric RMSE "$tmp/shown-picture.png" "$tmp/built-picture.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
  awk -v d="$difference" 'BEGIN { exit !(d < 0.02) }' || fail "$screenshot: the picture differs from $picture (RMSE $difference)"
}
shows_picture option-window 460x215 460x175

# The link region, compared pixel for pixel: changed while the mouse is over it, as before after.
link_region() { convert "$artefacts/$1.png" -crop 200x15+130+199 +repage "$tmp/$1-link.png"; }
link_pixels_differ() { [ "$(compare -metric AE "$tmp/$1-link.png" "$tmp/$2-link.png" null: 2>&1)" != 0 ]; }
link_region option-window
xdotool mousemove --window "$main" 230 206
hover_drawn() { shot option-window-hover && link_region option-window-hover && link_pixels_differ option-window option-window-hover; }
eventually hover_drawn || fail "the link looks the same with the mouse over it"
xdotool mousemove --window "$main" 230 100
left_drawn() { shot option-window-left && link_region option-window-left && ! link_pixels_differ option-window option-window-left; }
eventually left_drawn || fail "the link does not look as before once the mouse has left it"

click "$main" 230 206
opened() { [ -s "$tmp/opened" ]; }
eventually opened || fail "the link opened nothing"
[ "$(cat "$tmp/opened")" = "https://kestrin.example" ] || fail "the link opened [$(cat "$tmp/opened")]"

# What the desktop knows the window by: its class, its icon, and its kind, a dialog.
# The icon's first two numbers are its width and height.
properties=$(xprop -id "$main" -f _NET_WM_ICON 32c ' = $0 x $1' WM_CLASS _NET_WM_WINDOW_TYPE _NET_WM_ICON)
grep -qx 'WM_CLASS(STRING) = "kestrin", "Kestrin"' <<<"$properties" || fail "window class: $properties"
grep -qx '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' <<<"$properties" || fail "window type: $properties"
grep -qx '_NET_WM_ICON(CARDINAL) = 256 x 256' <<<"$properties" || fail "window icon: $properties"

# The keyboard alone: Return presses the focused button, Export at the start; after a
# cancelled picker the focus is back on it, and keypad Enter presses it again.
for key in Return KP_Enter; do
  focus "$main"
  xdotool key "$key"
  eventually window_shown "$archive_title" || fail "$key on the focused button showed no archive picker"
  cancel_picker "$archive_title"
done

# The pickers start in the working folder, and once an archive is picked, in its folder: the
# second archive picker finds other.forge by its bare name.
click_export "$main"
cancel_picker "$archive_title"
click_import "$main"
type_into_picker "$archive_title" games/other.forge Return
cancel_picker "$folder_title"
click_export "$main"
type_into_picker "$archive_title" other.forge Return
cancel_picker "$folder_title"
window_shown "$main_title" || fail "the window closed after cancelled pickers"
kill -0 "$kestrin_pid" || fail "the program ended after cancelled pickers"

focus "$main"
xdotool key Escape
finish_kestrin "closed without a choice"
console_is "$banner" || fail "closed without a choice: the console holds more than the banner"

# At a desktop DPI of 144 (Xft.dpi) the window and everything in it is half as large again.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.dpi:\t144\n'
start_kestrin
wait_window "$main_title"
main=$window
geometry=$(xdotool getwindowgeometry "$main")
grep -q "Geometry: 690x323" <<<"$geometry" || fail "window geometry at 144 DPI: $geometry"
shot option-window-144dpi
shows_picture option-window-144dpi 690x323 690x262
focus "$main"
xdotool key Escape
finish_kestrin "closed at 144 DPI"
xprop -root -remove RESOURCE_MANAGER

# A window program that dies is reported, not taken for a window closed without a choice.
start_kestrin
wait_window "$main_title"
kill -KILL "$(window_program_pid)"
finish_kestrin "window program killed" 1
console_is "$banner"$'ERROR: The option window ended unexpectedly.\n'"$usage" || fail "window program killed: console differs"

# --- Completed runs: the same console lines as the command line, then the prompt. -------------
prompted() { grep -q '^Press ENTER to exit\.$' "$tmp/out"; }
# The prompt answered as the user may: ENTER, or Ctrl+C, which the terminal turns into SIGINT and
# which keeps the run's exit status all the same.
answer_prompt() {
  case $1 in
    enter) echo >&4 ;;
    ctrl+c) printf '\003' >&4 ;;
  esac
}
# Each is first run from the command line with the paths the pickers give, for the reference.
complete_run() {
  local button=$1 option=$2 result=$3 answer=$4
  (cd "$tmp/work" && "$kestrin" "$option" "$tmp/work/sample.forge" "$tmp/work/out/") >"$tmp/expected" </dev/null
  cp -r "$tmp/work/$result" "$tmp/reference"
  rm -rf "${tmp:?}/work/$result"
  mkdir -p "$tmp/work/out"
  printf '\nPress ENTER to exit.\n' >>"$tmp/expected"

  start_kestrin
  wait_window "$main_title"
  main=$window
  "click_$button" "$main"
  type_into_picker "$archive_title" sample.forge Return
  type_into_picker "$folder_title" out Return Return
  eventually prompted || fail "$button: no closing prompt"
  # Neither the option window nor a dialog with the outcome: the terminal shows it.
  window_gone "$main_title" || fail "$button: a window is shown at the prompt"
  kill -0 "$kestrin_pid" 2>/dev/null || fail "$button: the program did not wait for ENTER"
  answer_prompt "$answer"
  finish_kestrin "$button, answered by $answer"
  diff "$tmp/expected" "$tmp/out" >&2 || fail "$button: console differs from the command line's"
  diff -r "$tmp/reference" "$tmp/work/$result" >&2 || fail "$button: output differs from the command line's"
  rm -rf "$tmp/reference"
}
complete_run export -e out enter
complete_run import -i sample.forge.NEW ctrl+c

# --- A run that fails: its ERROR line, the prompt, then the run's exit status, Ctrl+C or not. ---
rm -f "$tmp/work/sample.forge.NEW"
mkdir "$tmp/work/sample.forge.NEW"
for answer in enter ctrl+c; do
  start_kestrin
  wait_window "$main_title"
  click_import "$window"
  type_into_picker "$archive_title" sample.forge Return
  type_into_picker "$folder_title" out Return Return
  eventually prompted || fail "failed import: no closing prompt"
  answer_prompt "$answer"
  finish_kestrin "failed import, answered by $answer" 1
  grep -q '^ERROR: ' "$tmp/out" || fail "failed import: no ERROR line"
done

# --- An archive dropped on the program, or opened with it from a file manager: its name in place
# of the credit line, the window as ever elsewhere; closed, nothing runs. Export asks only for the
# folder, which the picker shows beside the archive, and runs as the command line does. --------
# What the tool gave the window program to show: the form's texts, then the archive's path and name.
window_shows() {
  local shown
  shown=$(tr '\0' '\n' <"/proc/$(window_program_pid)/cmdline" | tail -n +2)
  [ "$shown" = $'Kestrin Tool [PC]\nKestrin Team\nhttps://kestrin.example\n'"$1"$'\n'"$2" ] ||
    fail "dropped $2: the window program was given [$shown]"
}
# The room of the name between the buttons, in a screenshot; and the screenshot without it.
name_room() { convert "$artefacts/$1.png" -crop 279x15+94+186 +repage "$tmp/$1-name.png"; }
outside_name_room() { convert "$artefacts/$1.png" -fill black -draw 'rectangle 94,186 372,200' "$tmp/$1-outside.png"; }
same_pixels() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
# Shot again until drawn: the window as without an archive, outside the name's room.
drawn_as_plain() { shot "$1" && outside_name_room "$1" && same_pixels "$tmp/option-window-outside.png" "$tmp/$1-outside.png"; }
outside_name_room option-window
name_room option-window
long_name=$(printf 'a-very-long-archive-name-%.0s' {1..8}).forge
cp "$sample" "$tmp/work/games/$long_name"
for name in other.forge "$long_name"; do
  start_kestrin "$tmp/home" "$tmp/work/games/$name"
  wait_window "$main_title"
  main=$window
  window_shows "$tmp/work/games/$name" "$name"
  # The mouse over the picture alone, as for the first screenshot.
  xdotool mousemove --window "$main" 230 100
  eventually drawn_as_plain "dropped-${name:0:20}" ||
    fail "dropped $name: the window differs from the one without an archive outside the name's room"
  name_room "dropped-${name:0:20}"
  ! same_pixels "$tmp/option-window-name.png" "$tmp/dropped-${name:0:20}-name.png" ||
    fail "dropped $name: the credit line shows in place of the name"
  focus "$main"
  xdotool key Escape
  finish_kestrin "dropped $name, closed without a choice"
  console_is "$banner" || fail "dropped $name, closed without a choice: the console holds more than the banner"
done
! same_pixels "$tmp/dropped-other.forge-name.png" "$tmp/dropped-${long_name:0:20}-name.png" ||
  fail "the names of two dropped archives look the same"

mkdir -p "$tmp/work/games/out"
(cd "$tmp/work" && "$kestrin" -e "$tmp/work/games/other.forge" "$tmp/work/games/out/") >"$tmp/expected" </dev/null
printf '\nPress ENTER to exit.\n' >>"$tmp/expected"
mv "$tmp/work/games/out" "$tmp/reference"
mkdir -p "$tmp/work/games/out"
start_kestrin "$tmp/home" "$tmp/work/games/other.forge"
wait_window "$main_title"
click_export "$window"
wait_window "$folder_title"
window_gone "$archive_title" || fail "dropped archive: Export showed the archive picker"
# The folder picker opens in the archive's folder, where "out" is.
type_into_picker "$folder_title" out Return Return
eventually prompted || fail "dropped archive: no closing prompt"
answer_prompt enter
finish_kestrin "dropped archive, exported"
diff "$tmp/expected" "$tmp/out" >&2 || fail "dropped archive: console differs from the command line's"
diff -r "$tmp/reference" "$tmp/work/games/out" >&2 || fail "dropped archive: output differs from the command line's"
rm -rf "$tmp/reference"

# --- Without a terminal (started from a file manager, or with its output in a file) nobody sees
# the lines: the outcome shows in a dialog of the window program, which the user closes. --------
start_kestrin_without_terminal() {
  rm -f "$tmp/out"
  (cd "$tmp/work" && exec env HOME="$tmp/home" "$kestrin" </dev/null >"$tmp/out" 2>"$tmp/err") &
  kestrin_pid=$!
}
# The dialog's title, and what the tool gave it to show: its kind, and the run's last word, its
# ERROR line or "Done.".
outcome_shown() {
  local what=$1 kind=$2 message=Done.
  # The run's lines are written before the dialog waits, and the option window is gone by then.
  run_ended() { grep -qx 'Done\.' "$tmp/out"; }
  eventually run_ended || fail "$what: the run did not end"
  if [ "$kind" = --failed ]; then
    message=$(grep '^ERROR: ' "$tmp/out") || fail "$what: no ERROR line"
  fi
  wait_window "$main_title"
  shown=$(tr '\0' '\n' <"/proc/$(window_program_pid)/cmdline" | tail -n +2)
  [ "$shown" = "$kind"$'\n'"Kestrin Tool [PC]"$'\n'"$message" ] || fail "$what: the dialog shows [$shown]"
  import -window "$window" "$artefacts/outcome-${kind#--}.png"
  kill -0 "$kestrin_pid" 2>/dev/null || fail "$what: the program ended without waiting for the dialog"
  focus "$window"
  xdotool key Return
}
start_kestrin_without_terminal
wait_window "$main_title"
click_import "$window"
type_into_picker "$archive_title" sample.forge Return
type_into_picker "$folder_title" out Return Return
outcome_shown "failed import without a terminal" --failed
finish_kestrin "failed import without a terminal" 1
rmdir "$tmp/work/sample.forge.NEW"
start_kestrin_without_terminal
wait_window "$main_title"
click_export "$window"
type_into_picker "$archive_title" sample.forge Return
type_into_picker "$folder_title" out Return Return
outcome_shown "export without a terminal" --done
finish_kestrin "export without a terminal"

# --- GTK's chooser, FLTK's choice where GTK is installed, on an account as fresh as a new user's:
# GTK's complaints about its recently-used files stay out of the console. ------------------------
if grep -q 'libgtk-x11-2\.0\.so\.0 ' <<<"$(/sbin/ldconfig -p)"; then
  mkdir "$tmp/fresh-home"
  start_kestrin "$tmp/fresh-home"
  wait_window "$main_title"
  click_export "$window"
  wait_window "$archive_title"
  picker=$window
  gtk_loaded() { grep -q libgtk-x11-2 "/proc/$(window_program_pid)/maps"; }
  gtk_loaded || fail "GTK's chooser: FLTK shows a chooser of its own"
  focus "$picker"
  # GTK's location entry swallows the keys typed while it opens.
  xdotool key ctrl+l
  sleep 1
  xdotool type --delay 50 "$tmp/work/sample.forge"
  xdotool key Return
  cancel_picker "$folder_title"
  focus "$(window_named "$main_title")"
  xdotool key Escape
  finish_kestrin "GTK's chooser"
  console_is "$banner" || fail "GTK's chooser: the console holds more than the banner"
else
  echo "SKIP: GTK 2 is not installed; FLTK's own chooser is the only one (scripts/setup installs GTK)"
fi

echo "option window: all checks passed; screenshots in $artefacts"

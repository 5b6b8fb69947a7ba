#!/usr/bin/env bash
# Unpacks each download that scripts/package wrote into a fresh folder and runs it as a user
# would, from a working folder of its own: export and import of an archive of every layout, checked
# byte for byte, and nothing written into the unpacked programs' folders. Also checks what each
# download holds beside the programs, the user's guide in each, the Debian package's fields and
# files and lintian's verdict
# on it (where lintian is installed), the version strings of kestrin.exe, the hardening of every
# program, and that `cmake --install` lays out the same tree as the package.
#
#   package_test.sh DIST PACKAGE_FIXTURE WINE_PREFIX LINUX_BUILD WINDOWS_BUILD
#
# DIST holds the downloads, PACKAGE_FIXTURE is the built tests/package/package_fixture,
# WINE_PREFIX a Wine prefix for kestrin.exe (made on first use), LINUX_BUILD and WINDOWS_BUILD the
# build folders that the tarball and the zip came from, whose programs still have their symbols.
set -uo pipefail
[ $# -eq 5 ] || { echo "usage: package_test.sh DIST PACKAGE_FIXTURE WINE_PREFIX LINUX_BUILD WINDOWS_BUILD" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$(realpath "$1")
fixture_program=$(realpath "$2")
wine_prefix=$(realpath -m "$3")
linux_build=$(realpath "$4")
windows_build=$(realpath "$5")

version=$(sed -n 's/^project(Kestrin VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
release_date=$(sed -n 's/^set(KESTRIN_RELEASE_DATE \([0-9-]*\))$/\1/p' "$root/CMakeLists.txt")
layouts=(v25 v25-ac1 v26 v27 v28 v29)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
# check DESCRIPTION COMMAND...: one check, counted; a failure is reported and the test goes on.
check() {
  local description=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $description"
  fi
}

# Every path under a folder with its type, size, mode, link target, time and content.
listing() {
  (cd "$1" && find . -printf '%p %y %s %m %l %T@\n' | sort && find . -type f -exec sha256sum {} + | sort)
}

same_names() { [ "$(cd "$1" && find . | sort)" = "$2" ]; }
equal_text() { [ "$1" = "$2" ]; }
has_line() { grep -qxF -- "$2" <<<"$1"; }
lacks_text() { ! grep -qF -- "$2" <<<"$1"; }
has_text() { grep -qF -- "$2" <<<"$1"; }
ends_well() { has_line "$1" "Done." && lacks_text "$1" "ERROR: "; }
# Not through a pipe: grep -q ends at the first match, and objdump, cut off, would fail the pipe.
needs_no_library() { ! grep -q NEEDED <<<"$(objdump -p "$1")"; }
needs_libraries() { ! needs_no_library "$1"; }
# The man page's title line names the version and its release date.
man_page_dated() { has_line "$1" ".TH KESTRIN 1 \"$release_date\" \"Kestrin $version\" \"User Commands\""; }
# A text file whose lines all end with CR LF and which is `original` apart from the CRs.
crlf_copy_of() { ! grep -qv $'\r$' "$1" && cmp -s <(tr -d '\r' <"$1") "$2"; }
# The manifest, icon and version resource of a kestrin.exe, as the Windows build's test reads them.
exe_resources_hold() { "$root/tests/dialog/win32_resources.sh" x86_64-w64-mingw32-windres "$1" "$version" >/dev/null; }
# lintian's tags of at least warning level, shown when there are any.
lintian_clean() {
  local tags
  tags=$(lintian --fail-on error,warning "$1" 2>/dev/null) && return
  echo "$tags"
  return 1
}
# lintian's hardening tags, of any level, shown when there are any.
lintian_finds_hardening() {
  local tags
  tags=$(lintian -I "$1" 2>/dev/null | grep ': hardening-') || return 0
  echo "$tags"
  return 1
}

# The hardening read from the programs. Loaded at a random address: a position-independent
# executable, static or not; its relocated data read-only before main (RELRO and BIND_NOW).
is_pie() { [ "$(readelf -h "$1" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p')" = DYN ] && has_text "$(readelf -d "$1")" "PIE"; }
binds_now() { grep -q 'FLAGS_1.*NOW' <<<"$(readelf -d "$1")"; }
has_relro() { has_text "$(readelf -l "$1")" GNU_RELRO; }
imports_stack_check() { has_text "$(nm -D --undefined-only "$1")" " __stack_chk_fail"; }
# Whether the program's own code, in the namespace kestrin, calls a function matching `callee`:
# read from a program with its symbols, disassembled by `objdump`.
own_code_calls() {
  local objdump=$1 program=$2 callee=$3
  "$objdump" -d --no-show-raw-insn "$program" | awk -v callee="$callee" '
    /^[0-9a-f]+ <.*>:$/ { own = ($2 ~ /^<_ZNK?7kestrin/) }
    own && /call/ && $0 ~ callee { found = 1 }
    END { exit !found }'
}
stack_canary_call='<__stack_chk_fail(@plt)?>'
fortified_call='<__[a-z_]+_chk(@plt)?>'
# Windows: loaded at a random address, also above 4 GiB, and no data executed; relocations kept.
exe_characteristics() {
  local headers
  headers=$(x86_64-w64-mingw32-objdump -p -h "$1")
  has_text "$headers" HIGH_ENTROPY_VA && has_text "$headers" DYNAMIC_BASE && has_text "$headers" NX_COMPAT &&
    has_text "$headers" " .reloc "
}
hardened_elf() {
  local label=$1 program=$2
  check "$label: $(basename "$program") is a position-independent executable" is_pie "$program"
  check "$label: $(basename "$program") binds its symbols at load (BIND_NOW)" binds_now "$program"
  check "$label: $(basename "$program") has its relocations read-only (RELRO)" has_relro "$program"
}
# The package that installed a library, under either name that a merged /usr gives it.
package_of() {
  local candidate
  for candidate in "$1" "/usr$1" "${1#/usr}"; do
    dpkg -S "$candidate" 2>/dev/null | head -1 | cut -d: -f1 && return
  done
}
# The user's guide tells of the option window, dropping an archive, listing, chosen entries, the
# .NEW archive, the import's account, the exit statuses and interrupts: a phrase of each.
guide_points=("option window" "Dropping an archive" "kestrin -l" "Chosen entries" "data.forge.NEW"
  "entries taken from files" "Exit status" "Ctrl+C")
tells_of_every_point() {
  local label=$1 guide=$2 point
  for point in "${guide_points[@]}"; do
    check "$label tells of: $point" grep -qF -- "$point" "$guide"
  done
}
is_png() { [ -f "$1" ] && [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]; }

# Export and import of every layout with the program given, in a working folder of its own.
round_trips() {
  local label=$1
  shift
  local run="$work/run-$label"
  mkdir "$run"
  "$fixture_program" "$run"
  local layout output status
  for layout in "${layouts[@]}"; do
    # The program's exit status comes through the pipe by pipefail.
    output=$(cd "$run" && "$@" -e "$layout.forge" "$layout.out" 2>&1 | tr -d '\r')
    status=$?
    check "$label $layout: export exits with 0 (got $status)" equal_text "$status" 0
    check "$label $layout: export ends with Done. and prints no error" ends_well "$output"
    check "$label $layout: the exported files are the entries" diff -r "$run/$layout.expected" "$run/$layout.out"

    output=$(cd "$run" && "$@" -i "$layout.forge" "$layout.out" 2>&1 | tr -d '\r')
    status=$?
    check "$label $layout: import exits with 0 (got $status)" equal_text "$status" 0
    check "$label $layout: import ends with Done. and prints no error" ends_well "$output"
    check "$label $layout: the archive rebuilt from unchanged files is the source" cmp "$run/$layout.forge.NEW" "$run/$layout.forge"

    cp "$run/$layout.changed/"* "$run/$layout.out/"
    (cd "$run" && "$@" -i "$layout.forge" "$layout.out" >/dev/null 2>&1)
    check "$label $layout: the archive rebuilt with a changed file holds it" cmp "$run/$layout.forge.NEW" "$run/$layout.changed.forge"
  done
}

# The Readme.txt shipped is the one the program writes beside itself when it is missing.
shipped_readme_is_written_one() {
  local label=$1 shipped=$2 program=$3
  shift 3
  local fresh="$work/fresh-$label"
  mkdir "$fresh"
  cp "$program" "$fresh/"
  (cd "$work" && "$@" "$fresh/$(basename "$program")" -h - - >/dev/null 2>&1)
  check "$label: the shipped Readme.txt is the one the program writes" cmp "$shipped" "$fresh/Readme.txt"
}

# Without a display the tool starts kestrin-window from its own folder, which says so.
window_program_found() {
  local label=$1 program=$2
  local output
  output=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$program" </dev/null 2>&1)
  check "$label: the option window program starts and finds no display" has_text "$output" "without a display"
}

# A Linux download run as a user runs it, through `command`: the round trips and the window
# program found, nothing written into the unpacked `tree`, and the shipped Readme.txt the one
# that `program`, the file behind the command, writes.
runs_as_unpacked() {
  local label=$1 tree=$2 command=$3 readme=$4 program=$5
  local before
  before=$(listing "$tree")
  round_trips "$label" "$command"
  window_program_found "$label" "$command"
  check "$label: the runs wrote nothing into the unpacked tree" equal_text "$(listing "$tree")" "$before"
  shipped_readme_is_written_one "$label" "$readme" "$program"
}

tarball="$dist/kestrin-$version-linux-x86_64.tar.gz"
deb="$dist/kestrin_${version}_amd64.deb"
zip="$dist/kestrin-$version-windows-x64.zip"
for download in "$tarball" "$deb" "$zip"; do
  check "$(basename "$download") is there" test -f "$download"
done

# The Linux tarball: one folder.
if [ -f "$tarball" ]; then
  mkdir "$work/tar"
  tar -xzf "$tarball" -C "$work/tar"
  folder="$work/tar/kestrin-$version-linux-x86_64"
  check "tarball: one folder with the programs, Readme.txt, README.md, kestrin.1 and LICENSE" same_names "$work/tar" \
    "$(printf '%s\n' . ./kestrin-$version-linux-x86_64 \
      ./kestrin-$version-linux-x86_64/{LICENSE,README.md,Readme.txt,kestrin,kestrin-window,kestrin.1} | sort)"
  check "tarball: kestrin needs no shared library" needs_no_library "$folder/kestrin"
  # The developers' README needs the source tree; the user's one only what the folder holds.
  check "tarball: README.md is the user's guide" cmp "$folder/README.md" "$root/package/README.md"
  tells_of_every_point "tarball: README.md" "$folder/README.md"
  for tree_folder in scripts/ samples/; do
    check "tarball: README.md names no $tree_folder" lacks_text "$(cat "$folder/README.md")" "$tree_folder"
  done
  check "tarball: the man page names version $version of $release_date" man_page_dated "$(cat "$folder/kestrin.1")"
  hardened_elf tarball "$folder/kestrin"
  hardened_elf tarball "$folder/kestrin-window"
  check "tarball: kestrin-window has stack canaries" imports_stack_check "$folder/kestrin-window"
  # The static kestrin holds the C library's own checks: the program's code tells, in its build.
  check "tarball: kestrin's own code has stack canaries" own_code_calls objdump "$linux_build/kestrin" "$stack_canary_call"
  check "tarball: kestrin's own code has fortified copies" own_code_calls objdump "$linux_build/kestrin" "$fortified_call"
  runs_as_unpacked tar "$work/tar" "$folder/kestrin" "$folder/Readme.txt" "$folder/kestrin"
fi

# The Debian package: its fields, its files, and the programs run through /usr/bin/kestrin.
if [ -f "$deb" ]; then
  check "deb: Package is kestrin" equal_text "$(dpkg-deb -f "$deb" Package)" kestrin
  check "deb: Version is $version" equal_text "$(dpkg-deb -f "$deb" Version)" "$version"
  check "deb: Architecture is amd64" equal_text "$(dpkg-deb -f "$deb" Architecture)" amd64
  mkdir "$work/deb"
  dpkg-deb -x "$deb" "$work/deb"
  programs=("$work/deb/usr/lib/kestrin/kestrin" "$work/deb/usr/lib/kestrin/kestrin-window")
  # Debian links against its shared libraries; the static kestrin is the tarball's.
  check "deb: kestrin is linked dynamically" needs_libraries "${programs[0]}"
  # The packages of the libraries that the programs load, found apart from dpkg-shlibdeps.
  library_packages=$(for program in "${programs[@]}"; do
    objdump -p "$program" | awk '/NEEDED/ {print $2}' | while read -r library; do
      path=$(ldd "$program" | awk -v name="$library" '$1 == name {print $3}')
      package_of "$path"
    done
  done | sort -u)
  depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort -u)
  check "deb: the packages of the programs' libraries are found" test -n "$library_packages"
  check "deb: Depends names those packages ($(echo $depends))" equal_text "$depends" "$library_packages"
  check "deb: the programs and Readme.txt in /usr/lib/kestrin" same_names "$work/deb/usr/lib/kestrin" \
    "$(printf '%s\n' . ./Readme.txt ./kestrin ./kestrin-window | sort)"
  check "deb: /usr/bin/kestrin is a relative link to /usr/lib/kestrin/kestrin" \
    equal_text "$(readlink "$work/deb/usr/bin/kestrin")" ../lib/kestrin/kestrin
  man=$(zcat "$work/deb/usr/share/man/man1/kestrin.1.gz" 2>/dev/null)
  check "deb: the man page names version $version of $release_date" man_page_dated "$man"
  for section in SYNOPSIS OPTIONS FILES "EXIT STATUS"; do
    check "deb: the man page has $section" has_line "$man" ".SH $section"
  done
  desktop="$work/deb/usr/share/applications/kestrin.desktop"
  check "deb: the desktop entry is there" test -f "$desktop"
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon_name=$(sed -n 's/^Icon=//p' "$desktop")
  check "deb: the desktop entry starts /usr/bin/$exec_name" test -L "$work/deb/usr/bin/$exec_name"
  check "deb: the desktop entry runs in a terminal" grep -qx Terminal=true "$desktop"
  # A file manager's "Open With" hands over the one file, which opens the window with it chosen.
  check "deb: the desktop entry takes a file" grep -qE '^Exec=[^ ]+ %f$' "$desktop"
  check "deb: the desktop entry's icon is a PNG image" is_png "$work/deb/usr/share/icons/hicolor/256x256/apps/$icon_name.png"
  # The changelog's one entry: this version, signed on its release date.
  changelog=$(zcat "$work/deb/usr/share/doc/kestrin/changelog.gz" 2>/dev/null)
  check "deb: the changelog's entry is version $version" equal_text "$(head -n 1 <<<"$changelog")" \
    "kestrin ($version) unstable; urgency=medium"
  signed=$(sed -n 's/^ -- .*>  //p' <<<"$changelog")
  check "deb: the changelog's entry is signed on $release_date (got [$signed])" equal_text \
    "$(date -u -d "$signed" +%F 2>/dev/null)" "$release_date"
  for program in "${programs[@]}"; do
    hardened_elf deb "$program"
    check "deb: $(basename "$program") has stack canaries" imports_stack_check "$program"
  done
  if command -v lintian >/dev/null; then
    check "deb: lintian reports no error and no warning" lintian_clean "$deb"
    check "deb: lintian reports no hardening tag, informational ones included" lintian_finds_hardening "$deb"
  else
    echo "SKIP: lintian is not installed; scripts/setup installs it"
  fi
  runs_as_unpacked deb "$work/deb" "$work/deb/usr/bin/kestrin" "$work/deb/usr/lib/kestrin/Readme.txt" \
    "$work/deb/usr/lib/kestrin/kestrin"

  # cmake --install to a prefix of one's own lays out the package's tree.
  cmake --install "$linux_build" --prefix "$work/install" >/dev/null
  check "cmake --install lays out the same tree as the package" equal_text \
    "$(cd "$work/install" && find . | sort)" "$(cd "$work/deb/usr" && find . | sort)"
fi

# The Windows zip: one folder, kestrin.exe run under Wine.
if [ -f "$zip" ]; then
  mkdir "$work/zip"
  unzip -q "$zip" -d "$work/zip"
  folder="$work/zip/kestrin-$version"
  check "zip: one folder with kestrin.exe, Readme.txt, Guide.txt and LICENSE.txt" same_names "$work/zip" \
    "$(printf '%s\n' . ./kestrin-$version ./kestrin-$version/{Guide.txt,LICENSE.txt,Readme.txt,kestrin.exe} | sort)"
  check "zip: LICENSE.txt is LICENSE with CR LF line ends" crlf_copy_of "$folder/LICENSE.txt" "$root/LICENSE"
  check "zip: Guide.txt is the user's guide with CR LF line ends" crlf_copy_of "$folder/Guide.txt" \
    "$root/package/README.md"
  tells_of_every_point "zip: Guide.txt" "$folder/Guide.txt"
  check "zip: kestrin.exe's resources, version strings included" exe_resources_hold "$folder/kestrin.exe"
  check "zip: kestrin.exe loads at a random address, also above 4 GiB, and executes no data" \
    exe_characteristics "$folder/kestrin.exe"
  check "zip: kestrin.exe's own code has stack canaries" own_code_calls x86_64-w64-mingw32-objdump \
    "$windows_build/kestrin.exe" "$stack_canary_call"
  wine_run=("$root/scripts/wine-run" "$wine_prefix")
  before=$(listing "$work/zip")
  round_trips zip "${wine_run[@]}" "$folder/kestrin.exe"
  check "zip: the runs wrote nothing into the program folder" equal_text "$(listing "$work/zip")" "$before"
  shipped_readme_is_written_one zip "$folder/Readme.txt" "$folder/kestrin.exe" "${wine_run[@]}"
fi

echo "package_test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

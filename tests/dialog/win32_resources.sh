#!/usr/bin/env bash
# kestrin.exe's resources as Windows reads them, decompiled by the resource compiler: the
# manifest's dependency on the themed common controls beside per-monitor DPI awareness, the icon
# in every size from 16 to 256, and the version resource: the version of the build, the short
# description Task Manager shows, the company and LICENSE's copyright line.
#   win32_resources.sh <windres> <kestrin.exe> <version, e.g. 1.0.0>
set -uo pipefail
windres=$1
kestrin=$2
version=$3
copyright=$(grep -m 1 '^Copyright ' "$(dirname "$0")/../../LICENSE")

fail() { echo "FAIL: $*" >&2; exit 1; }

resources=$("$windres" -J coff -i "$kestrin" -O rc) || fail "cannot read the resources of $kestrin"

# The manifest's text: its quoted lines, unquoted and joined.
manifest=$(sed -n '/^1 24 /,/^END/p' <<<"$resources" | sed -n 's/^ *"\(.*\)\\n"$/\1/p' | sed 's/""/"/g' | tr '\n' ' ')
[ -n "$manifest" ] || fail "no manifest"
identity=$(grep -oE '<dependency> *<dependentAssembly> *<assemblyIdentity [^>]*>' <<<"$manifest") ||
  fail "the manifest has no dependency: $manifest"
for attribute in 'type="win32"' 'name="Microsoft.Windows.Common-Controls"' 'version="6.0.0.0"' \
  'processorArchitecture="*"' 'publicKeyToken="6595b64144ccf1df"'; do
  grep -qF "$attribute" <<<"$identity" || fail "the common-controls dependency lacks $attribute: $identity"
done
# Per monitor: version 2 where Windows knows it, the first version and true/pm for the systems before.
grep -qE '<dpiAware [^>]*>true/pm</dpiAware>' <<<"$manifest" || fail "the manifest declares no DPI awareness per monitor"
grep -qE '<dpiAwareness [^>]*>PerMonitorV2, PerMonitor</dpiAwareness>' <<<"$manifest" ||
  fail "the manifest declares no per-monitor DPI awareness of version 2"

# The icon group's entries: "width height colors pad" as octal bytes, 0 standing for 256.
sizes=$(sed -n '/RT_GROUP_ICON/,/^END/p' <<<"$resources" | grep -oE '^ *"\\[0-7]{3}' | sed 's/^ *"\\//' |
  while read -r octal; do size=$((8#$octal)); echo $((size == 0 ? 256 : size)); done | sort -n | tr '\n' ' ')
[ "$sizes" = "16 24 32 48 64 128 256 " ] || fail "icon sizes: [$sizes]"

versioninfo=$(sed -n '/^1 VERSIONINFO/,/^END/p' <<<"$resources")
[ -n "$versioninfo" ] || fail "no version resource"
numbers="${version//./, }, 0"
expected_lines=(
  " FILEVERSION $numbers"
  " PRODUCTVERSION $numbers"
  '      VALUE "ProductName", "Kestrin"'
  '      VALUE "FileDescription", "Kestrin"'
  '      VALUE "CompanyName", "Kestrin Team"'
  "      VALUE \"LegalCopyright\", \"$copyright\""
  "      VALUE \"FileVersion\", \"$version\""
  "      VALUE \"ProductVersion\", \"$version\""
)
for line in "${expected_lines[@]}"; do
  grep -qxF "$line" <<<"$versioninfo" || fail "the version resource lacks [$line]:"$'\n'"$versioninfo"
done
echo "PASS"

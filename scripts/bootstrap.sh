#!/usr/bin/env bash
# Installs every Debian package TAMRIL needs to build, test and run, and unpacks
# JUCE 8.0.6 (shipped as source by Debian's trixie release) into third_party/.
# Safe to run again: packages already present and an unpacked JUCE are kept.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
juce_dir="$here/third_party/juce"
juce_version="8.0.6"


packages=(
  build-essential cmake ninja-build ccache pkg-config git ca-certificates clang-format
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
  libcurl4-openssl-dev libasound2-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev
  libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev ffmpeg
  libcpp-httplib-dev libtorch-dev
  xvfb xauth imagemagick fonts-liberation2 fonts-dejavu-core fonts-manrope
  timgm6mb-soundfont musescore-general-soundfont-small avldrums.lv2-soundfont
)

"$here/scripts/install-packages.sh" "${packages[@]}"

if [ -f "$juce_dir/.unpacked-$juce_version" ]; then
  exit 0
fi

# JUCE comes from trixie through a private apt configuration so that the
# machine's own sources stay untouched. The mirror is the one this machine
# already uses.
mirror=""
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  mirror="$(awk '/^URIs:/ {for (i = 2; i <= NF; i++) if ($i !~ /security/) {print $i; exit}}' "$f")"
  [ -n "$mirror" ] && break
done
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror="$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^(https?|ftp):/) {print $i; exit} }' /etc/apt/sources.list)"
fi
if [ -z "$mirror" ]; then
  echo "bootstrap: no Debian mirror found in the apt configuration" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/parts" "$work/archives/partial"
echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" > "$work/sources.list"
apt_opts=(-o "Dir::Etc::sourcelist=$work/sources.list"
          -o "Dir::Etc::sourceparts=$work/parts"
          -o "Dir::State::Lists=$work/lists"
          -o "Dir::Cache::archives=$work/archives"
          -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" update -y >/dev/null
( cd "$work" && apt-get "${apt_opts[@]}" download \
    "juce-modules-source=$juce_version*" "juce-modules-source-data=$juce_version*" )

rm -rf "$juce_dir"
mkdir -p "$juce_dir"
for deb in "$work"/*.deb; do
  dpkg -x "$deb" "$juce_dir"
done
test -d "$juce_dir/usr/share/juce/modules/juce_core"
touch "$juce_dir/.unpacked-$juce_version"
echo "bootstrap: JUCE $juce_version unpacked into $juce_dir"

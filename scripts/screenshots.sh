#!/usr/bin/env bash
# Regenerates the picture gallery in docs/images/: builds the gallery program (win64), runs it
# under Xvfb at 24 bits per pixel in the build's Wine prefix, and converts each BMP it writes to
# PNG with ImageMagick (installed when missing).
#   scripts/screenshots.sh [NAME_PART]   (only the pictures whose names contain NAME_PART)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${ZEV_BUILD_ROOT:-$root/build}
"$root/scripts/install-deps.sh"

# An ImageMagick convert (a command of that name from elsewhere may come first on the PATH).
find_convert() {
  local c
  for c in convert /usr/bin/convert /usr/bin/convert-im6.q16; do
    if "$c" -version 2>/dev/null | grep -q ImageMagick; then echo "$c"; return 0; fi
  done
  return 1
}
if ! convert=$(find_convert); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "== installing: imagemagick"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends imagemagick >/dev/null
  convert=$(find_convert)
fi

# Debian's IPA Gothic fonts, so that the Japanese texts of the driver UI pages draw as text.
ipa_fonts=/usr/share/fonts/opentype/ipafont-gothic
if [ ! -f "$ipa_fonts/ipagp.ttf" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "== installing: fonts-ipafont-gothic"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends fonts-ipafont-gothic >/dev/null
fi

dir=$out/win64
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-win64.cmake" >/dev/null
fi
echo "== building the gallery"
cmake --build "$dir" --target zevgallery

# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
zev_wine_start "$dir" || true  # a server of this prefix may be running already
trap 'zev_wine_stop "$dir"' EXIT

# The dialogs' Japanese font names map to IPA Gothic in the prefix (Wine finds the system's fonts).
# A .reg file in UTF-16 carries the names whatever the shell's locale.
fontreg=$(mktemp --suffix=.reg)
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
  '"ＭＳ Ｐゴシック"="IPAPGothic"' '"MS PGothic"="IPAPGothic"' '"MS UI Gothic"="IPAPGothic"' \
  '"ＭＳ ゴシック"="IPAGothic"' '"MS Gothic"="IPAGothic"' |
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$fontreg"
wine regedit /S "Z:$fontreg" >/dev/null 2>&1 || true
rm -f "$fontreg"

shots=$dir/gallery
rm -rf "$shots"
mkdir -p "$shots" "$root/docs/images"
echo "== taking the pictures"
xvfb-run -a -s "-screen 0 1024x768x24" wine "$dir/bin/zevgallery.exe" "Z:$shots" "$@"
for bmp in "$shots"/*.bmp; do
  png=$root/docs/images/$(basename "${bmp%.bmp}").png
  "$convert" "$bmp" -strip "$png"
  echo "   ${png#"$root"/}"
done

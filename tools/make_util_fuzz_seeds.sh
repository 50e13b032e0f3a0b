#!/usr/bin/env bash
# Makes the seed corpus of the library's fuzz harnesses (bin_stream, text, lzma, images,
# mo_catalogue, istring, cmdline) in tests/fuzz/corpus/NAME/, with real tools (xz, iconv,
# msgfmt, ImageMagick, python3) and with the library's own writers (write_util_fuzz_seeds).
# The first byte of every seed is the selector its harness reads first. Regression inputs
# (regression-*) are left alone. Run from the repository root after building:
#   tools/make_util_fuzz_seeds.sh [BUILD [CORPUS]]   (default build and tests/fuzz/corpus)
set -euo pipefail
build=${1:-build}
corpus=${2:-tests/fuzz/corpus}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for name in bin_stream text lzma images mo_catalogue istring cmdline; do
  mkdir -p "$corpus/$name"
  find "$corpus/$name" -type f ! -name 'regression-*' -delete
done

# seed NAME/FILE SELECTOR_BYTE: the selector, then standard input.
seed() {
  { printf "\\x$2"; cat; } >"$corpus/$1"
}

"$build/write_util_fuzz_seeds" "$corpus"

# Binary streams: a script of reads, then the data (kinds: 0 u8 ... 8 u32, 10 size, 11 string).
printf '\x0b\xf0\xff\xff\xffabc' | seed bin_stream/string-count-beyond-input 01
printf '\x08\x01\x02' | seed bin_stream/u32-cut-short 02
printf '\x00\x03' | seed bin_stream/u8-at-end 01

# Text: 0 decode_text, 1 utf8_to_utf32, 2 utf32_to_utf8.
sample='Vexo: maze, dots, star ★, émoji 😀'
printf 'a\r\nb\rc\r\r\nd\n' | seed text/decode-line-ends 00
{ printf '\xef\xbb\xbf'; printf '%s\r\n' "$sample"; } | seed text/decode-utf8-bom 00
printf '%s\r\n' "$sample" | iconv -f UTF-8 -t UTF-16 | seed text/decode-utf16-native-bom 00
{ printf '\xfe\xff'; printf '%s\n' "$sample" | iconv -f UTF-8 -t UTF-16BE; } |
  seed text/decode-utf16be 00
{ printf '\xff\xfe'; printf '%s' "$sample" | iconv -f UTF-8 -t UTF-16LE; printf '\x41'; } |
  seed text/decode-utf16le-odd-byte 00
printf '\xff\xfe\x00\xdc' | seed text/decode-lone-surrogate 00
printf 'ok \xc3' | seed text/decode-invalid-utf8 00
printf '%s' "$sample" | seed text/utf8-to-utf32 01
printf '\xc0\xaf \xed\xa0\x80' | seed text/utf8-to-utf32-overlong-surrogate 01
printf '%s' "$sample" | iconv -f UTF-8 -t UTF-32LE | seed text/utf32-to-utf8 02
printf 'A\x00\x00\x00\x00\xd8\x00\x00' | seed text/utf32-surrogate 02

# .xz: 0 decompress, 1 compress.
text='The maze wraps around at all four edges; a power star makes the player deadly.'
printf '%s\n' "$text" | xz -3 --check=crc64 | seed lzma/xz-crc64 00
printf '%s\n' "$text" | xz -1 --check=crc32 | seed lzma/xz-crc32 00
printf '%s\n' "$text" | xz -0 --check=sha256 | seed lzma/xz-sha256 00
printf '%s\n' "$text" | xz --check=none | seed lzma/xz-no-check 00
printf '%s\n' "$text" | xz --format=lzma | seed lzma/lzma-alone-format 00
printf '%s\n' "$text" | xz -3 | head -c 40 | seed lzma/xz-truncated 00
printf 'not xz data' | seed lzma/not-xz 00

# Images: 0 e5p file, 1 bitmap, 2 BMP, 3 e5p images on one stream.
python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
def e5p(width, height, pixels):
    return b"e5p\0" + bytes(8) + struct.pack(">HH", width, height) + \
        b"".join(struct.pack("<H", p) for p in pixels)
open(f"{work}/e5p-2x2", "wb").write(b"\0" + e5p(2, 2, [0x8000, 0x7FFF, 0x4210, 0x001F]))
open(f"{work}/e5p-empty", "wb").write(b"\0" + e5p(0, 0, []))
open(f"{work}/e5p-stream-two", "wb").write(b"\3" + e5p(1, 1, [0x7C00]) + e5p(2, 1, [1, 2]))
# A top-down 24-bit BMP (negative height), which ImageMagick does not write.
rows = [bytes([0, 0, 255, 0, 255, 0]) + bytes(2), bytes([255, 0, 0, 255, 255, 255]) + bytes(2)]
data = b"".join(rows)
info = struct.pack("<IiiHHIIiiII", 40, 2, -2, 1, 24, 0, len(data), 2835, 2835, 0, 0)
head = b"BM" + struct.pack("<IHHI", 14 + 40 + len(data), 0, 0, 54)
open(f"{work}/bmp-top-down-24", "wb").write(b"\2" + head + info + data)
PY
for f in e5p-2x2 e5p-empty e5p-stream-two bmp-top-down-24; do cp "$work/$f" "$corpus/images/$f"; done

picture="$work/picture.png"
# 20 colours: enough that a palette needs 8 bits unless the colours are reduced.
convert -size 5x4 xc: -sparse-color bilinear '0,0 red 4,0 lime 0,3 blue 4,3 white' "$picture"
bmp() {  # NAME FORMAT OPTIONS...
  local name=$1 format=$2
  shift 2
  convert "$picture" "$@" "$format:$work/$name.bmp"
  seed "images/$name" 02 <"$work/$name.bmp"
}
bmp bmp3-24 BMP3 -type truecolor
bmp bmp3-8-palette BMP3 -type palette -compress none
bmp bmp3-8-rle BMP3 -type palette -compress rle
bmp bmp3-4-palette BMP3 -colors 6 -type palette
bmp bmp3-1-bilevel BMP3 -type bilevel
bmp bmp2-core-header BMP2 -colors 6 -type palette
bmp bmp4-v4-24 BMP -define bmp:format=bmp4 -type truecolor
bmp bmp5-32-alpha BMP -alpha set -type truecoloralpha
bmp bmp5-16-rgb565 BMP -type truecolor -define bmp:subtype=RGB565

# Catalogues: the first byte chooses the language (0 en, 1 de, 2 fr, 7 ru, 11 ar).
cat >"$work/de.po" <<'PO'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

msgid "Hello"
msgstr "Hallo"

msgid "Score: %s"
msgstr "Punkte: %s"

msgid "%&1[one dot%|%1 dots%]"
msgstr "%&1[ein Punkt%|%1 Punkte%]"

msgid "Level %1#m"
msgstr "%1#m Level"

msgctxt "menu"
msgid "Quit"
msgstr "Beenden"

msgid "life"
msgid_plural "lives"
msgstr[0] "Leben"
msgstr[1] "Leben"
PO
cat >"$work/ru.po" <<'PO'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"

msgid "%&1[%1 monster%|%1 monsters%]"
msgstr "%&1[%1 монстр%|%1 монстра%|%1 монстров%]"

msgid "dot"
msgid_plural "dots"
msgstr[0] "точка"
msgstr[1] "точки"
msgstr[2] "точек"
PO
cat >"$work/ar.po" <<'PO'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgid "%&1[a%|b%|c%|d%|e%|f%]"
msgstr "%&1[صفر%|واحد%|اثنان%|قليل%|كثير%|مئة%]"
PO
cat >"$work/empty.po" <<'PO'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
PO
msgfmt -o "$work/de.mo" "$work/de.po"
msgfmt --endianness=big -o "$work/de-big.mo" "$work/de.po"
msgfmt -o "$work/ru.mo" "$work/ru.po"
msgfmt -o "$work/ar.mo" "$work/ar.po"
msgfmt -o "$work/empty.mo" "$work/empty.po"
seed mo_catalogue/msgfmt-de 01 <"$work/de.mo"
seed mo_catalogue/msgfmt-de-big-endian 01 <"$work/de-big.mo"
seed mo_catalogue/msgfmt-fr-reads-de 02 <"$work/de.mo"
seed mo_catalogue/msgfmt-ru-plurals 07 <"$work/ru.mo"
seed mo_catalogue/msgfmt-ar-six-forms 0b <"$work/ar.mo"
seed mo_catalogue/msgfmt-header-only 00 <"$work/empty.mo"

# Translatable strings: a language byte (see above; 2 fr, 7 ru), a number byte (minus 16
# gives the number), then the text and its arguments separated by zero bytes.
istring_seed() {  # NAME LANGUAGE NUMBER TEXT ARGUMENTS...
  local name=$1 language=$2 number=$3
  shift 3
  { printf "\\x$number"; local first=1
    for piece in "$@"; do [ $first = 1 ] || printf '\0'; first=0; printf '%s' "$piece"; done
  } | seed "istring/$name" "$language"
}
istring_seed sequential 00 11 'Score: %s' 12
istring_seed numbered 00 11 '%s%s%1 and %2' a b
istring_seed plural-ru 07 15 '%&1[a%|b%|c%]' 5
istring_seed ordinal-fr 02 11 '%1#f %1#m %2#' 1 2
istring_seed nested-plural 07 12 '%&1[%&2[x%|y%]%|z%|%s%%%]' 21 3
istring_seed trailing-percent 00 10 '100%' x
istring_seed unknown-directive 00 10 '50%x' y
istring_seed missing-bracket 00 10 '%&1x' 2
istring_seed argument-zero 00 10 '%&0[' 1
istring_seed not-a-number 00 10 '%1#' many
istring_seed no-arguments 00 10 'plain %s %% text'

# Command lines: the arguments separated by zero bytes, the program name first.
args() {  # NAME ARGUMENTS...
  local name=$1 first=1
  shift
  for piece in "$@"; do [ $first = 1 ] || printf '\0'; first=0; printf '%s' "$piece"; done \
    >"$corpus/cmdline/$name"
}
args options-and-positional prog --level=3 --verbose file.txt --level=7
args dash-ends-options prog - --x -
args empty-name-and-values prog -- --name= --name --a=b=c '' -v

#!/usr/bin/env bash
# Makes the outside image corpus: pictures drawn here (a checkerboard,
# stripes of twelve colours, grey ramps, a colour gradient, text, flat
# colour blocks, ImageMagick's built-in rose) written by the programs people
# use (ImageMagick, netpbm, tiffcp, cjpeg), one file per format and variant.
#
#   make_corpus.sh GROUP DIR    GROUP: bmp tiff pcx xwd sun gif jpeg
#
# Writes the files into DIR and one line per file into DIR/table.txt, fields
# separated by tabs:
#   file  truth  expectation  what
# truth is the picture (a PNM file in DIR/src) the placed element must show;
# the expectation is one of
#   exact                  every pixel as the truth
#   close N                no component further than N from the truth
#   jpeg MEAN FAR          mean error per component at most MEAN, and at
#                          most FAR per cent of the pixels off by more than 48
#   refused TEXT           refused, the reason beginning with TEXT
# Exits 2 naming the program that is missing: the corpus is never made in part.
set -euo pipefail

group=${1:?group}
out=${2:?directory}

need=(convert tiffcp tiffset cjpeg djpeg pbmtext ppmtobmp pnmtotiff pamtotiff ppmtopcx pnmtoxwd pnmtorast
      rasttopnm pamtogif)
for p in "${need[@]}"; do
  if ! command -v "$p" >/dev/null 2>&1; then
    echo "make_corpus.sh: the program $p is missing (scripts/deps.sh installs it)" >&2
    exit 2
  fi
done

mkdir -p "$out/src"
cd "$out"
: > table.txt

add() {  # file truth expectation what
  [ -s "$1" ] || { echo "make_corpus.sh: $1 was not written ($4)" >&2; exit 1; }
  printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >> table.txt
}

# --- Pictures ----------------------------------------------------------------------
# Plain PNM text, drawn by awk: each is its own truth.

checker() {  # width height cell -> src/checkW.pbm (1 is black)
  awk -v w="$1" -v h="$2" -v c="$3" 'BEGIN {
    print "P1"; print w, h
    for (y = 0; y < h; y++) { line = ""
      for (x = 0; x < w; x++) line = line ((int(x / c) + int(y / c)) % 2) " "
      print line } }' > "src/check$1.pbm"
}

stripes() {  # width height [colours] -> src/stripesW.ppm (src/stripesW-N.ppm): twelve (or N) colours in bands
  local name=src/stripes$1.ppm
  [ -n "${3:-}" ] && name=src/stripes$1-$3.ppm
  awk -v w="$1" -v h="$2" -v n="${3:-12}" 'BEGIN {
    split("0 0 0 255 255 255 200 30 30 30 160 40 20 40 200 240 220 20 20 200 220 230 20 200 128 128 128 90 50 10 255 150 0 150 100 255", c, " ")
    print "P3"; print w, h; print 255
    band = int(w / 6); if (band < 1) band = 1
    for (y = 0; y < h; y++) { line = ""
      for (x = 0; x < w; x++) { i = (int(x / band) + int(y / 2)) % n
        line = line c[3 * i + 1] " " c[3 * i + 2] " " c[3 * i + 3] " " }
      print line } }' > "$name"
}

twocolour() {  # width -> src/twocolourW.ppm: the checkerboard in dark blue and cream
  awk 'NR == 1 { print "P3"; next } NR == 2 { print; print 255; next }
       { l = ""; for (i = 1; i <= NF; i++) l = l ($i == 1 ? "0 0 96 " : "250 240 200 "); print l }' \
    "src/check$1.pbm" > "src/twocolour$1.ppm"
}

# Where a writer changes the picture (ImageMagick reducing the colours of a
# palette, a writer that drops the last bits of a row), the truth is
# another program's decode of the file: decoded FILE COMMAND... writes
# src/FILE.pnm and prints its name.
decoded() {
  local f=$1; shift
  "$@" > "src/$f.pnm"
  echo "src/$f.pnm"
}
imdecode() { convert "$1" -depth 8 ppm:-; }

grey() {  # width height -> src/greyW.pgm: a ramp over all 256 levels
  awk -v w="$1" -v h="$2" 'BEGIN {
    print "P2"; print w, h; print 255
    for (y = 0; y < h; y++) { line = ""
      for (x = 0; x < w; x++) line = line ((x + 37 * y) % 256) " "
      print line } }' > "src/grey$1.pgm"
}

grey16() {  # width height -> src/grey16W.pgm: sixteen levels 0, 17, ..., 255
  awk -v w="$1" -v h="$2" 'BEGIN {
    print "P2"; print w, h; print 255
    for (y = 0; y < h; y++) { line = ""
      for (x = 0; x < w; x++) line = line (17 * ((x + y) % 16)) " "
      print line } }' > "src/grey16$1.pgm"
}

gradient() {  # width height -> src/gradientW.ppm: red across, green down, blue against red
  awk -v w="$1" -v h="$2" 'BEGIN {
    print "P3"; print w, h; print 255
    for (y = 0; y < h; y++) { line = ""
      for (x = 0; x < w; x++) line = line int(255 * x / (w - 1)) " " int(255 * y / (h - 1)) " " int(255 * (w - 1 - x) / (w - 1)) " "
      print line } }' > "src/gradient$1.ppm"
}

blocks() {  # width height -> src/blocksW.ppm: flat 16 x 16 blocks of twelve colours
  awk -v w="$1" -v h="$2" 'BEGIN {
    split("0 0 0 255 255 255 200 30 30 30 160 40 20 40 200 240 220 20 20 200 220 230 20 200 128 128 128 90 50 10 255 150 0 150 100 255", c, " ")
    print "P3"; print w, h; print 255
    for (y = 0; y < h; y++) { line = ""
      for (x = 0; x < w; x++) { i = (int(x / 16) + 5 * int(y / 16)) % 12
        line = line c[3 * i + 1] " " c[3 * i + 2] " " c[3 * i + 3] " " }
      print line } }' > "src/blocks$1.ppm"
}

text() {  # -> src/text.pbm
  pbmtext -builtin fixed "kvdraft 62: dropped" > src/text.pbm
}

# The picture as ImageMagick's palette image of its own colours (8 bits a sample).
im() { convert "$@"; }

# --- BMP ----------------------------------------------------------------------------
make_bmp() {
  for w in 1 7 33 1001; do checker "$w" 5 3; done
  stripes 7 9; stripes 33 9; grey 256 3; grey 1001 2; text
  for w in 1 7 33 1001; do
    s=src/check$w.pbm
    im "$s" -type bilevel BMP:im-bilevel-$w.bmp;            add im-bilevel-$w.bmp "$s" exact "ImageMagick 1 bit, 124-byte header, width $w"
    im "$s" -type bilevel BMP3:im3-bilevel-$w.bmp;          add im3-bilevel-$w.bmp "$s" exact "ImageMagick 1 bit, 40-byte header, width $w"
    ppmtobmp -bpp 1 "$s" > nb-bilevel-$w.bmp 2>/dev/null;   add nb-bilevel-$w.bmp "$s" exact "netpbm 1 bit, width $w"
  done
  im src/check33.pbm -type bilevel BMP2:im2-bilevel-33.bmp;  add im2-bilevel-33.bmp src/check33.pbm exact "ImageMagick 1 bit, 12-byte header"
  ppmtobmp -os2 -bpp 1 src/check7.pbm > os2-bilevel-7.bmp 2>/dev/null; add os2-bilevel-7.bmp src/check7.pbm exact "netpbm OS/2 1 bit"
  im src/text.pbm -type bilevel BMP:im-text.bmp;             add im-text.bmp src/text.pbm exact "ImageMagick text, 1 bit"
  for w in 7 33; do
    s=src/stripes$w.ppm
    im "$s" -colors 16 BMP:im-4bit-$w.bmp;                   add im-4bit-$w.bmp "$s" exact "ImageMagick 4 bits, 124-byte header, width $w"
    im "$s" -colors 16 BMP3:im3-4bit-$w.bmp;                 add im3-4bit-$w.bmp "$s" exact "ImageMagick 4 bits, 40-byte header, width $w"
    ppmtobmp -bpp 4 "$s" > nb-4bit-$w.bmp 2>/dev/null;       add nb-4bit-$w.bmp "$s" exact "netpbm 4 bits, width $w"
    ppmtobmp -bpp 8 "$s" > nb-8bit-$w.bmp 2>/dev/null;       add nb-8bit-$w.bmp "$s" exact "netpbm 8 bits, width $w"
    ppmtobmp -os2 -bpp 8 "$s" > os2-8bit-$w.bmp 2>/dev/null; add os2-8bit-$w.bmp "$s" exact "netpbm OS/2 8 bits, width $w"
    im "$s" -type palette -compress none BMP3:im3-pal-$w.bmp; add im3-pal-$w.bmp "$s" exact "ImageMagick palette, 40-byte header, width $w"
  done
  im src/stripes33.ppm -colors 16 BMP2:im2-4bit-33.bmp;      add im2-4bit-33.bmp src/stripes33.ppm exact "ImageMagick 4 bits, 12-byte header"
  # 256 greys: the pixel of palette entry 255 takes the nearest other grey.
  # (ImageMagick reduces the greys of its palette: the truth is its decode.)
  for w in 256 1001; do
    s=src/grey$w.pgm
    im "$s" -type palette -compress none BMP:im-8bit-$w.bmp
    add im-8bit-$w.bmp "$(decoded im-8bit-$w.bmp imdecode im-8bit-$w.bmp)" "close 1" "ImageMagick 8 bits, 124-byte header, width $w"
    im "$s" -type palette -compress RLE BMP3:im3-rle8-$w.bmp
    add im3-rle8-$w.bmp "$(decoded im3-rle8-$w.bmp imdecode im3-rle8-$w.bmp)" "close 1" "ImageMagick 8 bits run length, 40-byte header, width $w"
    im "$s" -type palette -compress RLE BMP:im-rle8-$w.bmp
    add im-rle8-$w.bmp "$(decoded im-rle8-$w.bmp imdecode im-rle8-$w.bmp)" "close 1" "ImageMagick 8 bits run length, 124-byte header, width $w"
  done
  ppmtobmp -bpp 8 src/grey256.pgm > nb-grey.bmp 2>/dev/null; add nb-grey.bmp src/grey256.pgm "close 1" "netpbm 256 greys"
  im src/stripes33.ppm -type palette -compress RLE BMP3:im3-rle8-33.bmp; add im3-rle8-33.bmp src/stripes33.ppm exact "ImageMagick 8 bits run length, 40-byte header, width 33"
  im src/stripes33.ppm -type truecolor BMP3:im3-24bit.bmp;  add im3-24bit.bmp src/stripes33.ppm "refused 24-bit colour BMP" "ImageMagick true colour"
  ppmtobmp -bpp 24 src/stripes7.ppm > nb-24bit.bmp 2>/dev/null; add nb-24bit.bmp src/stripes7.ppm "refused 24-bit colour BMP" "netpbm true colour"
  im src/stripes33.ppm -alpha set -define bmp:format=bmp4 BMP:im-32bit.bmp; add im-32bit.bmp src/stripes33.ppm "refused 32-bit colour BMP" "ImageMagick colour and alpha"
}

# --- TIFF ---------------------------------------------------------------------------
make_tiff() {
  for w in 1 7 33 1001; do checker "$w" 5 3; done
  stripes 33 9; grey 256 3; grey16 33 5; text
  # Bilevel, both senses, every compression tiffcp writes for one bit.
  for w in 1 7 33 1001; do
    s=src/check$w.pbm
    pnmtotiff -miniswhite "$s" > nb-white-$w.tif 2>/dev/null;  add nb-white-$w.tif "$s" exact "netpbm 1 bit white is zero, width $w"
    pnmtotiff -minisblack "$s" > nb-black-$w.tif 2>/dev/null;  add nb-black-$w.tif "$s" exact "netpbm 1 bit black is zero, width $w"
  done
  for c in none lzw packbits zip g3 g3:2d g4 lzma zstd; do
    tiffcp -c "$c" nb-white-33.tif "c-white-${c/:/-}.tif";    add "c-white-${c/:/-}.tif" src/check33.pbm exact "tiffcp $c, 1 bit white is zero"
    tiffcp -c "$c" nb-black-1001.tif "c-black-${c/:/-}.tif";  add "c-black-${c/:/-}.tif" src/check1001.pbm exact "tiffcp $c, 1 bit black is zero, width 1001"
  done
  tiffcp -r 1 nb-white-33.tif strip1-white.tif;               add strip1-white.tif src/check33.pbm exact "tiffcp one row a strip"
  tiffcp -B -c lzw nb-black-33.tif be-black.tif;              add be-black.tif src/check33.pbm exact "tiffcp big-endian, 1 bit"
  im src/text.pbm -type bilevel TIFF:im-text.tif;              add im-text.tif src/text.pbm exact "ImageMagick text, 1 bit"
  im src/text.pbm -type bilevel -compress Group4 TIFF:im-text-g4.tif; add im-text-g4.tif src/text.pbm exact "ImageMagick text, group 4"
  # One bit with a two-colour palette, either entry the darker.
  im src/check33.pbm -colors 2 -type palette TIFF:im-pal1-33.tif; add im-pal1-33.tif src/check33.pbm exact "ImageMagick 1-bit palette"
  twocolour 7
  pamtotiff -indexbits=1 src/twocolour7.ppm > nb-pal1-7.tif 2>/dev/null; add nb-pal1-7.tif src/check7.pbm exact "netpbm 1-bit palette of two colours"
  # Grey and palette images of 4 and 8 bits.
  im src/grey16$((33)).pgm -depth 4 -compress none TIFF:im-grey4.tif;  add im-grey4.tif src/grey1633.pgm exact "ImageMagick 4-bit grey"
  pnmtotiff src/grey1633.pgm > nb-grey8.tif 2>/dev/null;     add nb-grey8.tif src/grey1633.pgm "close 1" "netpbm 8-bit grey of sixteen levels"
  pnmtotiff -miniswhite src/grey256.pgm > nb-grey8-white.tif 2>/dev/null; add nb-grey8-white.tif src/grey256.pgm "close 1" "netpbm 8-bit grey, white is zero"
  im src/grey256.pgm -depth 8 TIFF:im-grey8.tif;               add im-grey8.tif src/grey256.pgm "close 1" "ImageMagick 8-bit grey"
  for c in none lzw:2 packbits zip:2 jpeg; do
    tiffcp -c "$c" im-grey8.tif "c-grey8-${c/:/-}.tif"
  done
  for c in none lzw-2 packbits zip-2; do add "c-grey8-$c.tif" src/grey256.pgm "close 1" "tiffcp $c, 8-bit grey"; done
  add c-grey8-jpeg.tif src/grey256.pgm "jpeg 3 1" "tiffcp JPEG, 8-bit grey"
  im src/stripes33.ppm -colors 16 TIFF:im-pal4.tif;            add im-pal4.tif src/stripes33.ppm exact "ImageMagick 4-bit palette"
  im src/stripes33.ppm -type palette -depth 8 TIFF:im-pal8.tif; add im-pal8.tif src/stripes33.ppm exact "ImageMagick 8-bit palette"
  pamtotiff -indexbits=8 src/stripes33.ppm > nb-pal8.tif 2>/dev/null; add nb-pal8.tif src/stripes33.ppm exact "netpbm 8-bit palette"
  pamtotiff -indexbits=2,4 src/stripes33.ppm > nb-pal4.tif 2>/dev/null; add nb-pal4.tif src/stripes33.ppm exact "netpbm 4-bit palette"
  tiffcp -c lzw -r 2 im-pal8.tif c-pal8-lzw.tif;               add c-pal8-lzw.tif src/stripes33.ppm exact "tiffcp LZW, 8-bit palette, two rows a strip"
  # Orientation: the rows stored as the tag says, the picture upright.
  local o=1 n
  for n in top-left top-right bottom-right bottom-left left-top right-top right-bottom left-bottom; do
    case $n in
      top-left) t=() ;; top-right) t=(-flop) ;; bottom-right) t=(-rotate 180) ;; bottom-left) t=(-flip) ;;
      left-top) t=(-transpose) ;; right-top) t=(-rotate -90) ;; right-bottom) t=(-transverse) ;; left-bottom) t=(-rotate 90) ;;
    esac
    im src/stripes33.ppm "${t[@]}" -type palette -depth 8 TIFF:orient-pal-$o.tif
    tiffset -s 274 $o orient-pal-$o.tif;                       add orient-pal-$o.tif src/stripes33.ppm exact "orientation $n, 8-bit palette"
    im src/text.pbm "${t[@]}" -type bilevel TIFF:orient-bilevel-$o.tif
    tiffset -s 274 $o orient-bilevel-$o.tif;                   add orient-bilevel-$o.tif src/text.pbm exact "orientation $n, 1 bit"
    o=$((o + 1))
  done
  # What cannot be placed.
  tiffcp -t -w 16 -l 16 nb-black-33.tif tiled.tif;             add tiled.tif src/check33.pbm "refused tiled TIFF" "tiffcp tiled"
  im src/grey256.pgm -depth 16 TIFF:grey16bit.tif;             add grey16bit.tif src/grey256.pgm "refused 16-bit grey TIFF" "ImageMagick 16-bit grey"
  im src/stripes33.ppm -type truecolor -depth 8 TIFF:rgb.tif;  add rgb.tif src/stripes33.ppm "refused 24-bit RGB TIFF" "ImageMagick RGB"
  tiffcp -p separate rgb.tif rgb-planes.tif;                   add rgb-planes.tif src/stripes33.ppm "refused 24-bit RGB TIFF" "tiffcp RGB in planes"
}

# --- PCX ----------------------------------------------------------------------------
make_pcx() {
  for w in 1 7 33 1001; do checker "$w" 5 3; done
  stripes 7 9; stripes 33 9; grey 256 3; text
  for w in 1 7 33 1001; do
    s=src/check$w.pbm
    ppmtopcx "$s" > nb-bilevel-$w.pcx 2>/dev/null;           add nb-bilevel-$w.pcx "$s" exact "netpbm 1 bit, width $w"
    twocolour "$w"
    im src/twocolour$w.ppm -colors 2 PCX:im-2col-$w.pcx;                add im-2col-$w.pcx src/twocolour$w.ppm exact "ImageMagick two colours, width $w"
  done
  ppmtopcx src/text.pbm > nb-text.pcx 2>/dev/null;            add nb-text.pcx src/text.pbm exact "netpbm text"
  ppmtopcx -xpos 10 -ypos 5 src/check33.pbm > nb-pos.pcx 2>/dev/null; add nb-pos.pcx src/check33.pbm exact "netpbm 1 bit at position 10, 5"
  ppmtopcx -xpos 7 -ypos 3 -8bit src/stripes33.ppm > nb-pos8.pcx 2>/dev/null; add nb-pos8.pcx src/stripes33.ppm exact "netpbm 8 bits at position 7, 3"
  for w in 7 33; do
    s=src/stripes$w.ppm
    ppmtopcx "$s" > nb-planes-$w.pcx 2>/dev/null;             add nb-planes-$w.pcx "$s" exact "netpbm four planes of one bit, width $w"
    ppmtopcx -packed "$s" > nb-packed-$w.pcx 2>/dev/null;     add nb-packed-$w.pcx "$s" exact "netpbm 4 bits packed, width $w"
    ppmtopcx -8bit "$s" > nb-8bit-$w.pcx 2>/dev/null;         add nb-8bit-$w.pcx "$s" exact "netpbm 8 bits, width $w"
    im "$s" -type palette PCX:im-8bit-$w.pcx;                 add im-8bit-$w.pcx "$s" exact "ImageMagick palette, width $w"
  done
  stripes 33 9 8
  ppmtopcx -planes 3 src/stripes33-8.ppm > nb-3planes.pcx 2>/dev/null; add nb-3planes.pcx src/stripes33-8.ppm exact "netpbm three planes of one bit"
  ppmtopcx -8bit src/grey256.pgm > nb-grey.pcx 2>/dev/null;  add nb-grey.pcx src/grey256.pgm "close 1" "netpbm 256 greys"
  im src/grey256.pgm PCX:im-grey.pcx;                         add im-grey.pcx src/grey256.pgm "refused 24-bit colour PCX" "ImageMagick greys (written as true colour)"
  ppmtopcx -24bit src/stripes33.ppm > nb-24bit.pcx 2>/dev/null; add nb-24bit.pcx src/stripes33.ppm "refused 24-bit colour PCX" "netpbm true colour"
  im src/stripes33.ppm -type truecolor PCX:im-24bit.pcx;      add im-24bit.pcx src/stripes33.ppm "refused 24-bit colour PCX" "ImageMagick true colour"
}

# --- X window dump ------------------------------------------------------------------
make_xwd() {
  for w in 1 7 33 1001; do checker "$w" 5 3; done
  stripes 7 9; stripes 33 9; grey 256 3; text
  for w in 1 7 33 1001; do
    s=src/check$w.pbm
    pnmtoxwd "$s" > nb-bilevel-$w.xwd 2>/dev/null;           add nb-bilevel-$w.xwd "$s" exact "netpbm 1 bit, width $w"
    twocolour "$w"
    im src/twocolour$w.ppm -colors 2 XWD:im-2col-$w.xwd;                add im-2col-$w.xwd src/twocolour$w.ppm exact "ImageMagick two colours, width $w"
  done
  pnmtoxwd src/text.pbm > nb-text.xwd 2>/dev/null;            add nb-text.xwd src/text.pbm exact "netpbm text"
  for w in 7 33; do
    s=src/stripes$w.ppm
    pnmtoxwd -pseudodepth 8 "$s" > nb-8bit-$w.xwd 2>/dev/null; add nb-8bit-$w.xwd "$s" exact "netpbm 8 bits, width $w"
    im "$s" -type palette XWD:im-8bit-$w.xwd;                 add im-8bit-$w.xwd "$s" exact "ImageMagick palette, width $w"
  done
  pnmtoxwd src/grey256.pgm > nb-grey.xwd 2>/dev/null;         add nb-grey.xwd src/grey256.pgm "close 1" "netpbm 256 greys"
  im src/stripes33.ppm -type truecolor XWD:im-24bit.xwd;      add im-24bit.xwd src/stripes33.ppm "refused 24-bit X window dump" "ImageMagick true colour"
  pnmtoxwd -directcolor src/stripes33.ppm > nb-24bit.xwd 2>/dev/null; add nb-24bit.xwd src/stripes33.ppm "refused 24-bit X window dump" "netpbm direct colour"
}

# --- Sun raster ---------------------------------------------------------------------
make_sun() {
  for w in 1 7 33 1001; do checker "$w" 5 3; done
  stripes 7 9; stripes 33 9; grey 256 3; text
  convert rose: -depth 8 src/rose.ppm
  for w in 1 7 33 1001; do
    s=src/check$w.pbm
    # (netpbm leaves out the last byte of a row that does not fill it: the truth is its own decode.)
    pnmtorast "$s" > nb-bilevel-$w.ras 2>/dev/null
    add nb-bilevel-$w.ras "$(decoded nb-bilevel-$w.ras rasttopnm -quiet nb-bilevel-$w.ras)" exact "netpbm 1 bit byte encoded, width $w"
    pnmtorast -standard "$s" > nb-std-$w.ras 2>/dev/null
    add nb-std-$w.ras "$(decoded nb-std-$w.ras rasttopnm -quiet nb-std-$w.ras)" exact "netpbm 1 bit plain, width $w"
    twocolour "$w"
    im src/twocolour$w.ppm -colors 2 SUN:im-2col-$w.ras;                add im-2col-$w.ras src/twocolour$w.ppm exact "ImageMagick two colours, width $w"
  done
  for w in 7 33; do
    s=src/stripes$w.ppm
    pnmtorast "$s" > nb-8bit-$w.ras 2>/dev/null;             add nb-8bit-$w.ras "$s" exact "netpbm 8 bits byte encoded, width $w"
    pnmtorast -standard "$s" > nb-8std-$w.ras 2>/dev/null;   add nb-8std-$w.ras "$s" exact "netpbm 8 bits plain, width $w"
    im "$s" -type palette SUN:im-8bit-$w.ras;                 add im-8bit-$w.ras "$s" exact "ImageMagick palette, width $w"
  done
  pnmtorast src/grey256.pgm > nb-grey.ras 2>/dev/null;        add nb-grey.ras src/grey256.pgm "close 1" "netpbm 256 greys"
  im src/stripes33.ppm -type truecolor SUN:im-24bit.ras;      add im-24bit.ras src/stripes33.ppm "refused 24-bit Sun raster" "ImageMagick true colour"
  pnmtorast src/rose.ppm > nb-24bit.ras 2>/dev/null;          add nb-24bit.ras src/rose.ppm "refused 24-bit Sun raster" "netpbm true colour"
}

# --- GIF ----------------------------------------------------------------------------
make_gif() {
  for w in 1 7 33 1001; do checker "$w" 5 3; done
  stripes 7 9; stripes 33 9; grey 256 3; text
  for w in 1 7 33 1001; do
    s=src/check$w.pbm
    im "$s" GIF:im-bilevel-$w.gif;                            add im-bilevel-$w.gif "$s" exact "ImageMagick 1 bit, width $w"
    pamtogif "$s" > nb-bilevel-$w.gif 2>/dev/null;            add nb-bilevel-$w.gif "$s" exact "netpbm 1 bit, width $w"
  done
  pamtogif -interlace src/text.pbm > nb-text-il.gif 2>/dev/null; add nb-text-il.gif src/text.pbm exact "netpbm text interlaced"
  for w in 7 33; do
    s=src/stripes$w.ppm
    im "$s" GIF:im-pal-$w.gif;                                add im-pal-$w.gif "$s" exact "ImageMagick palette, width $w"
    im "$s" -interlace GIF GIF:im-pal-il-$w.gif;              add im-pal-il-$w.gif "$s" exact "ImageMagick interlaced, width $w"
    pamtogif "$s" > nb-pal-$w.gif 2>/dev/null;                add nb-pal-$w.gif "$s" exact "netpbm palette, width $w"
  done
  im src/grey256.pgm GIF:im-grey.gif;                         add im-grey.gif "$(decoded im-grey.gif imdecode im-grey.gif)" "close 1" "ImageMagick greys"
  pamtogif -interlace src/grey256.pgm > nb-grey-il.gif 2>/dev/null; add nb-grey-il.gif src/grey256.pgm "close 1" "netpbm 256 greys interlaced"
}

# --- JPEG ---------------------------------------------------------------------------
# The truth of a JPEG is djpeg's decode of the same file (ImageMagick's for
# CMYK), so what is measured is the placement's own colour reduction.
make_jpeg() {
  grey 256 3; grey 1001 2; gradient 256 64; gradient 33 17; blocks 64 48; stripes 33 9
  convert rose: -depth 8 src/rose.ppm
  jpg() {  # name source options...
    local name=$1 src=$2; shift 2
    cjpeg "$@" "$src" > "$name"
  }
  truth() { djpeg -pnm "$1" > "src/$1.pnm"; }
  for w in 256 1001; do
    jpg grey-$w.jpg src/grey$w.pgm -quality 90; truth grey-$w.jpg; add grey-$w.jpg src/grey-$w.jpg.pnm "close 1" "cjpeg grey, width $w"
  done
  jpg grey-prog.jpg src/grey256.pgm -progressive; truth grey-prog.jpg; add grey-prog.jpg src/grey-prog.jpg.pnm "close 1" "cjpeg grey progressive"
  jpg blocks.jpg src/blocks64.ppm -quality 100 -sample 1x1; truth blocks.jpg
  add blocks.jpg src/blocks.jpg.pnm exact "cjpeg flat blocks of twelve colours"
  for v in "base|" "prog|-progressive" "opt|-optimize" "arith|-arithmetic" "restart|-restart 1" "q50|-quality 50" "s11|-sample 1x1 -quality 95"; do
    n=${v%%|*}; o=${v#*|}
    # shellcheck disable=SC2086
    jpg rose-$n.jpg src/rose.ppm $o; truth rose-$n.jpg; add rose-$n.jpg src/rose-$n.jpg.pnm "jpeg 4.3 0.5" "cjpeg rose $n"
  done
  for w in 256 33; do
    jpg gradient-$w.jpg src/gradient$w.ppm -quality 90; truth gradient-$w.jpg
    add gradient-$w.jpg src/gradient-$w.jpg.pnm "jpeg 5.7 0.5" "cjpeg colour gradient, width $w"
  done
  jpg stripes.jpg src/stripes33.ppm -quality 95; truth stripes.jpg; add stripes.jpg src/stripes.jpg.pnm "jpeg 4.3 0.5" "cjpeg stripes"
  convert src/rose.ppm -colorspace CMYK -quality 92 cmyk-rose.jpg
  convert cmyk-rose.jpg -colorspace sRGB -depth 8 src/cmyk-rose.ppm; add cmyk-rose.jpg src/cmyk-rose.ppm "jpeg 4.3 0.5" "ImageMagick CMYK rose"
  convert src/blocks64.ppm -colorspace CMYK -quality 100 -sampling-factor 1x1 cmyk-blocks.jpg
  convert cmyk-blocks.jpg -colorspace sRGB -depth 8 src/cmyk-blocks.ppm; add cmyk-blocks.jpg src/cmyk-blocks.ppm "jpeg 1 0" "ImageMagick CMYK flat blocks"
  convert src/grey256.pgm -quality 90 im-grey.jpg; truth im-grey.jpg; add im-grey.jpg src/im-grey.jpg.pnm "close 1" "ImageMagick grey"
}

case $group in
  bmp) make_bmp ;; tiff) make_tiff ;; pcx) make_pcx ;; xwd) make_xwd ;; sun) make_sun ;; gif) make_gif ;;
  jpeg) make_jpeg ;;
  *) echo "make_corpus.sh: unknown group $group" >&2; exit 1 ;;
esac

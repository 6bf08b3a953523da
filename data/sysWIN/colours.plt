; The plot device's colour map, in the form of the screen's.
; "300 option" and "301 size distance". Text after the first character that
; is neither a digit nor a blank is a comment.
301 256 12      ; 256 entries on the device; colours farther than 12 steps get one of their own
300 27          ; the layer's colour option
0 0 0 0         ; black
1 255 255 255   ; white
2 255 0 0       ; red
3 0 255 0       ; green
4 0 0 255       ; blue
5 255 255 0     ; yellow
6 255 0 255     ; magenta
7 0 255 255     ; cyan
8 128 128 128   ; grey
9 192 192 192   ; light grey
10 64 64 64     ; dark grey
11 13 13 26     ; the background's dark blue-grey

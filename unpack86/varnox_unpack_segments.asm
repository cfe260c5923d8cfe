; varnox_unpack_segments: the 8086 real-mode loop that unpacks a text screen
; packed as segments: its characters (even offsets) and its attributes (odd
; offsets), each plane cut into consecutive segments, each segment an ordinary
; varnox stream with a dictionary of its own of at most 12 values. It owns only
; the walk through the table; every segment is unpacked by
; varnox_unpack_stride2, which must be included too (before this file, as
; scrpack's includes do it):
;     %include "varnox_unpack_stride2.asm"
;     %include "varnox_unpack_segments.asm"
; and call it near:  call varnox_unpack_segments
;
; Size: 32 bytes (read off the assembled binary; the tests check it).
;
; Machine code: only relative jumps and calls; its call of
; varnox_unpack_stride2 is relative too, so its bytes are the same wherever the
; two stand, as long as this loop directly follows the routine (as in
; nasm -f bin of the two includes in that order, which is what scrpack embeds).
;
; The table, for the characters and then for the attributes:
;   for each segment, in screen order:
;     db  N           the length of its dictionary, 1 to 12
;     db  ...         the dictionary (N bytes: the segment's Dict.bin)
;     dw  COUNT       the cells the segment covers
;     db  ...         its bitstream, whole (end code and fill included)
;   db  0             the end of the plane
; The loop never needs the length of a stream: varnox_unpack_stride2 leaves SI
; just past the last byte holding token bits, and a byte after that one holds
; only the end code and fill (BFh, EFh or FBh, never 0 to 12), so it is stepped
; over.
;
; Expects:
;   DS:SI  the table
;   DS     also the segment of the dictionaries and streams (they are in it)
;   ES:DI  where the screen's first character goes; its attribute at DI+1
;   DF = 0 (cld)
; Returns / changes:
;   DI     advanced by twice the cells of the attributes (4000 for a screen
;          whose planes cover 2000 cells each)
;   SI     just past the table (past the 0 that ends the attributes)
;   AX, BX, CX, DL and the flags are changed
;   DH, BP, SP and every segment register are kept
; Stack: 10 bytes, its own return address included.

        cpu     8086

varnox_unpack_segments:
        push    di
        call    .plane                  ; the characters from DI on
        pop     di
        inc     di
        call    .plane                  ; the attributes from DI+1 on
        dec     di                      ; DI: past the screen
        ret

.plane:
        lodsb                           ; a dictionary's length, or 0: the plane's end
        cmp     al, 12
        ja      .plane                  ; the last byte of a stream: end code and fill
        cbw
        xchg    ax, cx
        jcxz    .done
        mov     bx, si                  ; the dictionary
        add     si, cx
        lodsw
        xchg    ax, cx                  ; CX = the cells of the segment
        call    varnox_unpack_stride2   ; SI past the stream's token bits, DI past its cells
        jmp     .plane
.done:
        ret

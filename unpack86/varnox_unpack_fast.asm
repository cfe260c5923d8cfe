; varnox_unpack_fast: the faster 8086 real-mode unpacker of a varnox bitstream, for
; when speed matters more than bytes. Same interface and result as varnox_unpack.
; Include it with  %include "varnox_unpack_fast.asm"  and call it near:
;     call varnox_unpack_fast
;
; Size: 195 bytes (read off the assembled binary; the tests check it).
;
; Expects:
;   DS:SI  first byte of the bitstream (the file varnox writes)
;   DS:BX  the dictionary (the bytes of Dict.bin, at most 12)
;   ES:DI  where the unpacked bytes go
;   CX     number of bytes to write: exactly the size of the original input
;          (0 is allowed and writes nothing); DI+CX may wrap to offset 0 but
;          the output must not run past the end of the ES segment. A smaller
;          CX is no cut: a code that goes past DI+CX (or the second of two
;          singles written from one byte) steps over that end, and the
;          routine decodes on beyond the stream, writing on to the end of the
;          ES segment and round from offset 0; it returns only if DI meets the
;          end again just after a code, which it may never do
;   DF = 0 (cld)
; Returns / changes:
;   DI     advanced by CX (just past the last byte written)
;   SI     just past the byte that holds the last token bit; it never reads
;          further, so the end code is not needed
;   AX, CX, DL, BP, flags are changed
;   BX, DH, SP and every segment register are kept
; Stack: only its own return address.
;
; Why it is faster: no call per bit. Every code is made of 2-bit groups (4, 10
; and 12 bits), so the bits are read two at a time, inline, and the bit buffer
; (DL, most significant bit first, a marker 1 below the unread bits) can only
; run empty before the first bit of a group: only that bit checks for a reload.
; A single index, the most frequent code, takes one short straight path, and
; when a code starts on a byte boundary and the byte holds two single indices
; (its high nibble below 12, and its low one too), both are written at once.

        cpu     8086

; Shifts the next 2 stream bits into the low end of AL.
%macro VARNOX_READ2 0
        add     dl, dl
        jnz     %%have
        mov     dl, [si]                ; only the marker was left: load a byte
        inc     si
        adc     dl, dl                  ; its bit 7 to CF, new marker in bit 0
%%have:
        adc     al, al
        add     dl, dl                  ; never empty here: groups start on even bits
        adc     al, al
%endmacro

varnox_unpack_fast:
        add     cx, di
        mov     bp, cx                  ; BP = offset just past the output
        mov     dl, 80h                 ; empty bit buffer: only the marker
        cmp     di, bp
        je      .done
.token:
        cmp     dl, 80h
        jne     .bits                   ; the next code does not start a byte
        mov     al, [si]
        cmp     al, 0C0h
        jae     .bits                   ; the byte starts with a run
        inc     si                      ; its high nibble is a single index
        mov     ah, al
        mov     cl, 4
        shr     al, cl
        xlat
        stosb
        mov     al, ah
        and     al, 0Fh
        cmp     al, 0Ch
        jae     .half                   ; the low nibble starts a run or the end
        xlat                            ; two singles from one byte
        stosb
        cmp     di, bp
        jne     .token
        ret
.half:                                  ; keep the low nibble in the bit buffer
        mov     dl, ah
        shl     dl, cl
        or      dl, 08h                 ; the marker below its 4 bits
        cmp     di, bp
        je      .done
.bits:
        VARNOX_READ2
        VARNOX_READ2
        and     al, 0Fh
        cmp     al, 0Ch
        jae     .run
        xlat                            ; a single index: one byte
        stosb
        cmp     di, bp
        jne     .token
        ret
.run:                                   ; AL = 11ab
        mov     cx, 3
        cmp     al, 0Fh
        jne     .class0
        mov     cl, 19                  ; 1111: class 1, the index follows in 4 bits
        VARNOX_READ2
.class0:                                ; class 0: the index is ab and 2 more bits
        VARNOX_READ2
        and     al, 0Fh
        xlat
        mov     ah, al
        VARNOX_READ2                    ; c, low 4 bits
        VARNOX_READ2
        and     al, 0Fh
        add     cl, al                  ; 3+c or 19+c bytes
        mov     al, ah
        rep     stosb
        cmp     di, bp
        jne     .token
.done:
        ret

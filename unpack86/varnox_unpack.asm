; varnox_unpack: the small 8086 real-mode unpacker of a varnox bitstream.
; It owns only the decoding loop; the caller owns the stream, the dictionary,
; the destination and the byte count. Include it with  %include "varnox_unpack.asm"
; and call it near:  call varnox_unpack
;
; Size: 59 bytes (read off the assembled binary; the tests check it).
;
; Expects:
;   DS:SI  first byte of the bitstream (the file varnox writes)
;   DS:BX  the dictionary (the bytes of Dict.bin, at most 12)
;   ES:DI  where the unpacked bytes go
;   CX     number of bytes to write: exactly the size of the original input
;          (0 is allowed and writes nothing); DI+CX may wrap to offset 0 but
;          the output must not run past the end of the ES segment. A smaller
;          CX is no cut: a code that goes past DI+CX steps over that end, and
;          the routine decodes on beyond the stream, writing on to the end of
;          the ES segment and round from offset 0; it returns only if DI meets
;          the end again just after a code, which it may never do
;   DF = 0 (cld)
; Returns / changes:
;   DI     advanced by CX (just past the last byte written)
;   SI     just past the byte that holds the last token bit; it never reads
;          further, so the end code is not needed
;   AX, CX, DL, BP, flags are changed
;   BX, DH, SP and every segment register are kept
; Stack: 6 bytes, its own return address included.
;
; How it reads the bits: DL is the bit buffer, most significant bit first,
; with a marker 1 below the unread bits; when only the marker is left the
; next stream byte is loaded. getbits shifts bits into AL until the marker
; bit set in AL by the caller falls out: AL = 10h reads 4 bits, 40h+x reads
; 2 more bits behind the 2 bits x already there.
;
; Codes: a 4-bit value below 12 is a single index. 11ab is a run: when ab is
; not 11 the index is ab followed by 2 more bits (class 0); when ab is 11 the
; next 4 bits are the index (class 1). Then 4 bits give c (class 1 adds 16)
; and the run writes 3+c bytes. AH counts the classes on the way and ends as
; the marker for reading c: 0Fh single, 10h class 0 (c), 11h class 1 (16+c).
; Every code first writes its dictionary byte once; a run then writes 2+c more.

        cpu     8086

varnox_unpack:
        add     cx, di
        mov     bp, cx                  ; BP = offset just past the output
        mov     dl, 80h                 ; empty bit buffer: only the marker
.token:
        cmp     di, bp
        je      .done
        mov     ax, 0F10h - 0134h       ; the first add below makes it 0F10h
.head:
        add     ax, 0134h               ; AH+1; AL 0Ch..0Fh -> 40h..43h (2 more bits)
        call    .getbits
        cmp     al, 0Ch
        jae     .head                   ; 11 again: one class up
        xlat                            ; AL = dictionary byte of the index
        stosb                           ; every code writes it at least once
        cmp     ah, 0Fh
        je      .token                  ; a single index: that was all
        push    ax
        mov     al, ah                  ; the marker for c
        call    .getbits                ; AL = c (class 0) or 16+c (class 1)
        add     al, 2                   ; the run's other 2+c bytes
        cbw
        xchg    ax, cx
        pop     ax
        rep     stosb
        jmp     .token

.getbits:
        add     dl, dl                  ; next bit to CF
        jnz     .have
        mov     dl, [si]                ; only the marker was left: load a byte
        inc     si
        adc     dl, dl                  ; its bit 7 to CF, new marker in bit 0
.have:
        adc     al, al
        jnc     .getbits
.done:                                  ; also the routine's own end
        ret

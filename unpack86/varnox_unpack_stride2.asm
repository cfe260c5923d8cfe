; varnox_unpack_stride2: the small 8086 real-mode unpacker of a varnox bitstream
; that writes every second byte, for a text screen packed as two streams: the
; characters (even offsets) and the attributes (odd offsets), each unpacked by
; one call into its own plane without touching the other. It owns only the
; decoding loop; the caller owns the stream, the dictionary, the destination
; and the byte count. Include it with  %include "varnox_unpack_stride2.asm"
; and call it near:  call varnox_unpack_stride2
;
; Size: 55 bytes (read off the assembled binary; the tests check it).
;
; Machine code: position-independent (only relative jumps and calls, no
; address of its own inside), so its bytes may be copied to any offset and
; called there (entry at its first byte). Its bytes are the output of
;     nasm -f bin -o varnox_unpack_stride2.bin varnox_unpack_stride2.asm
; the same as of  org 0  followed by the include, or of any other org (the
; tests check that).
;
; Expects:
;   DS:SI  first byte of the bitstream (the file varnox writes)
;   DS:BX  the dictionary (the bytes of Dict.bin, at most 12)
;   ES:DI  where the first unpacked byte goes (even for the characters of a
;          text screen, odd for the attributes); the others go to DI+2,
;          DI+4, ...
;   CX     number of bytes to write: exactly the size of the original input
;          (0 is allowed and writes nothing; at most 32768, which fills one
;          plane of the whole segment); the last byte, at DI+2*(CX-1), must
;          not lie past the end of the ES segment, but DI+2*CX may wrap
;   DF = 0 (cld)
; Returns / changes:
;   DI     advanced by 2*CX (2 past the last byte written, modulo 65536)
;   SI     just past the byte that holds the last token bit; it never reads
;          further, so the end code is not needed
;   CX     0
;   AX, DL, flags are changed; the bytes between the written ones (the
;          other plane) and all other memory are not touched, and it never
;          writes more than CX bytes even when the count is too small
;   BX, DH, BP, SP and every segment register are kept
; Stack: 4 bytes, its own return address included.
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
;
; How it counts: CX is the number of bytes still to write and AH those of the
; current code (1 for a single); one loop writes a byte, steps DI by 2 and
; ends with whichever count runs out first, so no end offset is needed (and
; 2*CX never has to fit in 16 bits). getbits leaves AH alone, so the byte of
; a run waits there while its length is read.

        cpu     8086

varnox_unpack_stride2:
        mov     dl, 80h                 ; empty bit buffer: only the marker
.token:
        jcxz    .done
        mov     ax, 0F10h - 0134h       ; the first add below makes it 0F10h
.head:
        add     ax, 0134h               ; AH+1; AL 0Ch..0Fh -> 40h..43h (2 more bits)
        call    .getbits
        cmp     al, 0Ch
        jae     .head                   ; 11 again: one class up
        xlat                            ; AL = dictionary byte of the index
        xchg    al, ah                  ; AL = 0Fh (single) or the marker for c
        cmp     al, 0Fh
        je      .count
        call    .getbits                ; AL = c (class 0) or 16+c (class 1); AH kept
        add     al, 3 + 0Eh
.count:
        sub     al, 0Eh                 ; 1 for a single, 3+c for a run
        xchg    al, ah                  ; AL = the byte, AH = how many
.put:
        stosb
        inc     di                      ; past the byte of the other plane
        dec     ah
        loopnz  .put                    ; until the code or the output is done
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

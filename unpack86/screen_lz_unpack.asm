; screen_lz_unpack / screen_lz_unpack_planes: the 8086 real-mode unpacker of a
; screen LZ stream (the stream scrpack writes in its lz layout), in one of two
; builds: SCREEN_LZ_STRIDE 1 (the default) assembles screen_lz_unpack, which
; writes the screen's bytes one after another; SCREEN_LZ_STRIDE 2 assembles
; screen_lz_unpack_planes, which writes the characters to every second byte from
; DI on, then the attributes to every second byte from DI+1 on. Include it with
;     %assign SCREEN_LZ_STRIDE 2          ; or 1, or nothing
;     %include "screen_lz_unpack.asm"
; and call it near. docs/FORMAT.md describes the stream.
;
; Size: 64 bytes (stride 1), 74 bytes (stride 2), read off the assembled
; binaries; the tests check them.
;
; Machine code: position-independent (only relative jumps and calls, no address
; of its own inside), entry at its first byte; nasm -f bin of this file gives
; the same bytes at any org.
;
; Expects:
;   DS:SI  the first byte of the stream
;   ES:DI  where the screen's first byte goes; the screen takes as many bytes as
;          the stream says (any number of 160-byte rows, as packed), up to the
;          end of the ES segment
;   DF = 0 (cld)
; Returns / changes:
;   DI     past the screen: advanced by the screen's size, in both builds
;   SI     just past the last stream byte read: the stream holds its own end, so
;          no count can be wrong; it writes the screen's bytes and no others
;   AX, BX, CX, DL and the flags change; DH, BP, SP and the segment registers
;          are kept
; Stack: 6 bytes with its own return address (10 with stride 2).
;
; How it reads: DL is the bit buffer, most significant bit first, with a marker
; 1 below the unread bits; when only the marker is left the next stream byte is
; loaded. A literal is the next stream byte, taken by movsb. A plane begins
; with a literal; then a 0 bit is a literal and a 1 bit a match. The match's
; offset code leaves AX = -(cells + 32): 5 bits shifted into -2, then each
; further bit behind a 1 (a 0 ends them); doubling AX overflows only for the end
; code, and otherwise gives the bytes back less 64, so the copy reads
; [bx+di+64]. The length is an Elias-gamma code read the same way into 1, and
; the match copies one more byte than it says. CX is 0 whenever a code is read
; (the loops leave it so), which lets the pair loop step through .low once.

        cpu     8086

%ifndef SCREEN_LZ_STRIDE
%assign SCREEN_LZ_STRIDE 1
%endif

%if SCREEN_LZ_STRIDE == 2
screen_lz_unpack_planes:
%else
screen_lz_unpack:
%endif
        mov     dl, 80h                 ; no bits yet
%if SCREEN_LZ_STRIDE == 2
        push    di
        call    .plane                  ; the characters
        pop     di
        inc     di                      ; then the attributes
.plane:
%endif
.literal:
        movsb
%if SCREEN_LZ_STRIDE == 2
        inc     di
%endif
.next:
        call    .bit
        jnc     .literal
        mov     ax, -2                  ; the offset code
        mov     cx, 5
        call    .low
        add     ax, ax
%if SCREEN_LZ_STRIDE == 2
        jo      .done                   ; the end code: the plane is complete
%else
        jo      .ret                    ; the end code: the screen is complete
%endif
        xchg    ax, bx
        call    .gamma                  ; the length, less 1
        xchg    ax, cx
        inc     cx
.copy:
        es mov  al, [bx+di+64]
        stosb
%if SCREEN_LZ_STRIDE == 2
        inc     di
%endif
        loop    .copy
        jmp     .next
%if SCREEN_LZ_STRIDE == 2
.done:
        dec     di                      ; the attributes end 1 past the screen
        ret
%endif

.gamma:
        mov     ax, 1
.pair:
        call    .bit                    ; a 1 before each further bit
        jnc     .ret
        inc     cx
.low:
        call    .bit
        adc     ax, ax
        loop    .low
        jmp     .pair

.bit:
        add     dl, dl
        jnz     .ret
        mov     dl, [si]
        inc     si
        adc     dl, dl
.ret:
        ret

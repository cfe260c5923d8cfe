; lz_unpack_time: times the 8086 unpacking of one screen under DOS, for
; bench/scrpack_sizes.sh. Two builds:
;   nasm -f bin -DTICKS=n -DUNPACK=LABEL_unpack -o BENCH.COM lz_unpack_time.asm
;       in a folder that holds the screen's .inc as SCREEN.INC: calls the .inc's
;       own call code, as an intro does;
;   nasm -f bin -DTICKS=n -DSTRIDE=1|2 -I UNPACK86/ -o BENCH.COM lz_unpack_time.asm
;       in a folder that holds a screen LZ stream as STREAM.BIN: points SI at it
;       and calls screen_lz_unpack (1) or screen_lz_unpack_planes (2) of
;       unpack86/screen_lz_unpack.asm.
; It waits for a BIOS timer tick, then unpacks the screen again and again to
; ES:0000h, ES the segment 64 KiB above the program's, until at least TICKS
; ticks (18.2 a second) have passed, and writes BENCH.BIN: the number of
; unpacks (4 bytes), the ticks (2 bytes) and DI after the last unpack (2 bytes);
; then SCREEN.BIN, the 4000 bytes at ES:0000h.

        cpu     8086
        org     100h

%ifdef STRIDE
%define UNPACK stream_unpack
%endif

start:
        mov     ax, cs
        add     ax, 1000h
        mov     [dest], ax
        cld
        xor     ax, ax
        push    ds
        mov     ds, ax
        mov     ax, [046Ch]
.edge:  cmp     ax, [046Ch]             ; start on a tick edge
        je      .edge
        mov     ax, [046Ch]
        pop     ds
        mov     [t0], ax
.again:
        mov     es, [dest]
        xor     di, di
        call    UNPACK
        mov     [end_di], di
        add     word [reps], 1
        adc     word [reps+2], 0
        push    ds
        xor     ax, ax
        mov     ds, ax
        mov     ax, [046Ch]
        pop     ds
        sub     ax, [t0]
        cmp     ax, TICKS
        jb      .again
        mov     [ticks], ax

        mov     dx, result_name         ; BENCH.BIN: reps, ticks, DI
        mov     si, reps
        mov     cx, 8
        call    write_file
        mov     dx, screen_name         ; SCREEN.BIN: the screen as unpacked
        xor     si, si
        mov     cx, 4000
        push    ds
        mov     ds, [dest]
        call    write_file
        pop     ds
        ret

%include "write_file.inc"

        align   2
reps    dd      0
ticks   dw      0
end_di  dw      0
t0      dw      0
dest    dw      0
result_name db  'BENCH.BIN', 0
screen_name db  'SCREEN.BIN', 0

%ifdef STRIDE
%if STRIDE == 2
stream_unpack:
        mov     si, stream
        jmp     screen_lz_unpack_planes
%else
stream_unpack:
        mov     si, stream
        jmp     screen_lz_unpack
%endif
%assign SCREEN_LZ_STRIDE STRIDE
%include "screen_lz_unpack.asm"
stream:
        incbin  "STREAM.BIN"
%else
%include "SCREEN.INC"
%endif

; adaptive_unpack_time: times the 8086 unpacking of one adaptive screen stream
; under DOS, for bench/adaptive_unpack_time.sh:
;   nasm -f bin -DTICKS=n [-DBYTES=m] -I UNPACK86/ -I BENCH/ -o BENCH.COM adaptive_unpack_time.asm
; in a folder that holds the stream as STREAM.BIN: points SI at it and calls
; screen_adaptive_unpack of unpack86/screen_adaptive_unpack.asm, its table at
; its default place in the program's segment, as an intro's.
; It waits for a BIOS timer tick, then unpacks the screen again and again to
; ES:0000h, ES the segment 64 KiB above the program's, until at least TICKS
; ticks (18.2 a second) have passed, and writes BENCH.BIN: the number of
; unpacks (4 bytes), the ticks (2 bytes), DI after the last unpack (2 bytes)
; and 1 if every call left SI just past the stream and kept BP, SP, SS, DS and
; ES, else 0 (2 bytes); then SCREEN.BIN, the BYTES bytes (default 4000) at
; ES:0000h.

        cpu     8086
        org     100h

%ifndef BYTES
%define BYTES 4000
%endif

start:
        mov     ax, cs
        add     ax, 1000h
        mov     [dest], ax
        mov     [sp0], sp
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
        mov     si, stream
        mov     bp, 5AC3h
        call    screen_adaptive_unpack
        mov     ax, ss                  ; SI, BP, SS, SP, DS and ES as they must be?
        mov     bx, cs
        cmp     ax, bx
        jne     .lost
        cmp     sp, [sp0]
        jne     .lost
        mov     ax, ds
        cmp     ax, bx
        jne     .lost
        mov     ax, es
        cmp     ax, [dest]
        jne     .lost
        cmp     bp, 5AC3h
        jne     .lost
        cmp     si, stream_end
        je      .kept
.lost:  mov     word [cs:kept], 0
        push    cs
        pop     ds
.kept:  mov     [end_di], di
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

        mov     dx, result_name         ; BENCH.BIN: reps, ticks, DI, kept
        mov     si, reps
        mov     cx, 10
        call    write_file
        mov     dx, screen_name         ; SCREEN.BIN: the screen as unpacked
        xor     si, si
        mov     cx, BYTES
        push    ds
        mov     ds, [dest]
        call    write_file
        pop     ds
        ret

%include "write_file.inc"
%include "screen_adaptive_unpack.asm"

        align   2
reps    dd      0
ticks   dw      0
end_di  dw      0
kept    dw      1
t0      dw      0
dest    dw      0
sp0     dw      0
result_name db  'BENCH.BIN', 0
screen_name db  'SCREEN.BIN', 0

stream:
        incbin  "STREAM.BIN"
stream_end:

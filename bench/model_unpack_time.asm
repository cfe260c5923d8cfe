; model_unpack_time: times the 8086 unpacking of one screen model stream under
; DOS, for bench/scrpack_sizes.sh:
;   nasm -f bin -DREPS=n -DBYTES=m -DUNPACK=LABEL_unpack -o BENCH.COM model_unpack_time.asm
; in a folder that holds the screen's .inc (the model layout) as SCREEN.INC;
; it calls the .inc's own call code, as an intro does, and leaves the routine's
; memory where an intro's is by default, at CS + 1000h paragraphs (82,304
; bytes, up to CS + 2418h).
; It waits for a BIOS timer tick, then unpacks the screen REPS times to
; ES:0000h, ES the segment CS + 3000h (past the routine's memory), and writes
; BENCH.BIN: REPS (2 bytes), the timer ticks that passed (2 bytes), DI after the
; last unpack (2 bytes) and 1 if every call kept SP, SS, DS and ES, else 0
; (2 bytes); then SCREEN.BIN, the BYTES bytes (default 4000) at ES:0000h.
; A screen takes about 2.4 s at cycles=fixed 3000 (44 ticks), so a few unpacks
; give the time to about a tick: the last reading lies between the ticks passed
; and one more.

        cpu     8086
        org     100h

%ifndef BYTES
%define BYTES 4000
%endif

start:
        mov     ax, cs
        add     ax, 3000h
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
        call    UNPACK
        mov     ax, ss                  ; SS, SP, DS and ES as before the call?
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
        je      .kept
.lost:  mov     word [cs:kept], 0
        push    cs
        pop     ds
.kept:  mov     [end_di], di
        inc     word [reps]
        cmp     word [reps], REPS
        jb      .again
        xor     ax, ax
        push    ds
        mov     ds, ax
        mov     ax, [046Ch]
        pop     ds
        sub     ax, [t0]
        mov     [ticks], ax

        mov     dx, result_name         ; BENCH.BIN: reps, ticks, DI, kept
        mov     si, reps
        mov     cx, 8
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

        align   2
reps    dw      0
ticks   dw      0
end_di  dw      0
kept    dw      1
t0      dw      0
dest    dw      0
sp0     dw      0
result_name db  'BENCH.BIN', 0
screen_name db  'SCREEN.BIN', 0

%include "SCREEN.INC"

; bench: times one unpacker build under DOS. Assemble in a folder that holds
; BENCH.DIC and BENCH.VNX (Dict.bin and the varnox stream of one input), with
; -DLENGTH=n (the input's size), -DFAST for the fast build and -DSTRIDE2 for
; the one that writes every second byte. It waits for a
; BIOS timer tick, unpacks the stream again and again into the segment above
; the program until at least TICKS ticks (18.2 a second) have passed, and
; writes BENCH.BIN: the number of unpacks (4 bytes) and the ticks (2 bytes).

        cpu     8086
        org     100h

TICKS   equ     91                      ; about 5 seconds
%ifdef FAST
%define ROUTINE varnox_unpack_fast
%elifdef STRIDE2
%define ROUTINE varnox_unpack_stride2
%else
%define ROUTINE varnox_unpack
%endif

start:
        mov     ax, cs
        add     ax, 1000h
        mov     es, ax
        xor     ax, ax
        cld
        push    ds
        mov     ds, ax
        mov     ax, [046Ch]
.edge:  cmp     ax, [046Ch]             ; start on a tick edge
        je      .edge
        mov     ax, [046Ch]
        pop     ds
        mov     [t0], ax
.again:
        mov     si, stream
        mov     bx, dictionary
        xor     di, di
        mov     cx, LENGTH
        call    ROUTINE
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

        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, outname
        int     21h
        jc      .end
        xchg    ax, bx
        mov     ah, 40h
        mov     cx, 6
        mov     dx, reps
        int     21h
        mov     ah, 3Eh
        int     21h
.end:   ret

%ifdef FAST
%include "varnox_unpack_fast.asm"
%elifdef STRIDE2
%include "varnox_unpack_stride2.asm"
%else
%include "varnox_unpack.asm"
%endif

        align   2
reps    dd      0
ticks   dw      0
t0      dw      0
outname db      'BENCH.BIN', 0
dictionary:
        incbin  "BENCH.DIC"
stream:
        incbin  "BENCH.VNX"

; One case of the screen model routine's DOS test: unpacks STREAM (incbin'd by the test, file
; named by CASE_STREAM) to offset 8 of the segment CS + 3000h between guard bytes, and writes
; the 16 + 65440 bytes around it (guards included) to CASE_OUT, so the test sees every byte the
; routine wrote there and the registers it returned.
        cpu     8086
        org     100h
        mov     ax, cs
        add     ax, 3000h
        mov     es, ax
        xor     di, di
        mov     cx, 8000h
        mov     ax, 0A5A5h
        rep     stosw                   ; guard fill
        mov     di, 8
        mov     si, stream
        mov     bp, 1234h
        call    screen_model_unpack
        mov     [regs], si
        mov     [regs + 2], di
        mov     [regs + 4], ds
        mov     [regs + 6], es
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, outname
        int     21h
        jc      .fail
        xchg    ax, bx
        mov     ah, 40h
        mov     cx, 8
        mov     dx, regs
        int     21h
        mov     ax, cs
        add     ax, 3000h
        mov     ds, ax
        mov     ah, 40h
        mov     cx, 65456
        xor     dx, dx
        int     21h
        mov     ah, 3Eh
        int     21h
.fail:  mov     ax, 4C00h
        int     21h
regs:   dw      0, 0, 0, 0
outname: db     CASE_OUT, 0
%include "screen_model_unpack.asm"
stream: incbin  CASE_STREAM
        db      0EEh, 0EEh

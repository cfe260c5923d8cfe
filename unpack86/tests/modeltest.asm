; One case of the screen model routine's DOS test: unpacks STREAM (incbin'd by the test, file
; named by CASE_STREAM) to offset 8 of the segment CS + 3000h between guard bytes, with 512 guard
; bytes just past the routine's memory (which ends at CS + 2418h), and writes the registers it
; returned, how many of those 512 bytes changed and the 65456 bytes of the screen's segment
; around it (guards included) to CASE_OUT.
        cpu     8086
        org     100h
        mov     ax, cs
        add     ax, 3000h
        mov     es, ax
        xor     di, di
        mov     cx, 8000h
        mov     ax, 0A5A5h
        rep     stosw                   ; guard fill
        mov     ax, cs
        add     ax, 2418h
        mov     es, ax
        xor     di, di
        mov     cx, 256
        mov     ax, 5A5Ah
        rep     stosw                   ; past the routine's memory
        mov     ax, cs
        add     ax, 3000h
        mov     es, ax
        mov     di, 8
        mov     si, stream
        mov     bp, 1234h
        call    screen_model_unpack
        mov     [regs], si
        mov     [regs + 2], di
        mov     [regs + 4], ds
        mov     [regs + 6], es
        push    es
        push    di
        mov     ax, cs
        add     ax, 2418h
        mov     es, ax
        xor     di, di
        mov     cx, 256
        mov     ax, 5A5Ah
        xor     bx, bx
.count: scasw
        je      .same
        inc     bx
.same:  loop    .count
        mov     [regs + 8], bx
        pop     di
        pop     es
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, outname
        int     21h
        jc      .fail
        xchg    ax, bx
        mov     ah, 40h
        mov     cx, 10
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
regs:   dw      0, 0, 0, 0, 0
outname: db     CASE_OUT, 0
%include "screen_model_unpack.asm"
stream: incbin  CASE_STREAM
        db      0EEh, 0EEh

; returns: what an .inc's entry gives back, for the DOS tests of the .inc headers.
;   nasm -f bin -o RETURNS.COM returns.asm      (art.inc of the current folder beside it)
; calls art_unpack with ES:DI at CS + 3000h:0102h (past the model routine's memory at CS + 1000h)
; and DS = CS, then writes RETURNS.BIN: 3 words, the DI it returned less 0102h, and its ES and
; DS less CS.

        cpu     8086
        org     100h

START_DI equ 0102h

        mov     ax, cs
        add     ax, 3000h
        mov     es, ax
        mov     di, START_DI
        cld
        call    art_unpack
        sub     di, START_DI
        mov     [cs:result], di
        mov     ax, es
        mov     bx, cs
        sub     ax, bx
        mov     [cs:result + 2], ax
        mov     ax, ds
        sub     ax, bx
        mov     [cs:result + 4], ax
        push    cs
        pop     ds
        mov     ah, 3Ch                 ; create RETURNS.BIN
        xor     cx, cx
        mov     dx, file_name
        int     21h
        jc      .done
        mov     bx, ax
        mov     ah, 40h
        mov     cx, 6
        mov     dx, result
        int     21h
        mov     ah, 3Eh
        int     21h
.done:  ret

result    dw    0, 0, 0
file_name db    'RETURNS.BIN', 0

%include "art.inc"

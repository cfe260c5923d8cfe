; squeeze: runs art.COM of the current folder with little memory, for the DOS tests of the tall
; viewer. nasm -f bin [-DROOM=n] -o SQUEEZE.COM squeeze.asm. It shrinks itself, takes all free
; memory but ROOM paragraphs (1100h unless given: 68 KiB) for a block of its own, so that DOS
; gives art.COM no more than those, runs it, and writes its exit code (a byte) to EXIT.BIN.

        cpu     8086
        org     100h

%ifndef ROOM
%define ROOM 1100h
%endif

        mov     sp, stack_top
        mov     ah, 4Ah                 ; keep only this program (ES: its PSP)
        mov     bx, (program_end - $$ + 100h + 15) / 16
        int     21h
        jc      .failed
        mov     ah, 48h                 ; the largest free block...
        mov     bx, 0FFFFh
        int     21h
        sub     bx, ROOM + 1            ; ...but ROOM paragraphs and their arena header
        jbe     .failed
        mov     ah, 48h
        int     21h
        jc      .failed
        mov     [cs:saved_sp], sp
        mov     ax, cs
        mov     [tail_segment], ax
        mov     [fcb1_segment], ax
        mov     [fcb2_segment], ax
        push    cs
        pop     es
        mov     bx, parameters
        mov     dx, child
        mov     ax, 4B00h
        int     21h
        mov     bx, cs                  ; back from art.COM: the stack as it was
        mov     ss, bx
        mov     sp, [cs:saved_sp]
        mov     ds, bx
        mov     es, bx
        jc      .failed
        mov     ah, 4Dh
        int     21h
        mov     [code], al
.write:
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, exit_name
        int     21h
        jc      .done
        xchg    bx, ax
        mov     dx, code
        mov     cx, 1
        mov     ah, 40h
        int     21h
        mov     ah, 3Eh
        int     21h
.done:
        mov     ax, 4C00h
        int     21h
.failed:
        mov     byte [code], 0FFh
        jmp     .write

child   db      'art.COM', 0
exit_name db    'EXIT.BIN', 0
code    db      0
saved_sp dw     0
empty_tail db   0, 0Dh
parameters:
        dw      0                       ; the environment of this program
        dw      empty_tail
tail_segment dw 0
        dw      5Ch
fcb1_segment dw 0
        dw      6Ch
fcb2_segment dw 0
        times 256 db 0
stack_top:
program_end:

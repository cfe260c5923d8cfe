; two_screens: an intro of two packed screens, as the DOS tests run it. one.inc's screen is
; unpacked first, into the 64 KiB after the program's segment, and written to ONE.BIN; then
; two.inc's (whose call code jumps to the routine one.inc brought, when both are of one layout)
; onto the colour text screen, shown until a key is pressed.
;     nasm -f bin -o TWO.COM two_screens.asm      (beside one.inc and two.inc)

        cpu     8086
        org     100h

        mov     ax, 0003h               ; 80x25 colour text mode
        int     10h
        mov     ah, 01h                 ; no cursor
        mov     cx, 2000h
        int     10h
        cld
        mov     ax, cs
        add     ax, 1000h
        mov     es, ax
        xor     di, di
        call    one_unpack              ; 4000 bytes at CS + 1000h paragraphs
        mov     ax, 0B800h
        mov     es, ax
        xor     di, di
        call    two_unpack              ; 4000 bytes at B800h:0000h
        mov     ah, 3Ch                 ; create ONE.BIN
        xor     cx, cx
        mov     dx, one_name
        int     21h
        jc      wait_key                ; no file: the test finds none
        xchg    ax, bx
        push    ds
        mov     ax, cs
        add     ax, 1000h
        mov     ds, ax
        xor     dx, dx
        mov     cx, 4000
        mov     ah, 40h                 ; write the first screen
        int     21h
        pop     ds
        mov     ah, 3Eh                 ; close
        int     21h
wait_key:
        xor     ah, ah
        int     16h
        mov     ax, 0003h               ; back to a clean text screen
        int     10h
        ret                             ; back to DOS

one_name db 'ONE.BIN', 0

%include "one.inc"
%include "two.inc"

; A whole intro around one packed screen: scrpack art.ans writes art.inc, and
;     nasm -f bin -o INTRO.COM intro.asm
; makes a .COM that shows the art until a key is pressed.
        cpu     8086
        org     100h

        mov     ax, 0003h               ; 80x25 colour text mode
        int     10h
        mov     ah, 01h                 ; no cursor
        mov     cx, 2000h
        int     10h
        mov     ax, 0B800h              ; the screen goes to B800h:0000h
        mov     es, ax
        xor     di, di
        cld
        call    art_unpack              ; from art.inc: 4000 bytes at ES:DI
        xor     ah, ah                  ; wait for a key
        int     16h
        mov     ax, 0003h               ; back to a clean text screen
        int     10h
        ret                             ; back to DOS

%include "art.inc"

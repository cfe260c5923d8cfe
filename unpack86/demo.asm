; demo: a .COM that unpacks a varnox stream straight into the colour text screen
; (segment B800h, 4000 bytes) with varnox_unpack, then waits for a key.
; The build makes it from a picture in the IMAGE.ASM form (scrgrab's listing):
;     nasm -f bin -o SCREEN.BIN IMAGE.ASM      (the 4000 screen bytes)
;     varnox SCREEN.BIN DEMO.VNX               (also writes Dict.bin)
;     cp Dict.bin DEMO.DIC
;     nasm -f bin -I path/to/unpack86/ -o DEMO.COM path/to/unpack86/demo.asm
; The last step runs in the folder that holds DEMO.DIC and DEMO.VNX.
; With -DSCREEN_DUMP it writes the 4000 screen bytes to SHOWN.BIN and ends
; instead of waiting (the tests use this to read the screen back).

        cpu     8086
        org     100h

SCREEN_BYTES equ 4000

start:
        mov     ax, 0003h               ; 80x25 colour text mode, screen cleared
        int     10h
        mov     ah, 01h                 ; hide the cursor
        mov     cx, 2000h
        int     10h
        mov     ax, 0B800h
        mov     es, ax
        xor     di, di
        mov     si, stream
        mov     bx, dictionary
        mov     cx, SCREEN_BYTES
        cld
        call    varnox_unpack
%ifdef SCREEN_DUMP
        mov     ah, 3Ch                 ; create SHOWN.BIN
        xor     cx, cx
        mov     dx, dumpname
        int     21h
        jc      .end
        xchg    ax, bx
        push    ds
        push    es
        pop     ds
        xor     dx, dx
        mov     cx, SCREEN_BYTES
        mov     ah, 40h
        int     21h
        pop     ds
        mov     ah, 3Eh
        int     21h
.end:
        ret
dumpname db 'SHOWN.BIN', 0
%else
        xor     ah, ah                  ; wait for a key
        int     16h
        mov     ax, 0003h               ; leave a clean text screen
        int     10h
        ret
%endif

%include "varnox_unpack.asm"

dictionary:
        incbin  "DEMO.DIC"
stream:
        incbin  "DEMO.VNX"

; demo: a .COM that unpacks a varnox stream straight into the colour text screen
; (segment B800h, 4000 bytes) with varnox_unpack, then waits for a key.
; Assemble in a folder that holds DEMO.DIC (the Dict.bin of the screen) and
; DEMO.VNX (the stream varnox wrote for it):
;     nasm -f bin -I path/to/unpack86/ -o DEMO.COM demo.asm
; With -DSCREEN_DUMP it writes the 4000 screen bytes to SCREEN.BIN and ends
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
        mov     ah, 3Ch                 ; create SCREEN.BIN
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
dumpname db 'SCREEN.BIN', 0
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

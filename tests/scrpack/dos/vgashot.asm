; vgashot: the picture taker of the DOS tests of the VGA picture viewer.
;   nasm -f bin -o VGASHOT.COM vgashot.asm
; stays resident and takes over INT 16h: at every key wait of a program (AH 00h or 10h) it saves
; the mode 13h screen memory A000h:0000h-F9FFh to PIXELS.BIN and the VGA DAC's 256 entries (R, G,
; B, 6 bits each, read through ports 3C7h and 3C9h) to DAC.BIN in the current folder, and
; returns Esc. Every other call goes to the BIOS.

        cpu     8086
        org     100h

        jmp     install

old_int16 dd    0
pixels_name db  'PIXELS.BIN', 0
dac_name db     'DAC.BIN', 0
dac     times 768 db 0

key_wait:
        cmp     ah, 00h
        je      .feed
        cmp     ah, 10h
        je      .feed
        jmp     far [cs:old_int16]
.feed:
        push    bx
        push    cx
        push    dx
        push    di
        push    ds
        push    es
        push    cs
        pop     ds
        push    cs
        pop     es
        mov     dx, 3C7h                ; read the DAC from entry 0
        xor     al, al
        out     dx, al
        mov     dx, 3C9h
        mov     di, dac
        mov     cx, 768
        cld
.read:  in      al, dx
        stosb
        loop    .read
        mov     dx, dac_name
        call    create
        jc      .pixels
        mov     ah, 40h
        mov     cx, 768
        mov     dx, dac
        int     21h
        mov     ah, 3Eh
        int     21h
.pixels:
        mov     dx, pixels_name
        call    create
        jc      .back
        mov     ax, 0A000h
        mov     ds, ax
        xor     dx, dx
        mov     cx, 64000
        mov     ah, 40h
        int     21h
        mov     ah, 3Eh
        int     21h
.back:
        pop     es
        pop     ds
        pop     di
        pop     dx
        pop     cx
        pop     bx
        mov     ax, 011Bh               ; Esc
        iret

; Creates the file named at DS:DX; its handle in BX, CF set when it failed.
create:
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        xchg    bx, ax
        ret

install:
        mov     ax, 3516h
        int     21h
        mov     [old_int16], bx
        mov     [old_int16 + 2], es
        mov     ax, 2516h
        mov     dx, key_wait
        int     21h
        mov     dx, (install - $$ + 100h + 15) / 16
        mov     ax, 3100h               ; stay resident
        int     21h

; picture_unpack_time: times the unpacking of one VGA picture from the .inc scrpack wrote, under
; DOS, for bench/picture_unpack_time.sh:
;   nasm -f bin -DTICKS=n -DPICTURE_INCLUDE='"pic.inc"' -DPICTURE_UNPACK=pic_unpack \
;        -o BENCH.COM picture_unpack_time.asm
; It sets mode 13h, waits for a BIOS timer tick, then unpacks the picture into A000h:0000h again
; and again until at least TICKS ticks (18.2 a second) have passed, and writes BENCH.BIN: the
; number of unpacks and the ticks (a word each); then sets the text mode again.

        cpu     8086
        org     100h

        mov     ax, 0013h
        int     10h
        cld
        xor     ax, ax
        mov     es, ax
        mov     ax, [es:046Ch]
.edge:  cmp     ax, [es:046Ch]          ; start on a tick edge
        je      .edge
        mov     ax, [es:046Ch]
        mov     [t0], ax
.again: mov     ax, 0A000h
        mov     es, ax
        call    PICTURE_UNPACK
        inc     word [count]
        xor     ax, ax
        mov     es, ax
        mov     ax, [es:046Ch]
        sub     ax, [t0]
        cmp     ax, TICKS
        jb      .again
        mov     [ticks], ax
        mov     ax, 0003h
        int     10h
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, name
        int     21h
        xchg    bx, ax
        mov     ah, 40h
        mov     cx, 4
        mov     dx, count
        int     21h
        mov     ah, 3Eh
        int     21h
        ret

name    db      'BENCH.BIN', 0
t0      dw      0
count   dw      0
ticks   dw      0

%include PICTURE_INCLUDE

; picture_viewer: the DOS program that scrpack writes as BASE.COM for a VGA picture, here as
; NASM source. scrpack lays out the same bytes itself (it needs no assembler); the tests assemble
; this file around the BASE.inc of the same picture and compare the two byte for byte.
;     nasm -f bin -I path/to/unpack86/ -DPICTURE_INCLUDE='"art.inc"' -DPICTURE_UNPACK=art_unpack \
;          -DPICTURE_PALETTE=art_palette -o ART.COM picture_viewer.asm
; (for a picture of the mix layout also -DPICTURE_MEMORY_END=1000h+279808/16).
; It checks that DOS gave it the memory of the routine's trees or tables (PICTURE_MEMORY_END,
; their end in paragraphs from CS; by default the adaptive layout's trees, 132,608 bytes from
; CS + 1000h paragraphs on), and else says so and ends with errorlevel 8; then it sets mode 13h,
; unpacks the picture into A000h:0000h, sets the DAC from the picture's palette, waits for a key,
; sets the 80x25 text mode 3 again and returns to DOS.

        cpu     8086
        org     100h

%ifndef PICTURE_MEMORY_END
%define PICTURE_MEMORY_END 1000h + 132608 / 16
%endif

        mov     ax, cs
        add     ax, PICTURE_MEMORY_END  ; the end of the routine's trees or tables
        cmp     ax, [2]                 ; the PSP: the first paragraph beyond our memory
        jbe     room
        mov     dx, no_room
        mov     ah, 09h
        int     21h
        mov     ax, 4C08h               ; errorlevel 8: not enough memory
        int     21h
room:
        mov     ax, 0013h               ; 320x200, 256 colours
        int     10h
        mov     ax, 0A000h
        mov     es, ax
        cld
        call    PICTURE_UNPACK
        call    PICTURE_PALETTE
        xor     ah, ah                  ; wait for a key
        int     16h
        mov     ax, 0003h               ; the text mode as DOS had it
        int     10h
        ret

no_room db      'Not enough memory for the unpacker of the picture.', 13, 10, '$'

%include PICTURE_INCLUDE

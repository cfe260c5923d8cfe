; viewer: the DOS program that scrpack writes as BASE.COM, here as NASM source. scrpack lays
; out the same bytes itself (it needs no assembler); the tests assemble this file around the
; BASE.inc of the same screen and compare the two byte for byte.
;     nasm -f bin -I path/to/unpack86/ -DSCREEN_INCLUDE='"art.inc"' -DSCREEN_UNPACK=art_unpack \
;          [-DNO_BLINK] [-DROUTINE_MEMORY] -o ART.COM viewer.asm
; It sets the 80x25 colour text mode, hides the cursor, unpacks the screen into B800h:0000h,
; waits for a key, sets the text mode again (which also shows the cursor) and returns to DOS.
; With NO_BLINK, attribute bit 7 gives bright backgrounds instead of blinking.
; With ROUTINE_MEMORY (the model layout, whose routine takes 64 KiB and 16,768 bytes from
; CS + 1000h paragraphs on), it first checks that DOS gave it that memory, and else says so and
; ends with errorlevel 8, as the tall viewer does.

        cpu     8086
        org     100h

%ifdef ROUTINE_MEMORY
        mov     ax, cs
        add     ax, 1000h + (65536 + 16768 + 15) / 16   ; the end of the routine's memory
        cmp     ax, [2]                 ; the PSP: the first paragraph beyond our memory
        jbe     room
        mov     dx, no_room
        mov     ah, 09h
        int     21h
        mov     ax, 4C08h               ; errorlevel 8: not enough memory
        int     21h
room:
%endif

        mov     ax, 0003h               ; 80x25 colour text mode, screen cleared
        int     10h
%ifdef NO_BLINK
        mov     ax, 1003h               ; attribute bit 7: bright background, no blink
        mov     bl, 0
        int     10h
%endif
        mov     ah, 01h                 ; hide the cursor
        mov     cx, 2000h
        int     10h
        mov     ax, 0B800h
        mov     es, ax
        xor     di, di
        cld
        call    SCREEN_UNPACK
        xor     ah, ah                  ; wait for a key
        int     16h
        mov     ax, 0003h               ; the text mode as DOS had it
        int     10h
        ret

%ifdef ROUTINE_MEMORY
no_room db      'Not enough memory for the unpacker of the screen.', 13, 10, '$'
%endif

%include SCREEN_INCLUDE

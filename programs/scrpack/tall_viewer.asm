; tall_viewer: the DOS program that scrpack writes as BASE.COM for a piece taller than the
; screen (--rows all), here as NASM source. scrpack lays out the same bytes itself; the tests
; assemble this file around the BASE.inc of the same piece and compare the two byte for byte.
;     nasm -f bin -I path/to/unpack86/ -DSCREEN_INCLUDE='"art.inc"' -DSCREEN_UNPACK=art_unpack \
;          -DROWS=n [-DNO_BLINK] [-DSCROLL=n] -o ART.COM tall_viewer.asm
; It unpacks the ROWS rows (160 bytes each) into the 64 KiB after the program's own segment
; (or says that memory is short and ends with errorlevel 8), sets the 80x25 colour text mode,
; attribute bit 7 blinking (bright backgrounds with NO_BLINK), hides the cursor and shows the
; top 25 rows. Up and Down scroll a row, PgUp and PgDn a screen, Home and End go to the top and
; the bottom; Esc or Enter set the text mode again and return to DOS. With SCROLL, it first
; scrolls by itself from the top to the bottom, SCROLL rows a second (a row at a time, timed by
; the BIOS clock; a key stops it), then waits for keys.
; Every immediate that depends on the piece is a word (or the blink byte), so that the code
; has one length whatever the piece.

        cpu     8086
        org     100h

%ifndef SCROLL
%define SCROLL 0
%endif
%ifdef NO_BLINK
%define BLINK 0
%else
%define BLINK 1
%endif
TOP_LAST        equ ROWS - 25                   ; the top row shown at the bottom of the piece
PARAGRAPHS      equ (ROWS * 160 + 15) / 16

        mov     bx, cs
        add     bx, 1000h               ; the rows: the 64 KiB after the program's segment
        mov     ax, bx
        add     ax, strict word PARAGRAPHS
        cmp     ax, [2]                 ; the PSP: the first paragraph beyond our memory
        jbe     room
        mov     dx, no_room
        mov     ah, 09h
        int     21h
        mov     ax, 4C08h               ; errorlevel 8: not enough memory
        int     21h
room:
        mov     es, bx
        xor     di, di
        cld
        call    SCREEN_UNPACK
        mov     ax, 0003h               ; 80x25 colour text mode, screen cleared
        int     10h
        mov     ax, 1003h               ; attribute bit 7: blink (1) or bright background (0)
        mov     bl, BLINK
        int     10h
        mov     ah, 01h                 ; hide the cursor
        mov     cx, 2000h
        int     10h
        xor     bp, bp                  ; BP: the row shown at the top
        mov     si, strict word SCROLL * 5  ; rows a second times 5 (18.2 ticks = 91 / 5)
        test    si, si
        jz      show
        call    draw
        mov     ax, 40h
        mov     es, ax
        mov     di, [es:6Ch]            ; the BIOS clock's ticks at the start
scroll:
        mov     ah, 01h                 ; a key stops the scroll
        int     16h
        jnz     wait_key
        mov     ax, 40h
        mov     es, ax
        mov     ax, [es:6Ch]
        sub     ax, di                  ; ticks since the start
        cmp     ax, 7000                ; far past the end (or the clock went round)
        jae     bottom
        mul     si
        mov     cx, 91
        div     cx                      ; AX: the row that is at the top by now
        cmp     ax, strict word TOP_LAST
        jae     bottom
        cmp     ax, bp
        je      scroll
        mov     bp, ax
        call    draw
        jmp     scroll
bottom:
        mov     bp, strict word TOP_LAST
show:
        call    draw
wait_key:
        xor     ah, ah
        int     16h
        cmp     al, 1Bh                 ; Esc
        je      done
        cmp     al, 0Dh                 ; Enter
        je      done
        mov     bx, bp
        cmp     ah, 48h                 ; Up: a row
        jne     .down
        dec     bx
.down:
        cmp     ah, 50h                 ; Down: a row
        jne     .page_up
        inc     bx
.page_up:
        cmp     ah, 49h                 ; PgUp: a screen
        jne     .page_down
        sub     bx, 25
.page_down:
        cmp     ah, 51h                 ; PgDn: a screen
        jne     .home
        add     bx, 25
.home:
        cmp     ah, 47h                 ; Home: the top
        jne     .end
        xor     bx, bx
.end:
        cmp     ah, 4Fh                 ; End: the bottom
        jne     .clamp
        mov     bx, strict word TOP_LAST
.clamp:
        test    bx, bx
        jns     .not_above
        xor     bx, bx
.not_above:
        cmp     bx, strict word TOP_LAST
        jbe     .not_below
        mov     bx, strict word TOP_LAST
.not_below:
        mov     bp, bx
        jmp     show
done:
        mov     ax, 0003h               ; the text mode as DOS had it
        int     10h
        ret

; The 25 rows from row BP on into B800h:0000h; AX, CX, DX and ES change.
draw:
        push    si
        push    di
        push    ds
        mov     ax, 0B800h
        mov     es, ax
        mov     ax, cs
        add     ax, 1000h
        mov     ds, ax
        mov     ax, 160
        mul     bp
        mov     si, ax
        xor     di, di
        mov     cx, 2000
        rep     movsw
        pop     ds
        pop     di
        pop     si
        ret

no_room db      'Not enough memory for the rows of the piece.', 13, 10, '$'

%include SCREEN_INCLUDE
